// Connection, Transaction and the connection string.
#include "adodb_p.h"

#include <sqlite3.h>

#include <QFileInfo>

#include <algorithm>

namespace adodb {

namespace {

int s_busyTimeoutMs = 2000;
int s_progressIntervalMs = 25;
// The engine calls the progress handler every so many steps of its virtual machine: often enough
// to keep to the interval, rarely enough that looking at the clock costs nothing.
constexpr int kProgressSteps = 1000;

// Calls the connection's tick once the interval has passed; non-zero interrupts the statement.
// Nothing may escape into the engine, and nothing may use the connection meanwhile.
int onProgress(void* connection) {
  auto* data = static_cast<ConnectionData*>(connection);
  if (data->ticking || data->sinceTick.elapsed() < s_progressIntervalMs) return 0;
  data->ticking = true;
  bool goOn = false;
  try {
    goOn = data->tick();
  } catch (...) {
    goOn = false;
  }
  data->ticking = false;
  data->sinceTick.restart();
  return goOn ? 0 : 1;
}

// Reads a value from text[i]: quoted (a doubled quote stands for one) or up to the next ';'.
QString readValue(const QString& text, int& i) {
  while (i < text.size() && text[i].isSpace()) ++i;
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
    return value;
  }
  const int start = i;
  while (i < text.size() && text[i] != QLatin1Char(';')) ++i;
  return text.mid(start, i - start).trimmed();
}

bool isKnownProvider(const QString& provider) {
  return provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) == 0 ||
         provider.compare(QLatin1String("Microsoft.ACE.OLEDB.12.0"), Qt::CaseInsensitive) == 0;
}

// Refuses what the engine would misreport: a missing file (it must not be created), a folder,
// a file that cannot be read.
void checkDatabaseFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) raise(errors::Unspecified, QStringLiteral("Could not find file '%1'.").arg(path));
  if (info.isDir())
    raise(errors::Unspecified, QStringLiteral("'%1' is a folder, not a database file.").arg(path));
  if (!info.isReadable())
    raise(errors::Unspecified,
          QStringLiteral("Could not read '%1': permission denied.").arg(path));
}

QString openFailure(int rc, const QString& path, const QString& message) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return QStringLiteral("Unrecognized database format '%1' (%2).").arg(path, message);
    case SQLITE_CORRUPT:
      return damagedFile(path, message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QStringLiteral("Another program is using the database file '%1' (file already in use).")
          .arg(path);
    default:
      return QStringLiteral("Could not open '%1': %2.").arg(path, message);
  }
}

// Opens the file and reads its catalogue at once, so a bad or locked file shows up here.
sqlite3* openDatabase(const QString& path, bool readOnly) {
  sqlite3* db = nullptr;
  // A connection is used by one thread at a time, so the engine's own locking is only cost.
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, s_busyTimeoutMs);
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db))
                               : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    raise(errors::Unspecified, openFailure(rc, path, message));
  }
  registerDialect(db);
  registerDataSource(db, path);
  return db;
}

// Whether a statement changes rows, so that its change count means something.
bool changesRows(sqlite3_stmt* stmt) {
  const QString sql = QString::fromUtf8(sqlite3_sql(stmt)).trimmed();
  static const char* const verbs[] = {"insert", "update", "delete", "replace", "with"};
  return std::any_of(std::begin(verbs), std::end(verbs), [&](const char* verb) {
    return sql.startsWith(QLatin1String(verb), Qt::CaseInsensitive);
  });
}

void run(sqlite3* db, const QString& sql) {
  Statement statement(db, sql);
  while (statement.step()) {
  }
}

// Whether the statement changes the schema (its first word after blanks and comments).
bool changesSchema(const QString& sql) {
  const QString verb = firstWord(sql);
  return verb.compare(QLatin1String("alter"), Qt::CaseInsensitive) == 0 ||
         verb.compare(QLatin1String("create"), Qt::CaseInsensitive) == 0 ||
         verb.compare(QLatin1String("drop"), Qt::CaseInsensitive) == 0;
}

// Runs one statement; returns the rows it changed.
long runCounted(sqlite3* db, const QString& sql) {
  Statement statement(db, sql);
  while (statement.step()) {
  }
  return changesRows(statement.handle()) ? long(sqlite3_changes(db)) : 0;
}

