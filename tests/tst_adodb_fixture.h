// A database to test on (a file in a temporary folder, or a throwaway database on the server when
// PELMORA_TEST_STORE=postgresql), a way to look at the Error a call raises, another program
// holding the file, and damaged files.
#pragma once

#include "platform/adodb/adodb.h"
#include "platform/adodb/adodb_p.h"
#include "test_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>
#include <optional>

namespace fixture {

inline QString connectionString(const QString& source) {
  return QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
      .arg(source);
}

// Whether the data tests run on the database server.
inline bool onServer() { return test_server::onServer(); }

// Why the store the tests run on cannot be had, or empty.
inline QString storeMissing() {
  QString reason;
  if (onServer() && !test_server::available(&reason)) return reason;
  return QString();
}

// In initTestCase: without the store the tests run on, skip them all (fail them when a server is
// required).
#define PELMORA_NEED_STORE()                                         \
  do {                                                               \
    const QString missing = fixture::storeMissing();                 \
    if (!missing.isEmpty()) {                                        \
      if (test_server::required()) QFAIL(qPrintable(missing));       \
      QSKIP(qPrintable(missing));                                    \
    }                                                                \
  } while (0)

// For a case about the database server alone (a connection lost, a row lock, a time limit).
#define PELMORA_SERVER_ONLY(why)                                                        \
  do {                                                                                  \
    if (!fixture::onServer()) QSKIP("On a file: " why);                                 \
  } while (0)

// For a case about files alone (a damaged file, another program's lock on the file).
#define PELMORA_FILE_ONLY(why)                                               \
  do {                                                                       \
    if (fixture::onServer()) QSKIP("On the database server: " why);          \
  } while (0)

// The Error that f raises, or nothing.
template <typename F>
std::optional<adodb::Error> errorOf(F&& f) {
  try {
    f();
  } catch (const adodb::Error& error) {
    return error;
  }
  return std::nullopt;
}

template <typename F>
long errorNumber(F&& f) {
  const std::optional<adodb::Error> error = errorOf(f);
  return error ? error->Number() : 0;
}

// An empty database: an empty file (an empty database to the engine; Open never creates one),
// or a new database on the server.
class Database {
 public:
  explicit Database(const QString& name = QStringLiteral("Viruvezadi.mdb"))
      : path_(dir_.filePath(name)) {
    if (onServer()) {
      source_ = test_server::createDatabase();
      return;
    }
    source_ = path_;
    QFile file(path_);
    file.open(QIODevice::WriteOnly);
  }

  // The file (for the cases about files alone).
  QString path() const { return path_; }
  QString folder() const { return dir_.path(); }
  // What the connection string names: the file, or the server's address.
  QString source() const { return source_; }
  QString connectionString() const { return fixture::connectionString(source_); }
  // What Connection::DataSource and the descriptions name: the file, or the server as
  // host:port/database.
  QString shownName() const { return onServer() ? test_server::shownName(source_) : path_; }

  adodb::Connection open(int mode = adodb::adModeUnknown) const {
    adodb::Connection connection;
    connection.setMode(mode);
    connection.Open(connectionString());
    return connection;
  }

  // The application's two tables, CustomTable with the fields Name and City.
  adodb::Connection openWithTables() const {
    adodb::Connection connection = open();
    connection.Execute(QStringLiteral(
        "create table FieldControl (fieldname TEXT, FieldType TEXT, FieldLength TEXT, FieldValues TEXT)"));
    connection.Execute(QStringLiteral(
        "create table CustomTable (ID INTEGER PRIMARY KEY AUTOINCREMENT, [Name] MEMO, [City] MEMO)"));
    return connection;
  }

