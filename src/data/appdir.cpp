#include "data/appdir.h"

#include "data/access1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// From the installed executable's directory to the installed read-only files; the build sets it
// from its install directories.
#ifndef PELMORA_SHARED_FROM_PROGRAM
#define PELMORA_SHARED_FROM_PROGRAM "../share/pelmora"
#endif

namespace appdir {

namespace {
struct Overrides {
  QString everything;  // setPath
  QString program;     // setProgramPath
};

Overrides& overrides() {
  static Overrides o;
  return o;
}

QString programPath() {
  if (!overrides().program.isEmpty()) return overrides().program;
  return QCoreApplication::applicationDirPath();
}

bool isDirectory(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// An installed program has its shared folder; one run from its own folder or the build tree
// has not. Checked before the write test, because root can write to /usr/bin.
bool programIsInstalled() { return isDirectory(sharedPath()); }
}  // namespace

QString path() {
  if (!overrides().everything.isEmpty()) return overrides().everything;
  return programPath();
}

void setPath(const QString& directory) { overrides().everything = directory; }

void setProgramPath(const QString& directory) { overrides().program = directory; }

QString sharedPath() {
  if (!overrides().everything.isEmpty()) return overrides().everything;
  return QDir::cleanPath(QDir(programPath()).filePath(QStringLiteral(PELMORA_SHARED_FROM_PROGRAM)));
}

QString userDataPath() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  // XDG base directories are absolute paths; a relative one is ignored, as desktops do.
  if (base.isEmpty() || QDir::isRelativePath(base))
    base = QDir(QDir::homePath()).filePath(QStringLiteral(".local/share"));
  return QDir::cleanPath(QDir(base).filePath(QStringLiteral("pelmora")));
}

QString dataPath() {
  if (!overrides().everything.isEmpty()) return overrides().everything;
  const QString program = programPath();
  if (exists(QDir(program).filePath(Access1::kDatabaseFileName))) return program;
  if (!programIsInstalled() && QFileInfo(program).isWritable()) return program;
  return userDataPath();
}

QString file(const QString& name) {
  if (!overrides().everything.isEmpty()) return QDir(overrides().everything).filePath(name);
  const QString data = dataPath();
  for (const QString& directory : {programPath(), data, sharedPath()}) {
    const QString candidate = QDir(directory).filePath(name);
    if (exists(candidate)) return candidate;
  }
  return QDir(data).filePath(name);
}

bool exists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.exists() && info.lastModified().isValid();
}

}  // namespace appdir
