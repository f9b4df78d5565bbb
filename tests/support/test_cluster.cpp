/*
 * Builds a throwaway primary and streaming standby inside dir_ with the server's command-line
 * programs. initdb makes the primary and pg_ctl starts it on a free loopback port; the test
 * database is created, and pg_basebackup copies the primary into a standby, which pg_ctl starts on
 * a second port. Each program runs through run(), which switches to the postgres user under root
 * and turns a non-zero exit into an exception carrying the output. SQL goes through value(), one
 * short libpq connection per statement. primaryUp_ and standbyUp_ record which servers the
 * destructor still has to stop.
 */
#include "test_cluster.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test_server {

namespace {

// A port nobody listens on now, on 127.0.0.1.
int freePort() {
  // Binding to port 0 makes the kernel choose an unused port, read back by getsockname; the socket
  // is closed so a server can bind that port afterwards.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// The server's programs refuse to run as root: they run as the postgres user then.
bool asPostgres() { return ::geteuid() == 0; }

}  // namespace

// Tries the folder of PG_CONFIG first, then a fixed install folder; the first one holding
// executable initdb and pg_basebackup wins. When none does, reason lists every folder tried,
// joined by " or ".
QString StandbyPair::programs(QString* reason) {
  QStringList candidates;
  const QString config = qEnvironmentVariable("PG_CONFIG");
  // The folder of the pg_config program, e.g. PG_CONFIG=/opt/pg/bin/pg_config gives /opt/pg/bin.
  if (!config.isEmpty()) candidates << QFileInfo(config).absolutePath();
  candidates << QStringLiteral("/usr/lib/postgresql/15/bin");
  for (const QString& bin : candidates)
    if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable() &&
        QFileInfo(bin + QStringLiteral("/pg_basebackup")).isExecutable())
      return bin;
  if (reason) *reason = QStringLiteral("The server's programs (initdb, pg_ctl, pg_basebackup) are not installed in %1.")
                            .arg(candidates.join(QStringLiteral(" or ")));
  return QString();
}

StandbyPair::StandbyPair(const QString& database) : database_(database) {
  QString reason;
  bin_ = programs(&reason);
  if (bin_.isEmpty()) throw std::runtime_error(reason.toStdString());
  if (asPostgres()) {
    const passwd* postgres = ::getpwnam("postgres");
    if (!postgres) throw std::runtime_error("There is no postgres user to run the server as.");
    ::chown(dir_.path().toLocal8Bit().constData(), postgres->pw_uid, postgres->pw_gid);
  }
  primaryPort_ = freePort();
  const QString primary = folder(QStringLiteral("primary"));
  // Trust authentication with the postgres superuser lets later connections go without a password;
  // --no-sync skips flushing to disk.
  run(QStringLiteral("initdb"), {QStringLiteral("-D"), primary, QStringLiteral("-U"), QStringLiteral("postgres"),
                                 QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                 QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")});
  start(primary, primaryPort_);
  primaryUp_ = true;
  // value() connects to the postgres database for this statement, since the target does not exist
  // yet.
  value(primaryPort_, QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'").arg(database_));
  standbyPort_ = freePort();
  const QString standby = folder(QStringLiteral("standby"));
  // -R writes the settings that make the copy start as a standby of this primary; -X stream brings
  // the WAL along; --checkpoint=fast starts the backup without waiting for a scheduled checkpoint.
  run(QStringLiteral("pg_basebackup"), {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                        QString::number(primaryPort_), QStringLiteral("-U"), QStringLiteral("postgres"),
                                        QStringLiteral("-D"), standby, QStringLiteral("-R"), QStringLiteral("-X"),
                                        QStringLiteral("stream"), QStringLiteral("--checkpoint=fast"),
                                        QStringLiteral("--no-sync")});
  start(standby, standbyPort_);
  standbyUp_ = true;
}

StandbyPair::~StandbyPair() {
  // A destructor must not throw, so failures are swallowed; if the standby's stop throws, the
  // primary's stop is skipped.
  try {
    if (standbyUp_) stop(folder(QStringLiteral("standby")));
    if (primaryUp_) stop(folder(QStringLiteral("primary")));
  } catch (const std::exception&) {
    // A server that will not stop goes with its folder.
  }
}

QString StandbyPair::folder(const QString& name) const { return dir_.filePath(name); }

// Merged channels put stderr into the text of the exception. The process gets two minutes, and a
// program that fails to start or times out also throws.
QString StandbyPair::run(const QString& program, const QStringList& arguments) const {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setWorkingDirectory(dir_.path());
  const QString path = bin_ + u'/' + program;
  // Under root the command becomes runuser -u postgres -- <path> <arguments>.
  if (asPostgres())
    process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), path} + arguments);
  else
    process.start(path, arguments);
  if (!process.waitForFinished(120000) || process.exitCode() != 0)
    throw std::runtime_error(QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll())).toStdString());
  return QString::fromLocal8Bit(process.readAll());
}