 private:
  QTemporaryDir dir_;
  QString path_;
  QString source_;
};

// A server connection hears of other connections' writes with the server's next answer; a file
// connection at once. Called where a test has another connection write and then moves at once.
inline void hearOthers(adodb::Connection& connection) {
  if (onServer()) connection.Execute(QStringLiteral("select 1"));
}

// Adds records (Name, City) through Execute; the IDs run from 1.
inline void addPeople(adodb::Connection& connection, const QList<QPair<QString, QString>>& people) {
  for (const auto& person : people) {
    QString name = person.first;
    QString city = person.second;
    connection.Execute(QStringLiteral("insert into CustomTable ([Name], [City]) values ('%1', '%2')")
                           .arg(name.replace(QLatin1Char('\''), QLatin1String("''")),
                                city.replace(QLatin1Char('\''), QLatin1String("''"))));
  }
}

// Runs a statement in the engine's own dialect, outside the statement model: for what a test does
// to the store from outside the application (another program's lock, a limit of the file).
inline void engineExecute(const adodb::Connection& connection, const QString& sql) {
  adodb::Statement statement(adodb::engineOf(connection), sql);
  while (statement.step()) {
  }
}

// The first value a statement in the engine's own dialect gives (see engineExecute).
inline QVariant engineValue(const adodb::Connection& connection, const QString& sql) {
  adodb::Statement statement(adodb::engineOf(connection), sql);
  adodb::ResetGuard guard(statement);
  return statement.step() ? statement.value(0) : QVariant();
}

// Appends rows to a table in one transaction: row i (1 to count) holds values(i), one text for
// each column.
inline void appendRows(adodb::Connection& connection, const QString& table, const QStringList& columns, int count,
                       const std::function<QStringList(int)>& values) {
  adodb::Transaction transaction(connection);
  adodb::Appender appender(connection, table, columns);
  for (int i = 1; i <= count; ++i) {
    const QStringList row = values(i);
    std::vector<QByteArray> bytes;
    std::vector<QByteArrayView> views;
    for (const QString& value : row) bytes.push_back(value.toUtf8());
    for (const QByteArray& b : bytes) views.emplace_back(b.constData(), b.size());
    appender.append(views.data());
  }
  appender.finish();
  transaction.commit();
}

// Adds `count` records in one transaction: record i has the Name "n<i>" and the City "c<i>".
inline void addNumberedPeople(adodb::Connection& connection, int count) {
  appendRows(connection, QStringLiteral("CustomTable"), {QStringLiteral("Name"), QStringLiteral("City")}, count,
             [](int i) { return QStringList{QStringLiteral("n%1").arg(i), QStringLiteral("c%1").arg(i)}; });
}

// Sets one of the connections' settings while it lives, and puts it back afterwards.
template <int (*get)(), void (*set)(int)>
struct ConnectionSetting {
  explicit ConnectionSetting(int ms) : saved(get()) { set(ms); }
  ~ConnectionSetting() { set(saved); }
  ConnectionSetting(const ConnectionSetting&) = delete;
  ConnectionSetting& operator=(const ConnectionSetting&) = delete;
  int saved;
};
// How long a server lets a statement run (connections opened meanwhile).
using StatementTimeout = ConnectionSetting<&adodb::Connection::statementTimeoutMs,
                                           &adodb::Connection::setStatementTimeoutMs>;
// The busy timeout of the connections opened meanwhile.
using BusyTimeout =
    ConnectionSetting<&adodb::Connection::busyTimeoutMs, &adodb::Connection::setBusyTimeoutMs>;
// How often the progress function is called.
using ProgressInterval = ConnectionSetting<&adodb::Connection::progressIntervalMs,
                                           &adodb::Connection::setProgressIntervalMs>;

// Another program's write lock on the file (BEGIN EXCLUSIVE): nobody else reads or writes until
// release(). Connections of the test should be opened with a short BusyTimeout.
class WriteLock {
 public:
  explicit WriteLock(const Database& db) : holder_(db.open()) {
    engineExecute(holder_, QStringLiteral("BEGIN EXCLUSIVE"));
  }
  ~WriteLock() { release(); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  void release() {
    if (!held_) return;
    held_ = false;
    engineExecute(holder_, QStringLiteral("COMMIT"));
  }

 private:
  adodb::Connection holder_;
  bool held_ = true;
};

// The database file's page size, read from its header.
inline int pageSize(const QByteArray& file) {
  const int size = qFromBigEndian<quint16>(file.constData() + 16);
  return size == 1 ? 65536 : size;
}

// Overwrites the b-tree header of the page that holds marker (or of the first page when marker
// is empty): the engine finds that page damaged when it reads it. With afterOpening, the file's
// change counter moves on too, so that a connection already open reads the file again.
inline void damagePage(const QString& path, const QByteArray& marker, bool afterOpening = false) {
  QFile file(path);
  file.open(QIODevice::ReadWrite);
  QByteArray bytes = file.readAll();
  const int size = pageSize(bytes);
  const qsizetype at = marker.isEmpty() ? 0 : bytes.indexOf(marker);
  const qsizetype header = at / size * size + (at < size ? 100 : 0);
  bytes.replace(header, 8, QByteArray(8, '\xff'));
  if (afterOpening) {
    const quint32 counter = qFromBigEndian<quint32>(bytes.constData() + 24) + 1;
    qToBigEndian(counter, bytes.data() + 24);
    qToBigEndian(counter, bytes.data() + 92);  // the version the header's page count is valid for
  }
  file.seek(0);
  file.write(bytes);
}

// Overwrites the file's header, as if it were no database, with the change counter moved on so
// that a connection already open reads it again.
inline void damageHeader(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadWrite);
  QByteArray bytes = file.readAll();
  bytes.replace(0, 16, QByteArray("Not a database!!"));
  qToBigEndian(qFromBigEndian<quint32>(bytes.constData() + 24) + 1, bytes.data() + 24);
  file.seek(0);
  file.write(bytes);
}

}  // namespace fixture
