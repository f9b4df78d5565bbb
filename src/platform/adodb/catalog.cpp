// Creating a database file.
#include "catalog.h"

#include "adodb_p.h"

#include <QFile>
#include <QFileInfo>

namespace adodb {

Connection CreateDatabase(const QString& connectionString) {
  const QString path = dataSourceOf(connectionString);
  // NewOnly fails if the file is there, even when another process made it a moment ago.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    if (QFileInfo::exists(path))
      raise(errors::Unspecified, QStringLiteral("Database '%1' already exists.").arg(path));
    raise(errors::Unspecified,
          QStringLiteral("Could not create '%1': %2.").arg(path, file.errorString()));
  }
  file.close();
  Connection connection;
  try {
    connection.Open(connectionString);
    // An empty file is an empty database already; writing its header makes it one on disk too.
    connection.Execute(QStringLiteral("PRAGMA user_version = 0"));
  } catch (const Error&) {
    connection.Close();
    QFile::remove(path);
    throw;
  }
  return connection;
}

}  // namespace adodb
