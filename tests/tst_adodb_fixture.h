// A database file in a temporary folder, and a way to look at the Error a call raises.
#pragma once

#include "platform/adodb/adodb.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace fixture {

inline QString connectionString(const QString& path) {
  return QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
      .arg(path);
}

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

// An empty file is an empty database to the engine; Open never creates one.
class Database {
 public:
  explicit Database(const QString& name = QStringLiteral("Viruvezadi.mdb"))
      : path_(dir_.filePath(name)) {
    QFile file(path_);
    file.open(QIODevice::WriteOnly);
  }

  QString path() const { return path_; }
  QString folder() const { return dir_.path(); }

  adodb::Connection open(int mode = adodb::adModeUnknown) const {
    adodb::Connection connection;
    connection.setMode(mode);
    connection.Open(connectionString(path_));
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
};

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

}  // namespace fixture
