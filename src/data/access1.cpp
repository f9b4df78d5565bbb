#include "data/access1.h"

#include "data/appdir.h"

#include <QCoreApplication>
#include <QFile>

namespace Access1 {

namespace {
// A path holding ';' would otherwise end the Data Source early.
QString connectionValue(const QString& path) {
  if (!path.contains(u';') && !path.startsWith(u'"') && !path.startsWith(u'\'')) return path;
  return u'"' + QString(path).replace(u'"', QStringLiteral("\"\"")) + u'"';
}
}  // namespace

namespace {

QString configProblem(const QString& path, int line, const QString& what) {
  return QStringLiteral("The settings file %1 cannot be followed: %2 (line %3).")
      .arg(path, what)
      .arg(line);
}

// One "key = value" line of the conf; keys are compared without regard to case.
void readConfigLine(Config& config, const QString& text, int line) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.startsWith(u'#')) return;
  const int equals = trimmed.indexOf(u'=');
  const QString key = trimmed.left(equals).trimmed();
  if (equals < 0 || key.compare(QLatin1String("database"), Qt::CaseInsensitive) != 0) {
    config.problem = configProblem(config.path, line,
                                   QStringLiteral("it knows only \"database = postgresql://...\""));
    return;
  }
  const QString value = trimmed.mid(equals + 1).trimmed();
  if (!adodb::isServerAddress(value)) {
    config.problem = configProblem(
        config.path, line,
        QStringLiteral("the database must be a server address such as "
                       "postgresql://user@host:5432/records"));
    return;
  }
  config.database = value;
}

}  // namespace

Config readConfig() {
  Config config;
  config.path = appdir::file(kConfigFileName);
  QFile file(config.path);
  if (!file.exists()) return config;
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    config.problem = QStringLiteral("The settings file %1 cannot be read: %2.")
                         .arg(config.path, file.errorString());
    return config;
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  for (int i = 0; i < lines.size() && config.problem.isEmpty(); ++i)
    readConfigLine(config, lines[i], i + 1);
  if (!config.problem.isEmpty()) config.database.clear();
  return config;
}

QString defaultDatabasePath() {
  const Config config = readConfig();
  return config.database.isEmpty() ? appdir::file(kDatabaseFileName) : config.database;
}

bool usesServer() { return !readConfig().database.isEmpty(); }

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
  if (!adodb::isServerAddress(path) && !appdir::exists(path)) return false;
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
