// Where finished workbooks go and how they reach the user.
#include "platform/sheet/sheet.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>

namespace sheet {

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

QString outputDirectory() {
  return chosenDirectory().isEmpty() ? QDir::tempPath() : chosenDirectory();
}

namespace detail {

bool openFile(const QString& path) { return currentOpener()(path); }

Error writeFailed(const QString& path, const QString& reason) {
  return Error(Error::WriteFailed,
               QStringLiteral("Could not write the report to %1: %2")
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
  throw writeFailed(path, QStringLiteral("too many reports of that name."));
}

}  // namespace detail

}  // namespace sheet
