#include "data/access1.h"

#include "data/appdir.h"

#include <QCoreApplication>

namespace Access1 {

namespace {
// A path holding ';' would otherwise end the Data Source early.
QString connectionValue(const QString& path) {
  if (!path.contains(u';') && !path.startsWith(u'"') && !path.startsWith(u'\'')) return path;
  return u'"' + QString(path).replace(u'"', QStringLiteral("\"\"")) + u'"';
}
}  // namespace

QString defaultDatabasePath() { return appdir::file(kDatabaseFileName); }

QString buildConnectionString(const QString& path) {
  const QString database = path.isEmpty() ? defaultDatabasePath() : path;
  const QString prefix = path.right(5).toLower() == QLatin1String("accdb") ? kAcePrefix : kJetPrefix;
  return prefix + connectionValue(database) + kSuffix;
}

adodb::Connection openConnection() {
  adodb::Connection connection;
  connection.setMode(adodb::adModeReadWrite);
  connection.Open(buildConnectionString(), QString(), QString());
  return connection;
}

void releaseConnection(adodb::Connection& connection) {
  try {
    if (connection.State() != adodb::adStateClosed) connection.Close();
  } catch (const adodb::Error&) {
  }
  connection = adodb::Connection();
}

bool tableExists(const QString& path, const QString& tableName) {
  if (!appdir::exists(path)) return false;
  adodb::Connection connection;
  connection.Open(buildConnectionString(path), QString(), QString());
  adodb::Recordset tables = connection.OpenSchema(adodb::adSchemaTables);
  const QString wanted = tableName.toUpper();
  bool found = false;
  while (!tables.IsEOF()) {
    if (tables.Fields(QStringLiteral("TABLE_TYPE")).Value().toString() == QLatin1String("TABLE") &&
        tables.Fields(QStringLiteral("TABLE_NAME")).Value().toString().toUpper() == wanted) {
      found = true;
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      break;
    }
    tables.MoveNext();
  }
  tables.Close();
  connection.Close();
  return found;
}

}  // namespace Access1
