// The server engine's connection: connecting (again after a loss), the session it sets up, the
// waits on the server and what a connection given up on leaves, and the address as shown.
#include "server_p.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>

#include <cstring>

namespace adodb {

namespace {

constexpr const char* kConnectTimeoutSeconds = "10";
// A connection attempt that failed after this long met a network that does not answer.
constexpr qint64 kSlowConnectMs = 1000;

}  // namespace

PgEngine::PgEngine(const QString& address, bool readOnly, Progress& progress)
    : address_(address), readOnly_(readOnly), progress_(progress) {
  connect();
}

namespace {

// The address's settings as libpq reads them; raises when it cannot, quoting none of it (a
// mistyped password would be repeated).
PQconninfoOption* addressOptions(const QString& address) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(address.toUtf8().constData(), &error);
  PQfreemem(error);
  if (!options)
    raise(errors::Unspecified,
          ServerEngine::tr("The address of the database server cannot be read: it must be a libpq address "
                           "such as postgresql://user@host:5432/records, and every % in it must be followed "
                           "by two hexadecimal digits."));
  return options;
}

QString optionValue(const PQconninfoOption* options, const char* keyword) {
  for (const PQconninfoOption* o = options; o->keyword; ++o)
    if (std::strcmp(o->keyword, keyword) == 0 && o->val) return QString::fromUtf8(o->val);
  return QString();
}

// A password belongs in ~/.pgpass or PGPASSWORD, never in an address that is shown and kept.
void refusePassword(const QString& address) {
  PQconninfoOption* options = addressOptions(address);
  const bool password = !optionValue(options, "password").isEmpty();
  PQconninfoFree(options);
  if (password)
    raise(errors::Unspecified,
          ServerEngine::tr("The address of the database server holds a password; give the password in "
                           "~/.pgpass or PGPASSWORD instead, so that it is never shown or kept."));
}

// Why libpq could not connect, in words the user can act on: a login refused and a database
// missing are not a server out of reach.
QString connectFailure(const QString& server, const QString& user, const QString& database, const QString& reason) {
  if (reason.contains(QLatin1String("password authentication failed")) ||
      reason.contains(QLatin1String("no password supplied")) ||
      reason.contains(QLatin1String("authentication failed for user")) ||
      (reason.contains(QLatin1String("role \"")) && reason.contains(QLatin1String("does not exist"))) ||
      reason.contains(QLatin1String("no pg_hba.conf entry")))
    return ServerEngine::tr("The database server %1 refused the login for user %2 (%3).").arg(server, user, reason);
  if (reason.contains(QLatin1String("database \"")) && reason.contains(QLatin1String("does not exist")))
    return ServerEngine::tr("The database %1 does not exist on the database server %2.").arg(database, server);
  return ServerEngine::tr("The database server %1 cannot be reached (%2).").arg(server, reason);
}

}  // namespace

