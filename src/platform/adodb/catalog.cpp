// Creating a database.
#include "catalog.h"

#include "adodb_p.h"

#include <QFile>
#include <QFileInfo>

namespace adodb {

namespace {

// A database on a server is made by its administrator; it is "new" while it holds no table.
Connection useEmptyServerDatabase(const QString& connectionString) {
  Connection connection;
  connection.Open(connectionString);
  Recordset tables = connection.OpenSchema(adSchemaTables, {QVariant(), QVariant(), QVariant(), QStringLiteral("TABLE")});
  if (tables.RecordCount() > 0) {
    QStringList names;
    for (; !tables.IsEOF() && names.size() < 5; tables.MoveNext())
      names << tables.Fields(QStringLiteral("TABLE_NAME")).Value().toString();
    if (tables.RecordCount() > names.size()) names << QStringLiteral("...");
    const QString name = connection.DataSource();
    connection.Close();
    raise(errors::Unspecified, Adodb::tr("The database %1 already holds tables (%2); it is left as it is.")
                                   .arg(name, names.join(QStringLiteral(", "))));
  }
  return connection;
}

}  // namespace

Connection CreateDatabase(const QString& connectionString) {
  const QString path = dataSourceOf(connectionString);
  if (!isDatabaseFile(path)) return useEmptyServerDatabase(connectionString);
  // NewOnly fails if the file is there, even when another process made it a moment ago.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    if (QFileInfo::exists(path))
      raise(errors::Unspecified, Adodb::tr("Database '%1' already exists.").arg(path));
    raise(errors::Unspecified, Adodb::tr("Could not create '%1': %2.").arg(path, file.errorString()));
  }
  file.close();
  Connection connection;
  try {
    connection.Open(connectionString);
    // An empty file is an empty database already; writing its header makes it one on disk too.
    connection.d->handle().initialize();
  } catch (const Error&) {
    connection.Close();
    QFile::remove(path);
    throw;
  }
  return connection;
}

}  // namespace adodb
