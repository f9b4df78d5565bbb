#include "data/appdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace appdir {

namespace {
QString& overridden() {
  static QString directory;
  return directory;
}
}  // namespace

QString path() {
  if (!overridden().isEmpty()) return overridden();
  return QCoreApplication::applicationDirPath();
}

void setPath(const QString& directory) { overridden() = directory; }

QString file(const QString& name) { return QDir(path()).filePath(name); }

bool exists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.exists() && info.lastModified().isValid();
}

}  // namespace appdir
