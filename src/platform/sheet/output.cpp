// Where finished workbooks go and how they reach the user.
#include "platform/sheet/sheet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QUrl>

namespace sheet {

namespace {
struct Sheet {
  Q_DECLARE_TR_FUNCTIONS(Sheet)
};
}  // namespace

namespace {

bool openWithDesktop(const QString& path) {
  // The desktop services need a GUI application; without one there is no desktop to ask.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

Opener& currentOpener() {
  static Opener opener = openWithDesktop;
  return opener;
}

QString& chosenDirectory() {
  static QString directory;
  return directory;
}

}  // namespace

void setOpener(Opener opener) { currentOpener() = opener ? std::move(opener) : openWithDesktop; }

void setOutputDirectory(const QString& directory) { chosenDirectory() = directory; }

namespace {
bool usableDirectory(const QString& directory) {
  const QFileInfo info(directory);
  return info.isDir() && info.isWritable();
}
}  // namespace

QString temporaryFolderProblem() {
  const QString temp = QDir::tempPath();
  // The toolkit gives no path at all for a temporary folder that is gone; TMPDIR names it.
  if (temp.isEmpty() || !QFileInfo::exists(temp))
    return Sheet::tr("The temporary folder %1 does not exist.")
        .arg(QDir::toNativeSeparators(temp.isEmpty() ? qEnvironmentVariable("TMPDIR") : temp));
  if (!usableDirectory(temp))
    return Sheet::tr("The temporary folder %1 cannot be written.").arg(QDir::toNativeSeparators(temp));
  return QString();
}

// The temporary folder, or where a user looks for documents when it is unusable (TMPDIR naming
// a folder that is gone must not scatter reports into whatever the current directory is).
QString outputDirectory() {
  if (!chosenDirectory().isEmpty()) return chosenDirectory();
  const QString temp = QDir::tempPath();
  if (usableDirectory(temp)) return temp;
  for (const QString& fallback :
       {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()})
    if (!fallback.isEmpty() && usableDirectory(fallback)) return QDir(fallback).absolutePath();
  return temp;
}

QString scratchDirectory() {
  const QString temp = QDir::tempPath();
  return usableDirectory(temp) ? temp : outputDirectory();
}

namespace detail {

bool openFile(const QString& path) { return currentOpener()(path); }

Error writeFailed(const QString& path, const QString& reason) {
  return Error(Error::WriteFailed,
               Sheet::tr("Could not write the report to %1: %2")
                   .arg(QDir::toNativeSeparators(path), reason),
               path);
}

QString reportStem(const QDateTime& time) {
  return QStringLiteral("Reports-") + time.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
}

QString moveToFreeName(const QString& file, const QString& directory, const QString& stem) {
  const QDir dir(directory);
  QString path;
  for (int n = 1; n <= 10000; ++n) {
    path = dir.filePath(n == 1 ? stem + QStringLiteral(".xlsx")
                               : QStringLiteral("%1-%2.xlsx").arg(stem).arg(n));
    if (QFile::exists(path)) continue;
    QFile finished(file);
    // QFile::rename never replaces a file, even one created since the check above.
    if (finished.rename(path)) return path;
    if (QFile::exists(path)) continue;
    const QString reason = finished.errorString();
    QFile::remove(file);
    throw writeFailed(path, reason);
  }
  QFile::remove(file);
  throw writeFailed(path, Sheet::tr("too many reports of that name."));
}

}  // namespace detail

}  // namespace sheet
