// Workbooks made by the tests: a zip of XML parts written whole (an .ods), or a part of a zip
// rewritten (an .xlsx from libxlsxwriter given what it does not write itself).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

#include <zip.h>

namespace readertest {

// Writes a zip holding these parts, in this order (an .ods starts with its mimetype, stored).
inline void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
  QFile::remove(path);
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
  if (!archive) qFatal("cannot create %s", qPrintable(path));
  QList<QByteArray> kept = {};  // libzip reads the buffers when the archive closes
  for (const auto& part : parts) {
    kept << part.second;
    zip_source_t* source = zip_source_buffer(archive, kept.constLast().constData(),
                                             zip_uint64_t(kept.constLast().size()), 0);
    const zip_int64_t index =
        zip_file_add(archive, part.first.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
    if (index < 0) qFatal("cannot add %s", qPrintable(part.first));
    if (part.first == QLatin1String("mimetype"))
      zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) qFatal("cannot write %s", qPrintable(path));
}

// The part as the zip holds it.
inline QByteArray zipPart(const QString& path, const QString& part) {
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (!archive) qFatal("cannot open %s", qPrintable(path));
  zip_stat_t stat;
  QByteArray bytes;
  if (zip_stat(archive, part.toUtf8().constData(), 0, &stat) == 0) {
    bytes.resize(qsizetype(stat.size));
    zip_file_t* file = zip_fopen(archive, part.toUtf8().constData(), 0);
    if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
      qFatal("cannot read %s", qPrintable(part));
    zip_fclose(file);
  }
  zip_discard(archive);
  return bytes;
}

// Rewrites one part of a zip, each pattern replaced (every match) by its replacement.
inline void patchPart(const QString& path, const QString& part,
                      const QList<QPair<QString, QString>>& replacements) {
  QString text = QString::fromUtf8(zipPart(path, part));
  for (const auto& replacement : replacements) {
    const QRegularExpression pattern(replacement.first);
    if (!text.contains(pattern)) qFatal("%s holds no %s", qPrintable(part), qPrintable(replacement.first));
    text.replace(pattern, replacement.second);
  }
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), 0, &code);
  const QByteArray bytes = text.toUtf8();
  zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
  if (!archive || zip_file_add(archive, part.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0 ||
      zip_close(archive) != 0)
    qFatal("cannot rewrite %s", qPrintable(part));
}

}  // namespace readertest