// Each wait has an end on the network too: keepalives find a server gone quiet, and a write
// not acknowledged in time fails. What the address says overrides these.
void PgEngine::connect() {
  refusePassword(address_);
  const std::vector<QByteArray> keys = {"connect_timeout", "keepalives", "keepalives_idle",
                                        "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                                        "fallback_application_name", "dbname", "client_encoding"};
  const std::vector<QByteArray> values = {kConnectTimeoutSeconds, "1", "10", "5", "3", "20000", "pelmora",
                                          address_.toUtf8(), "UTF8"};
  QString reason;
  const bool up = link_.connect(keys, values, &reason);
  PGconn* conn = link_.link();
  auto text = [](const char* value, const char* otherwise) {
    return QString::fromUtf8(value && *value ? value : otherwise);
  };
  const QString host = text(conn ? PQhost(conn) : nullptr, "localhost");
  const QString port = text(conn ? PQport(conn) : nullptr, "5432");
  const QString db = text(conn ? PQdb(conn) : nullptr, "");
  const QString user = text(conn ? PQuser(conn) : nullptr, "");
  server_ = QStringLiteral("%1:%2/%3").arg(host, port, db);
  connectedTo_ = ServerEngine::tr("the database %1 on the server %2:%3, as %4").arg(db, host, port, user);
  link_.setServer(server_);
  if (!up) {
    link_.drop();
    raise(errors::Unspecified, connectFailure(server_, user, db, reason));
  }
  ++generation_;
  unused_.clear();
  setUpSession();
}

QVariant PgEngine::queryValue(const QString& sql, int column) {
  PgStatement statement(*this, sql, false);
  QVariant value;
  char number[8];
  if (statement.step()) value = cellValue(statement.cell(column, number));
  while (statement.step()) {
  }
  return value;
}

// What every connection of the layer asks of its session, also after connecting again. A
// database its administrator made read-only, and a standby, are opened read-only (a standby
// refuses LISTEN: others' changes are seen on the next read of the keys instead).
void PgEngine::setUpSession() {
  try {
    const QString probe = QStringLiteral("SELECT current_setting('default_transaction_read_only') = 'on', "
                                         "pg_is_in_recovery()");
    const bool frozen = queryValue(probe, 0).toBool();
    standby_ = queryValue(probe, 1).toBool();
    readOnlyReason_ = standby_ ? ServerEngine::tr("it is a standby server, which only reads")
                      : frozen ? ServerEngine::tr("its administrator made the database read-only")
                               : QString();
    const int lock = std::max(1, Connection::busyTimeoutMs());  // 0 would wait for ever
    QString setup = QStringLiteral("SET lock_timeout = %1; SET statement_timeout = %2; SET client_min_messages = warning")
                        .arg(lock)
                        .arg(Connection::statementTimeoutMs());
    // The layer's statements with parameters read and write by key, or the catalogue by name:
    // their best plan does not hang on the values. Planned for each run's values, a move's read
    // by key cost the server 40 µs of planning against 5 µs of reading, whenever the planner
    // guessed a range of keys larger than the one record read.
    if (PQserverVersion(link_.link()) >= 120000) setup += QStringLiteral("; SET plan_cache_mode = force_generic_plan");
    if (readOnly_) setup += QStringLiteral("; SET default_transaction_read_only = on");
    if (!standby_)
      setup += QStringLiteral("; LISTEN %1; LISTEN %2").arg(QLatin1String(kRowsChannel), QLatin1String(kSchemaChannel));
    run(setup);
  } catch (const Error& error) {
    if (error.Number() == errors::OperationCancelled || !link_.up()) throw;
    link_.drop();
    raise(errors::Unspecified,
          ServerEngine::tr("The database server %1 refused to set up the connection (%2).").arg(server_, error.Description()));
  }
}

PGconn* PgEngine::live(PgStatement* starting) {
  if (starting && active_ && active_ != starting) active_->lose();
  if (link_.up()) return link_.link();
  active_ = nullptr;  // a statement met the loss and failed with it
  if (*unreachable_)
    raise(errors::Unspecified,
          ServerEngine::tr("The database server %1 cannot be reached (%2).").arg(server_, link_.failure()));
  QElapsedTimer took;
  took.start();
  try {
    connect();
  } catch (const Error& error) {
    if (error.Number() == errors::OperationCancelled || took.elapsed() >= kSlowConnectMs) markUnreachable();
    if (error.Number() == errors::OperationCancelled) throw;
    throw Error(error.Number(), error.Description());
  }
  // What others did meanwhile was not heard: cursors read their keys again.
  ++othersWrote_;
  ++schemaVersion_;
  nocaseReady_ = false;
  columnNames_.clear();
  return link_.link();
}

void PgEngine::raiseLost(const QString& sql) const {
  throw Error(errors::Unspecified,
              ServerEngine::tr("The database server %1 cannot be reached (%2).").arg(server_, link_.failure()), sql);
}

void PgEngine::abandonActive() {
  if (active_) active_->abandon();
  active_ = nullptr;
}

void PgEngine::await(bool watched) {
  try {
    link_.awaitResult(watched);
  } catch (const Error&) {
    abandonActive();
    if (link_.networkHeld()) markUnreachable();
    throw;
  }
}

bool PgEngine::awaitInput(bool watched) {
  try {
    return link_.awaitInput(watched);
  } catch (const Error&) {
    abandonActive();
    if (link_.networkHeld()) markUnreachable();
    throw;
  }
}

// A connection given up on (no answer, or Cancel) is not tried again by the rest of the same
// action, which would wait on the network once more for each of its calls: the calls fail at
// once until control is back in the event loop, and the next action connects again.
void PgEngine::markUnreachable() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  *unreachable_ = true;
  QMetaObject::invokeMethod(
      app,
      [flag = std::weak_ptr<bool>(unreachable_)] {
        if (const std::shared_ptr<bool> unreachable = flag.lock()) *unreachable = false;
      },
      Qt::QueuedConnection);
}

