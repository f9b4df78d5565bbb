/*
 * Gives tests access to the environment's database server through libpq. connect() opens a session
 * to a named or default database, and execute() runs one statement, returning its first value or
 * throwing. createDatabase() makes uniquely named databases and records them in s_created under
 * s_mutex; the first successful call also registers dropCreated() with atexit to drop them all
 * when the process ends. value() and run() open and finish a connection of their own;
 * HeldTransaction keeps its connection inside an open transaction until release().
 */
#include "test_server.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace test_server {

namespace {

// Guards s_created, and serializes createDatabase's bookkeeping with dropCreated().
std::mutex s_mutex;
QStringList s_created;  // dropped at exit

// A connection to a database of the server (the environment's default when empty).
PGconn* connect(const QString& database) {
  const QByteArray name = database.toUtf8();
  const char* keys[] = {"dbname", "connect_timeout", nullptr};
  const char* values[] = {database.isEmpty() ? "postgres" : name.constData(), "5", nullptr};
  return PQconnectdbParams(keys, values, 0);
}

// Trimmed because libpq's messages end with a newline.
QString message(PGconn* conn) { return QString::fromUtf8(PQerrorMessage(conn)).trimmed(); }

QString execute(PGconn* conn, const QString& sql) {
  PGresult* result = PQexec(conn, sql.toUtf8().constData());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
  const QString error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
  // PQnfields is checked as well, so a command that returns no columns gives an empty string.
  const QString first = PQntuples(result) > 0 && PQnfields(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
  PQclear(result);
  if (!ok) throw std::runtime_error(QStringLiteral("%1: %2").arg(sql, error).toStdString());
  return first;
}

// Runs at process exit. WITH (FORCE) ends sessions still attached to a database; a failure on one
// database is swallowed so the rest are still dropped. Without a connection nothing is dropped,
// but the list is still cleared.
void dropCreated() {
  const std::lock_guard<std::mutex> lock(s_mutex);
  if (s_created.isEmpty()) return;
  PGconn* conn = connect(QString());
  if (PQstatus(conn) == CONNECTION_OK)
    for (const QString& name : s_created) {
      try {
        execute(conn, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
      } catch (const std::exception&) {
        // Left for the server's owner: nothing a test can do about it now.
      }
    }
  PQfinish(conn);
  s_created.clear();
}

// The server as a libpq address names it: the environment's host (a socket folder is written
// percent-encoded), port and user.
QString address(const QString& database) {
  const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
  const QString port = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
  const QString user = qEnvironmentVariable("PGUSER");
  // Percent-encoding lets a socket folder sit in the host slot: /tmp becomes %2Ftmp, which libpq
  // decodes back to a path. No password is ever put in.
  const QString encodedHost = QString::fromUtf8(QUrl::toPercentEncoding(host));
  const QString who = user.isEmpty() ? QString() : QString::fromUtf8(QUrl::toPercentEncoding(user)) + u'@';
  return QStringLiteral("postgresql://%1%2:%3/%4").arg(who, encodedHost, port, database);
}

}  // namespace

bool onServer() {
  return qEnvironmentVariable("PELMORA_TEST_STORE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

bool required() { return qEnvironmentVariable("PELMORA_TEST_SERVER_REQUIRED") == QLatin1String("1"); }

bool available(QString* reason) {
  PGconn* conn = connect(QString());
  const bool ok = PQstatus(conn) == CONNECTION_OK;
  if (!ok && reason) *reason = QStringLiteral("No database server to test on (%1).").arg(message(conn));
  PQfinish(conn);
  return ok;
}

QString createDatabase(const QString& options) {
  // Combined with the process id below, so concurrent test processes never collide, e.g.
  // pelmora_test_4242_3 for the third database of process 4242.
  static int s_count = 0;
  PGconn* conn = connect(QString());
  if (PQstatus(conn) != CONNECTION_OK) {
    const QString error = message(conn);
    PQfinish(conn);
    throw std::runtime_error(QStringLiteral("No database server: %1").arg(error).toStdString());
  }
  const std::lock_guard<std::mutex> lock(s_mutex);
  // Registered while the list is still empty, so one registration covers every later database.
  if (s_created.isEmpty()) std::atexit(dropCreated);
  const QString name = QStringLiteral("pelmora_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
  try {
    // options are appended as raw SQL after ENCODING.
    execute(conn, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8' %2").arg(name, options));
  } catch (...) {
    PQfinish(conn);
    throw;
  }
  PQfinish(conn);
  // Recorded only after CREATE succeeds, so dropCreated() never targets a name that was not made.
  s_created << name;
  return address(name);
}

QString value(const QString& sql, const QString& database) {
  PGconn* conn = connect(database);
  QString first;
  try {
    if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(message(conn).toStdString());
    first = execute(conn, sql);
  } catch (...) {
    PQfinish(conn);
    throw;
  }
  PQfinish(conn);
  return first;
}

void run(const QString& sql, const QString& database) { value(sql, database); }

QString shownName(const QString& address) {
  PQconninfoOption* options = PQconninfoParse(address.toUtf8().constData(), nullptr);
  QString host, port, name;
  for (PQconninfoOption* o = options; o && o->keyword; ++o) {
    const QString value = o->val ? QString::fromUtf8(o->val) : QString();
    if (std::strcmp(o->keyword, "host") == 0) host = value;
    else if (std::strcmp(o->keyword, "port") == 0) port = value;
    else if (std::strcmp(o->keyword, "dbname") == 0) name = value;
  }
  PQconninfoFree(options);
  return QStringLiteral("%1:%2/%3")
      .arg(host.isEmpty() ? QStringLiteral("localhost") : host,
           port.isEmpty() ? QStringLiteral("5432") : port, name);
}

namespace {
// The database's name in an address such as postgresql://user@host:port/name.
QString databaseName(const QString& database) {
  const int slash = database.lastIndexOf(u'/');
  return database.contains(QLatin1String("://")) ? database.mid(slash + 1).section(u'?', 0, 0)
                                                 : database;
}
}  // namespace

HeldTransaction::HeldTransaction(const QString& database, const QString& sql) {
  // Only the database name is taken from an address; the session reaches the environment's server,
  // as user and host come from connect().
  PGconn* conn = connect(databaseName(database));
  try {
    if (PQstatus(conn) != CONNECTION_OK) throw std::runtime_error(message(conn).toStdString());
    // The transaction is opened first, so whatever sql locks stays locked until the rollback in
    // release().
    execute(conn, QStringLiteral("BEGIN"));
    execute(conn, sql);
  } catch (...) {
    PQfinish(conn);
    throw;
  }
  // Set only once both statements have succeeded; on failure the connection is finished and conn_
  // stays null.
  conn_ = conn;
}

HeldTransaction::~HeldTransaction() { release(); }

// Can be called more than once: the first call rolls back and finishes the connection, and later
// calls see null and return.
void HeldTransaction::release() {
  auto* conn = static_cast<PGconn*>(conn_);
  if (!conn) return;
  PGresult* result = PQexec(conn, "ROLLBACK");
  PQclear(result);
  PQfinish(conn);
  conn_ = nullptr;
}

}  // namespace test_server