// A schema change is prepared against the schema the file holds: inside a transaction (whose
// write lock keeps others out) after a read of the schema; outside one in a transaction of its
// own, so that nobody changes the schema between that read and the change.
long changeSchema(sqlite3* db, const QString& sql) {
  if (!sqlite3_get_autocommit(db)) {
    refreshSchema(db);
    return runCounted(db, sql);
  }
  run(db, QStringLiteral("BEGIN IMMEDIATE"));
  try {
    refreshSchema(db);
    const long changed = runCounted(db, sql);
    run(db, QStringLiteral("COMMIT"));
    return changed;
  } catch (const Error&) {
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace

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
  const std::vector<ConnectionUser*> detaching = users;
  users.clear();
  for (ConnectionUser* user : detaching) user->detach();
  dataVersion.finalize();
  forgetDataSource(db);
  sqlite3_close_v2(db);
  db = nullptr;
}

sqlite3* ConnectionData::handle() const {
  if (!db) raise(errors::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
  refuseWhileTicking();
  return db;
}

void ConnectionData::refuseWhileTicking() const {
  if (ticking)
    raise(errors::StillExecuting,
          QStringLiteral("Operation cannot be performed while a statement of the connection is running."));
}

void ConnectionData::watchProgress() {
  if (!db) return;
  sinceTick.start();
  if (tick)
    sqlite3_progress_handler(db, kProgressSteps, onProgress, this);
  else
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
}

ConnectionData::ChangeMark ConnectionData::changeMark() {
  sqlite3* db = handle();
  if (dataVersion.isNull()) dataVersion = Statement(db, QStringLiteral("PRAGMA data_version"));
  ResetGuard guard(dataVersion);
  dataVersion.step();
  return {dataVersion.int64(0), ownChanges()};
}

qint64 ConnectionData::ownChanges() const { return sqlite3_total_changes64(handle()); }

void ConnectionData::attach(ConnectionUser* user) { users.push_back(user); }

void ConnectionData::release(ConnectionUser* user) {
  users.erase(std::remove(users.begin(), users.end(), user), users.end());
}

Connection::Connection() : d(std::make_shared<ConnectionData>()) {}
Connection::~Connection() = default;
Connection::Connection(const Connection&) = default;
Connection& Connection::operator=(const Connection&) = default;

int Connection::Mode() const { return d->mode; }

void Connection::setMode(int mode) {
  if (d->db) raise(errors::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
  d->mode = mode;
}

void Connection::Open(const QString& connectionString, const QString&, const QString&, long) {
  if (d->db) raise(errors::ObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
  const QString path = dataSourceOf(connectionString);
  checkDatabaseFile(path);
  d->db = openDatabase(path, d->mode == adModeRead);
  d->connectionString = connectionString;
  d->dataSource = path;
  d->watchProgress();
}

long Connection::Execute(const QString& sql, long) {
  sqlite3* db = d->handle();
  // The progress function may let go of this Connection object; the statement keeps its own.
  const std::shared_ptr<ConnectionData> running = d;
  return forStatement(sql, [&] {
    refuseNul(sql);
    const QString text = translateSql(sql);
    return changesSchema(text) ? changeSchema(db, text) : runCounted(db, text);
  });
}

namespace {

// A restriction element: empty when it restricts nothing.
QVariant restriction(const QVariantList& restrictions, int element) {
  if (element >= restrictions.size()) return QVariant();
  const QVariant value = restrictions[element];
  return value.isNull() || value.toString().isEmpty() ? QVariant() : QVariant(value.toString());
}

// sqlite_master holds no row for itself, yet it is a table the engine has.
const QString kSchemaTables = QStringLiteral(
    "SELECT * FROM (SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, name AS TABLE_NAME, "
    "CASE WHEN substr(name, 1, 7) = 'sqlite_' THEN 'SYSTEM TABLE' "
    "WHEN type = 'view' THEN 'VIEW' ELSE 'TABLE' END AS TABLE_TYPE, NULL AS DESCRIPTION "
    "FROM sqlite_master WHERE type IN ('table', 'view') "
    "UNION ALL SELECT NULL, NULL, 'sqlite_master', 'SYSTEM TABLE', NULL) "
    "WHERE (?1 IS NULL OR TABLE_NAME = ?1 COLLATE NOCASE) "
    "AND (?2 IS NULL OR TABLE_TYPE = ?2 COLLATE NOCASE) "
    "ORDER BY TABLE_NAME");

// Hidden columns (of virtual tables) are not in "select *"; generated ones are. Virtual tables
// are left out: their module may be missing here. Reading sqlite_master first makes the engine
// check that its cached schema is current before the pragma reads it.
const QString kSchemaColumns = QStringLiteral(
    "SELECT * FROM (SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, m.name AS TABLE_NAME, "
    "c.name AS COLUMN_NAME, "
    "row_number() OVER (PARTITION BY m.name ORDER BY c.cid) AS ORDINAL_POSITION, "
    "nullif(c.type, '') AS DATA_TYPE "
    "FROM sqlite_master AS m JOIN pragma_table_xinfo(m.name) AS c "
    "WHERE m.type = 'table' AND coalesce(m.sql, '') NOT LIKE 'create virtual%' "
    "AND c.hidden <> 1 AND (?1 IS NULL OR m.name = ?1 COLLATE NOCASE)) "
    "WHERE ?2 IS NULL OR COLUMN_NAME = ?2 COLLATE NOCASE "
    "ORDER BY TABLE_NAME, ORDINAL_POSITION");

}  // namespace

Recordset Connection::OpenSchema(SchemaEnum schema, const QVariantList& restrictions) {
  sqlite3* db = d->handle();
  const std::shared_ptr<ConnectionData> running = d;
  if (schema != adSchemaTables && schema != adSchemaColumns)
    raise(errors::BadArgument, QStringLiteral("This schema is not supported."));
  const int columns = schema == adSchemaTables ? 5 : 6;
  if (restrictions.size() > columns)
    raise(errors::BadArgument,
          QStringLiteral("The schema rowset takes at most %1 restrictions.").arg(columns));
  const QString& sql = schema == adSchemaTables ? kSchemaTables : kSchemaColumns;
  Recordset rowset;
  forStatement(sql, [&] {
    Statement statement(db, sql);
    statement.bind(1, restriction(restrictions, 2));
    statement.bind(2, restriction(restrictions, 3));
    rowset.d->rows = std::make_unique<Snapshot>(statement);
  });
  rowset.d->cursorType = adOpenStatic;
  rowset.d->lockType = adLockReadOnly;
  if (rowset.d->count() > 0) rowset.d->moveTo(0);
  return rowset;
}

ObjectStateEnum Connection::State() const { return d->db ? adStateOpen : adStateClosed; }

void Connection::Close() {
  d->refuseWhileTicking();
  d->close();
}

long Connection::BeginTrans() {
  sqlite3* db = d->handle();
  if (!sqlite3_get_autocommit(db))
    raise(errors::Unspecified, QStringLiteral("A transaction is already active; transactions do not nest."));
  run(db, QStringLiteral("BEGIN IMMEDIATE"));
  return 1;
}

// The engine may have rolled back by itself (e.g. disk full), so ask it rather than keep a flag.
static sqlite3* inTransaction(const ConnectionData& data) {
  sqlite3* db = data.handle();
  if (sqlite3_get_autocommit(db))
    raise(errors::Unspecified, QStringLiteral("No transaction is active."));
  return db;
}

void Connection::CommitTrans() { run(inTransaction(*d), QStringLiteral("COMMIT")); }

void Connection::RollbackTrans() { run(inTransaction(*d), QStringLiteral("ROLLBACK")); }

QString Connection::ConnectionString() const { return d->connectionString; }

QString Connection::DataSource() const { return d->dataSource; }

int Connection::MaxColumnsInTable() const { return sqlite3_limit(d->handle(), SQLITE_LIMIT_COLUMN, -1); }

qint64 Connection::SchemaVersion() const {
  const QString sql = QStringLiteral("PRAGMA schema_version");
  return forStatement(sql, [&] {
    Statement statement(d->handle(), sql);
    ResetGuard guard(statement);
    statement.step();
    return statement.int64(0);
  });
}

void Connection::setBusyTimeoutMs(int ms) { s_busyTimeoutMs = std::max(0, ms); }

int Connection::busyTimeoutMs() { return s_busyTimeoutMs; }

void Connection::setProgress(std::function<bool()> tick) {
  d->refuseWhileTicking();
  d->tick = std::move(tick);
  d->watchProgress();
}

void Connection::setProgressIntervalMs(int ms) { s_progressIntervalMs = std::max(0, ms); }

int Connection::progressIntervalMs() { return s_progressIntervalMs; }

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
