/*
 * Reads pelmora.conf into a Config and builds the connections the application uses. readConfig
 * checks the file's kind and size, decodes it strictly line by line, then applies each line until
 * the first problem. Any problem puts the defaults back, so a file is followed whole or not at
 * all. settings() keeps one Config per program folder, and defaultDatabasePath, usesServer and
 * buildConnectionString all derive from it.
 */
#include "data/access1.h"

#include "data/appdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace Access1 {

namespace {
// A path holding ';' would otherwise end the Data Source early.
QString connectionValue(const QString& path) {
  // A path is quoted only when it holds ';' or starts with a quote. Inside the quotes each '"' is
  // doubled, so C:/a;b.mdb becomes "C:/a;b.mdb".
  if (!path.contains(u';') && !path.startsWith(u'"') && !path.startsWith(u'\'')) return path;
  return u'"' + QString(path).replace(u'"', QStringLiteral("\"\"")) + u'"';
}
}  // namespace

namespace {

struct Settings {
  Q_DECLARE_TR_FUNCTIONS(Settings)
};

// A quoted piece of the file is cut short, so that no message grows with what the file holds.
QString quoteStart(const QString& text) {
  constexpr int kQuoted = 60;
  return text.size() <= kQuoted ? text : text.left(kQuoted) + QStringLiteral("...");
}

QString configProblem(const QString& path, int line, const QString& what) {
  return Settings::tr("The settings file %1 cannot be followed: %2 (line %3).")
      .arg(path, what)
      .arg(line);
}

bool readCount(const QString& value, int* count) {
  bool ok = false;
  const int n = value.toInt(&ok);
  // toInt would take "+5" as 5 and accept "-1" as a number. Both are refused, so only plain digits
  // count.
  if (!ok || n < 0 || value.startsWith(u'+')) return false;
  *count = n;
  return true;
}

// One "key = value" line of the conf; keys are compared without regard to case.
void readConfigLine(Config& config, const QString& text, int line) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.startsWith(u'#')) return;
  const int equals = trimmed.indexOf(u'=');
  // Without '=', equals is -1 and left gives the whole line. Each branch below also tests equals,
  // so such a line always reaches the unknown-key message.
  const QString key = trimmed.left(equals).trimmed().toLower();
  const QString value = trimmed.mid(equals + 1).trimmed();
  if (equals >= 0 && key == QLatin1String("database")) {
    if (!adodb::isServerAddress(value)) {
      config.problem = configProblem(
          config.path, line,
          Settings::tr("the database must be a server address such as "
                       "postgresql://user@host:5432/records"));
      // A value that is no server address is not stored. The problem set above stops the reading
      // of further lines.
      return;
    }
    config.database = value;
  } else if (equals >= 0 && key == QLatin1String("backups")) {
    if (!readCount(value, &config.backups))
      config.problem = configProblem(
          config.path, line,
          Settings::tr("backups must be a number of copies, 0 for none, not \"%1\"")
              .arg(quoteStart(value)));
  } else if (equals >= 0 && key == QLatin1String("keep_deleted_days")) {
    if (!readCount(value, &config.keepDeletedDays))
      config.problem = configProblem(
          config.path, line,
          Settings::tr("keep_deleted_days must be a number of days, 0 for always, not \"%1\"")
              .arg(quoteStart(value)));
  } else {
    config.problem = configProblem(
        config.path, line,
        Settings::tr("it knows only the keys database, backups and keep_deleted_days, not "
                     "\"%1\"")
            .arg(quoteStart(trimmed.left(equals < 0 ? trimmed.size() : equals).trimmed())));
  }
}

// The file's bytes, or a problem: only a regular file of a settings file's size is read, so
// that a pipe, a device or a huge file cannot stop the start.
QString readConfigBytes(const QString& path, QByteArray* bytes) {
  const QFileInfo info(path);
  if (!info.isFile())
    return Settings::tr("The settings file %1 cannot be read: it is not a regular file.")
        .arg(path);
  if (info.size() > kConfigMaxBytes)
    return Settings::tr("The settings file %1 cannot be read: it is larger than %2 KB, which "
                        "no settings file needs.")
        .arg(path)
        .arg(kConfigMaxBytes / 1024);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return Settings::tr("The settings file %1 cannot be read: %2.").arg(path, file.errorString());
  *bytes = file.read(kConfigMaxBytes + 1);
  // The read above asks for one byte past the limit, so a file that grew after the size check is
  // caught here.
  if (bytes->size() > kConfigMaxBytes)
    return Settings::tr("The settings file %1 cannot be read: it is larger than %2 KB, which "
                        "no settings file needs.")
        .arg(path)
        .arg(kConfigMaxBytes / 1024);
  return QString();
}

// The text of the file, line by line; a NUL or bytes that are not UTF-8 are said with their line
// rather than read as something else.
QString decodeConfig(const QString& path, const QByteArray& bytes, QStringList* lines) {
  const QList<QByteArray> raw = bytes.split('\n');
  for (int i = 0; i < raw.size(); ++i) {
    if (raw[i].contains('\0'))
      return configProblem(path, i + 1, Settings::tr("it holds a NUL character"));
    // A fresh stateless decoder for each line makes hasError speak of this line alone, so the
    // message names the right line.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = utf8.decode(raw[i]);
    if (utf8.hasError())
      return configProblem(path, i + 1, Settings::tr("it is not UTF-8 text"));
    *lines << line;
  }
  return QString();
}

}  // namespace

Config readConfig() {
  Config config;
  config.path = appdir::file(kConfigFileName);
  // A missing file gives the defaults with no problem. A symlink whose target is missing goes on,
  // so readConfigBytes reports it as not a regular file.
  if (!QFileInfo::exists(config.path) && !QFileInfo(config.path).isSymLink()) return config;
  QByteArray bytes;
  QStringList lines;
  config.problem = readConfigBytes(config.path, &bytes);
  if (config.problem.isEmpty()) config.problem = decodeConfig(config.path, bytes, &lines);
  // Stops at the first problem, which is the one reported.
  for (int i = 0; i < lines.size() && config.problem.isEmpty(); ++i)
    readConfigLine(config, lines[i], i + 1);
  // Drops whatever earlier lines set. For example, backups = 3 followed by a bad line gives 7
  // again and no server.
  if (!config.problem.isEmpty()) {
    const Config defaults;
    config.database.clear();
    config.backups = defaults.backups;
    config.keepDeletedDays = defaults.keepDeletedDays;
  }
  return config;
}

namespace {
struct Cached {
  QString folder;  // the program folder the settings were read for
  Config config;
  bool read = false;
};
Cached& cached() {
  static Cached c;
  return c;
}
}  // namespace

const Config& settings() {
  Cached& c = cached();
  // The settings are read again when appdir::path() has changed since the last read, so a test's
  // setPath gets that folder's file.
  if (!c.read || c.folder != appdir::path()) {
    c.folder = appdir::path();
    c.config = readConfig();
    c.read = true;
  }
  return c.config;
}

void forgetSettings() { cached().read = false; }

QString defaultDatabasePath() {
  const Config& config = settings();
  return config.database.isEmpty() ? appdir::file(kDatabaseFileName) : config.database;
}

bool usesServer() { return !settings().database.isEmpty(); }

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
  // Only a file path is checked for existence first; a server address goes straight to opening.
  if (adodb::isDatabaseFile(path) && !appdir::exists(path)) return false;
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
