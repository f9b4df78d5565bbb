// Connection, Transaction and the connection string.
#include "adodb_p.h"

#include <algorithm>

namespace adodb {

namespace {

// Process-wide defaults shared by every connection; their setters clamp negative values to 0.
int s_busyTimeoutMs = 2000;
int s_statementTimeoutMs = 60000;
int s_progressIntervalMs = 25;
// Set by setServerWait. Given a server name, it returns the wait function that goOnWaiting calls.
std::function<std::function<bool()>(const QString&)> s_serverWait;

// Reads a value from text[i]: quoted (a doubled quote stands for one) or up to the next ';'.
QString readValue(const QString& text, int& i) {
  while (i < text.size() && text[i].isSpace()) ++i;
  // Quoted value: a doubled quote stands for one, so 'it''s' reads as it's. Any text after the
  // closing quote, up to the next ';', is skipped.
  if (i < text.size() && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
    const QChar quote = text[i++];
    QString value;
    for (;;) {
      if (i >= text.size())
        raise(errors::BadArgument, QStringLiteral("Unterminated quoted value in the connection string."));
      if (text[i] == quote) {
        if (i + 1 < text.size() && text[i + 1] == quote) {
          value += quote;
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      value += text[i++];
    }
    while (i < text.size() && text[i] != QLatin1Char(';')) ++i;
    // i is left on the ';' or at the end; the caller steps past it.
    return value;
  }
  const int start = i;
  while (i < text.size() && text[i] != QLatin1Char(';')) ++i;
  // Unquoted values are trimmed, so " a.db " gives a.db.
  return text.mid(start, i - start).trimmed();
}

bool isKnownProvider(const QString& provider) {
  // Only these two provider names are accepted, in any case.
  return provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) == 0 ||
         provider.compare(QLatin1String("Microsoft.ACE.OLEDB.12.0"), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void raiseClosed() {
  raise(errors::ObjectClosed, Adodb::tr("Operation is not allowed when the object is closed."));
}

}  // namespace

// Calls f as a progress function: the connection is refused meanwhile, and what it throws cancels.
bool Progress::call(const std::function<bool()>& f) {
  // While ticking is true, handle() raises StillExecuting, so f cannot reenter the connection. An
  // exception from f counts as false, which cancels.
  ticking = true;
  bool result = false;
  try {
    result = f();
  } catch (...) {
    result = false;
  }
  ticking = false;
  // The interval is measured from the end of the call, so a slow progress function is not called
  // again at once.
  sinceTick.restart();
  return result;
}

bool Progress::goOn() {
  // Throttles the calls: inside the interval, or while already ticking, it goes on without
  // calling.
  if (ticking || sinceTick.elapsed() < s_progressIntervalMs) return true;
  return call(tick);
}

// When watched and a tick is set, the ordinary progress function is used. Otherwise a server wait
// function is made once from s_serverWait and kept. Without one, only the timer restarts.
bool Progress::goOnWaiting(bool watched, const QString& server) {
  if (watched && tick) return goOn();
  if (ticking || sinceTick.elapsed() < s_progressIntervalMs) return true;
  if (!waiting && s_serverWait) waiting = s_serverWait(server);
  if (!waiting) {
    sinceTick.restart();
    return true;
  }
  return call(waiting);
}

// Keys are trimmed and lower-cased, and a repeated key keeps its last value. "Provider=X; Data
// Source='a;b'" gives provider=X and data source=a;b. A trailing part without '=' ends the parse.
std::map<QString, QString> parseConnectionString(const QString& text) {
  std::map<QString, QString> values;
  int i = 0;
  while (i < text.size()) {
    const int equals = text.indexOf(QLatin1Char('='), i);
    const int semicolon = text.indexOf(QLatin1Char(';'), i);
    if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
      if (semicolon < 0) break;
      i = semicolon + 1;  // a part without '=' says nothing
      continue;
    }
    const QString key = text.mid(i, equals - i).trimmed().toLower();
    i = equals + 1;
    values[key] = readValue(text, i);
    ++i;  // past the ';'
  }
  return values;
}

QString dataSourceOf(const QString& connectionString) {
  const std::map<QString, QString> values = parseConnectionString(connectionString);
  const auto provider = values.find(QStringLiteral("provider"));
  // A missing Provider gives an empty name, which fails the check below with ProviderNotFound.
  const QString providerName = provider == values.end() ? QString() : provider->second;
  if (!isKnownProvider(providerName))
    raise(errors::ProviderNotFound,
          QStringLiteral("Provider cannot be found: '%1'. It may not be properly installed.")
              .arg(providerName));
  const auto source = values.find(QStringLiteral("data source"));
  if (source == values.end() || source->second.isEmpty())
    raise(errors::Unspecified, QStringLiteral("The connection string names no Data Source."));
  return source->second;
}

ConnectionData::~ConnectionData() { close(); }

void ConnectionData::close() {
  // The users are copied and the list cleared before detaching, so a detach that calls release()
  // does not alter the vector being iterated. The engine is reset only after the users have let go
  // of its statements.
  const std::vector<ConnectionUser*> detaching = users;
  users.clear();
  for (ConnectionUser* user : detaching) user->detach();
  engine.reset();
}

Engine& ConnectionData::handle() const {
  if (!engine) raiseClosed();
  refuseWhileTicking();
  return *engine;
}

void ConnectionData::refuseWhileTicking() const {
  if (progress.ticking)
    raise(errors::StillExecuting,
          Adodb::tr("Operation cannot be performed while a statement of the connection is running."));
}

void ConnectionData::attach(ConnectionUser* user) { users.push_back(user); }

void ConnectionData::release(ConnectionUser* user) {
  users.erase(std::remove(users.begin(), users.end(), user), users.end());
}

// Copies share one ConnectionData, so Close or Open through any copy applies to all of them.
Connection::Connection() : d(std::make_shared<ConnectionData>()) {}
Connection::~Connection() = default;
Connection::Connection(const Connection&) = default;
Connection& Connection::operator=(const Connection&) = default;

int Connection::Mode() const { return d->mode; }

void Connection::setMode(int mode) {
  if (d->engine) raise(errors::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
  d->mode = mode;
}

void Connection::Open(const QString& connectionString, const QString&, const QString&, long) {
  if (d->engine) raise(errors::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
  const QString source = dataSourceOf(connectionString);
  // Only adModeRead opens read-only. The mode can change only while the connection is closed.
  const bool readOnly = d->mode == adModeRead;
  d->engine = isServerAddress(source) ? openServer(source.trimmed(), readOnly, d->progress)
                                      : openFile(source, readOnly, d->progress);
  d->connectionString = connectionString;
  // Taken from the engine rather than from the string.
  d->dataSource = d->engine->source();
  d->engine->watchProgress();
}

long Connection::Execute(const QString& sql, long) {
  Engine& engine = d->handle();
  // The progress function may let go of this Connection object; the statement keeps its own.
  const std::shared_ptr<ConnectionData> running = d;
  return forStatement(sql, [&] {
    refuseNul(sql);
    return engine.execute(sql);
  });
}

namespace {

// A restriction element: empty when it restricts nothing.
QVariant restriction(const QVariantList& restrictions, int element) {
  if (element >= restrictions.size()) return QVariant();
  const QVariant value = restrictions[element];
  // An element that is missing, null or empty restricts nothing.
  return value.isNull() || value.toString().isEmpty() ? QVariant() : QVariant(value.toString());
}

}  // namespace

Recordset Connection::OpenSchema(SchemaEnum schema, const QVariantList& restrictions) {
  Engine& engine = d->handle();
  const std::shared_ptr<ConnectionData> running = d;
  if (schema != adSchemaTables && schema != adSchemaColumns)
    raise(errors::BadArgument, QStringLiteral("This schema is not supported."));
  const int columns = schema == adSchemaTables ? 5 : 6;
  if (restrictions.size() > columns)
    raise(errors::BadArgument,
          QStringLiteral("The schema rowset takes at most %1 restrictions.").arg(columns));
  Recordset rowset;
  // Only elements 2 and 3 are used; the others are only counted against the limit.
  Statement statement(engine.schemaRowset(schema, restriction(restrictions, 2), restriction(restrictions, 3)));
  rowset.d->rows = std::make_unique<Snapshot>(statement);
  rowset.d->cursorType = adOpenStatic;
  rowset.d->lockType = adLockReadOnly;
  // With no rows, pos stays -1 and count() is 0, so IsBOF and IsEOF are both true.
  if (rowset.d->count() > 0) rowset.d->moveTo(0);
  return rowset;
}

ObjectStateEnum Connection::State() const { return d->engine ? adStateOpen : adStateClosed; }

void Connection::Close() {
  // Refused while the progress function runs, since closing would destroy the engine in use.
  d->refuseWhileTicking();
  d->close();
}

long Connection::BeginTrans() {
  Engine& engine = d->handle();
  if (engine.inTransaction())
    raise(errors::Unspecified, QStringLiteral("A transaction is already active; transactions do not nest."));
  engine.begin();
  return 1;
}

// The engine may have rolled back by itself (e.g. disk full), so ask it rather than keep a flag.
static Engine& inTransaction(const ConnectionData& data) {
  Engine& engine = data.handle();
  if (!engine.inTransaction()) raise(errors::Unspecified, QStringLiteral("No transaction is active."));
  return engine;
}

void Connection::CommitTrans() { inTransaction(*d).commit(); }

void Connection::RollbackTrans() { inTransaction(*d).rollback(); }

QString Connection::ConnectionString() const { return d->connectionString; }

QString Connection::DataSource() const { return d->dataSource; }

QString Connection::ReadOnlyReason() const { return d->handle().readOnlyReason(); }

QString Connection::ConnectedTo() const { return d->handle().connectedTo(); }

adodb::Capabilities Connection::Capabilities() const { return d->handle().capabilities(); }

Engine& engineOf(const Connection& connection) { return connection.d->handle(); }

int Connection::MaxColumnsInTable() const { return d->handle().maxColumns(); }

qint64 Connection::SchemaVersion() const { return d->handle().schemaVersion(); }

void Connection::setBusyTimeoutMs(int ms) { s_busyTimeoutMs = std::max(0, ms); }

int Connection::busyTimeoutMs() { return s_busyTimeoutMs; }

void Connection::setStatementTimeoutMs(int ms) { s_statementTimeoutMs = std::max(0, ms); }

int Connection::statementTimeoutMs() { return s_statementTimeoutMs; }

void Connection::setProgress(std::function<bool()> tick) {
  d->refuseWhileTicking();
  d->progress.tick = std::move(tick);
  if (d->engine) d->engine->watchProgress();
}

void Connection::setServerWait(std::function<std::function<bool()>(const QString& server)> show) {
  s_serverWait = std::move(show);
}

void Connection::setProgressIntervalMs(int ms) { s_progressIntervalMs = std::max(0, ms); }

int Connection::progressIntervalMs() { return s_progressIntervalMs; }

// Begins in the constructor. done_ is set only after CommitTrans returns, so a failed commit is
// still rolled back by the destructor.
Transaction::Transaction(Connection& connection) : connection_(connection) {
  connection_.BeginTrans();
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    connection_.RollbackTrans();
  } catch (...) {
    // Nothing to roll back any more (closed connection, engine already rolled back).
  }
}

void Transaction::commit() {
  connection_.CommitTrans();
  done_ = true;
}

}  // namespace adodb