void StandbyPair::start(const QString& data, int port) {
  // -w waits until the server accepts connections. The log goes beside the data folder (e.g.
  // primary.log). -o passes the port, the socket folder dir_, loopback-only listening and fsync
  // off.
  run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data, QStringLiteral("-l"), data + QStringLiteral(".log"),
                                 QStringLiteral("-w"), QStringLiteral("-o"),
                                 QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(port).arg(dir_.path()),
                                 QStringLiteral("start")});
}

void StandbyPair::stop(const QString& data) {
  // Fast mode ends client sessions instead of waiting for them; -w returns only once the server is
  // down.
  run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data, QStringLiteral("-m"), QStringLiteral("fast"),
                                 QStringLiteral("-w"), QStringLiteral("stop")});
}

void StandbyPair::stopPrimary() {
  stop(folder(QStringLiteral("primary")));
  // Cleared so the destructor does not try to stop it a second time.
  primaryUp_ = false;
}

void StandbyPair::promoteStandby() {
  // -w waits until the standby has left recovery and accepts writes; standbyUp_ stays true, so the
  // destructor still stops it.
  run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), folder(QStringLiteral("standby")), QStringLiteral("-w"),
                                 QStringLiteral("promote")});
}

QString StandbyPair::primaryAddress() const {
  return QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2").arg(primaryPort_).arg(database_);
}

QString StandbyPair::standbyAddress() const {
  return QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2").arg(standbyPort_).arg(database_);
}

QString StandbyPair::bothAddress() const {
  // libpq tries the hosts in order and keeps the first that accepts writes, so after stopPrimary()
  // and promoteStandby() this reaches the former standby.
  return QStringLiteral("postgresql://postgres@127.0.0.1:%1,127.0.0.1:%2/%3?target_session_attrs=read-write")
      .arg(primaryPort_)
      .arg(standbyPort_)
      .arg(database_);
}

// Opens a connection with a 5-second connect timeout, runs sql, and returns the first column of
// the first row, or empty when there are no rows. A failed connection throws libpq's message; a
// failed statement throws "sql: error".
QString StandbyPair::value(int port, const QString& sql) const {
  const QByteArray portText = QByteArray::number(port), db = database_.toUtf8();
  const char* keys[] = {"host", "port", "user", "dbname", "connect_timeout", nullptr};
  const char* values[] = {"127.0.0.1", portText.constData(), "postgres",
                          sql.startsWith(QLatin1String("CREATE DATABASE")) ? "postgres" : db.constData(), "5", nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 0);
  if (PQstatus(conn) != CONNECTION_OK) {
    const QString error = QString::fromUtf8(PQerrorMessage(conn));
    PQfinish(conn);
    throw std::runtime_error(error.toStdString());
  }
  PGresult* result = PQexec(conn, sql.toUtf8().constData());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
  const QString error = QString::fromUtf8(PQresultErrorMessage(result));
  // Only read when the statement succeeded, so a failed result is never indexed.
  const QString first = ok && PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
  PQclear(result);
  PQfinish(conn);
  if (!ok) throw std::runtime_error(QStringLiteral("%1: %2").arg(sql, error).toStdString());
  return first;
}

QString StandbyPair::valueOnPrimary(const QString& sql) const { return value(primaryPort_, sql); }

QString StandbyPair::valueOnStandby(const QString& sql) const { return value(standbyPort_, sql); }

void StandbyPair::waitForStandby() const {
  // Compares WAL positions: the primary's current write position is read once, then the standby is
  // polled until its replay position reaches it. qWaitFor keeps processing events between tries,
  // and an exception from a query leaves the wait at once.
  const QString lsn = valueOnPrimary(QStringLiteral("SELECT pg_current_wal_lsn()"));
  const bool caughtUp = QTest::qWaitFor(
      [&] {
        return valueOnStandby(QStringLiteral("SELECT pg_last_wal_replay_lsn() >= '%1'::pg_lsn").arg(lsn)) ==
               QLatin1String("t");
      },
      30000);
  if (!caughtUp) throw std::runtime_error("The standby did not catch up within 30 seconds.");
}

}  // namespace test_server
