// A workbook's parts: a zip archive (libzip) whose XML parts are read whole when small or as a
// stream of tokens when they may be large (a sheet, the shared strings), so that memory does not
// grow with the sheet.
#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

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
  friend class XmlStream;
  qint64 index(const QString& part) const;  // -1 when missing
  QString path_;
  zip* archive_ = nullptr;
};

// The tokens of one XML part, read from the archive a piece at a time.
class XmlStream {
 public:
  // Raises Error when the part is missing.
  XmlStream(std::shared_ptr<ZipArchive> archive, const QString& part);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // The next token; false after the end of the document. Raises Error when the part cannot be
  // read or is no well-formed XML.
  bool next();
  const QXmlStreamReader& xml() const { return xml_; }
  // Reads on to the end of the element whose start was the last token.
  void skipElement();
  // The text of the element whose start was the last token, read to its end (child elements'
  // text included).
  QString elementText();
  // How far the part has been read, from 0 to 1.
  double progress() const;

 private:
  std::shared_ptr<ZipArchive> archive_;
  QString part_;
  zip_file* file_ = nullptr;
  qint64 size_ = 0;
  qint64 read_ = 0;
  bool atEnd_ = false;
  QByteArray chunk_;
  QXmlStreamReader xml_;
};

// The attribute by its local name, whatever its prefix.
QString attribute(const QXmlStreamReader& xml, QLatin1String name);

}  // namespace import::workbook