void PgEngine::discardResults() {
  while (PGconn* conn = link_.link()) {
    link_.awaitResult(false);
    if (!link_.link()) return;
    PGresult* result = PQgetResult(conn);
    if (!result) return;
    PQclear(result);
  }
}

// A commit whose answer does not come may have been done or not: that is said as it is.
void PgEngine::commitOwn() {
  try {
    run(QStringLiteral("COMMIT"));
  } catch (const Error& error) {
    if (link_.up() && error.Number() != errors::OperationCancelled) throw;
    raise(errors::Unspecified,
          ServerEngine::tr("The database server %1 did not confirm the change (%2): it may have been saved or not. "
                           "Look at the records again once the server can be reached.")
              .arg(server_, error.Number() == errors::OperationCancelled ? ServerEngine::tr("cancelled while it was saved")
                                                                          : link_.failure()));
  }
}

// A rollback after a failure: when the connection is gone there is nothing to roll back.
void PgEngine::quietRollback() {
  if (!link_.up() || !inTransaction()) return;
  try {
    run(QStringLiteral("ROLLBACK"));
  } catch (const Error&) {
  }
}

QString shownAddress(const QString& dataSource) {
  if (!isServerAddress(dataSource)) return dataSource;
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(dataSource.trimmed().toUtf8().constData(), &error);
  PQfreemem(error);
  if (!options) return ServerEngine::tr("a server address that cannot be read");
  QString user, database;
  QStringList hosts, ports, settings;
  auto encoded = [](const QString& text) { return QString::fromUtf8(QUrl::toPercentEncoding(text)); };
  for (const PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val || !*o->val || std::strcmp(o->keyword, "password") == 0) continue;
    const QString value = QString::fromUtf8(o->val);
    if (std::strcmp(o->keyword, "user") == 0) user = value;
    else if (std::strcmp(o->keyword, "dbname") == 0) database = value;
    else if (std::strcmp(o->keyword, "host") == 0) hosts = value.split(QLatin1Char(','));
    else if (std::strcmp(o->keyword, "port") == 0) ports = value.split(QLatin1Char(','));
    else settings << QLatin1String(o->keyword) + QLatin1Char('=') + encoded(value);
  }
  PQconninfoFree(options);
  QStringList servers;
  for (int i = 0; i < std::max(hosts.size(), ports.size()); ++i) {
    const QString port = ports.value(i, ports.size() == 1 ? ports.value(0) : QString());
    servers << encoded(hosts.value(i)) + (port.isEmpty() ? QString() : QLatin1Char(':') + port);
  }
  return QStringLiteral("postgresql://%1%2/%3%4")
      .arg(user.isEmpty() ? QString() : encoded(user) + QLatin1Char('@'), servers.join(QLatin1Char(',')),
           encoded(database), settings.isEmpty() ? QString() : QLatin1Char('?') + settings.join(QLatin1Char('&')));
}

}  // namespace adodb
