// Which reader a file needs: told by what the file holds first, by its name second.
#include "import/source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace import {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

bool isAccessDatabase(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(19);
  return head.size() == 19 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4)) &&
         (head.mid(4) == "Standard Jet DB" || head.mid(4) == "Standard ACE DB");
}

std::unique_ptr<Source> openSource(const QString& path, const Options& options) {
  Q_UNUSED(options);
  QFileInfo info(path);
  if (!info.exists()) throw Error(QStringLiteral("\"%1\" does not exist.").arg(shown(path)));
  throw Error(QStringLiteral("\"%1\" cannot be read: the readers are still being built.")
                  .arg(shown(path)));
}

}  // namespace import
