// A workbook's parts: a zip archive (libzip) whose parts are read whole when small, or a piece at
// a time when they may be large (a sheet, the shared strings: see workbook_xml.h), so that memory
// does not grow with the sheet.
#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include "import/source.h"

#include <memory>

struct zip;
struct zip_file;

namespace import::workbook {

class ZipArchive {
 public:
  // Raises Error naming the file when it is no zip archive or cannot be opened.
  explicit ZipArchive(const QString& path);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  QString path() const { return path_; }
  bool has(const QString& part) const;
  // A part read whole; raises Error when it is missing or cannot be read.
  QByteArray read(const QString& part) const;

 private:
  friend class ZipEntry;
  qint64 index(const QString& part) const;  // -1 when missing
  QString path_;
  zip* archive_ = nullptr;
};

// One part of the archive, read a piece at a time.
class ZipEntry {
 public:
  // Raises Error when the part is missing or cannot be opened.
  ZipEntry(std::shared_ptr<ZipArchive> archive, const QString& part);
  ~ZipEntry();
  ZipEntry(const ZipEntry&) = delete;
  ZipEntry& operator=(const ZipEntry&) = delete;

  // Up to room bytes into out; 0 at the part's end. Raises Error when it cannot be read.
  qsizetype read(char* out, qsizetype room);
  // How far the part has been read, from 0 to 1.
  double progress() const;
  QString path() const { return archive_->path(); }
  QString part() const { return part_; }

 private:
  std::shared_ptr<ZipArchive> archive_;
  QString part_;
  zip_file* file_ = nullptr;
  qint64 size_ = 0;
  qint64 read_ = 0;
};

// The error for a part that cannot be read, and why.
Error unreadablePart(const QString& path, const QString& part, const QString& why);

// The attribute by its local name, whatever its prefix.
QString attribute(const QXmlStreamReader& xml, QLatin1String name);

}  // namespace import::workbook
