/*
 * Reads an .xlsx workbook so tests can check what was exported. The constructor loads the file,
 * and unzip() fills parts_ with each archive entry's bytes by name. When that leaves the reader
 * valid, the workbook, shared strings and styles are parsed once into lists. Worksheets are parsed
 * lazily: sheet() parses one on first request and caches it in sheets_, and every per-sheet
 * accessor goes through sheet(). A failure to open or unzip is recorded in error_.
 */
#include "xlsx_reader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>

namespace {

// Reads bytes at..at+bytes-1 as an unsigned little-endian number, most significant byte first in
// the loop, e.g. 0x34 0x12 gives 0x1234.
quint32 le(const QByteArray& data, qsizetype at, int bytes) {
  quint32 value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | quint8(data[at + i]);
  return value;
}

bool inflateRaw(const QByteArray& packed, QByteArray* out) {
  z_stream stream{};
  // Negative window bits select raw deflate with no zlib header, the form zip entries store.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  stream.avail_in = uInt(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out->data());
  stream.avail_out = uInt(out->size());
  const int result = inflate(&stream, Z_FINISH);
  // Succeeds only when the stream ends and fills exactly the preallocated size, i.e. the size
  // recorded in the archive.
  const bool complete = result == Z_STREAM_END && stream.total_out == uLong(out->size());
  inflateEnd(&stream);
  return complete;
}

// "_xHHHH_" stands for the character HHHH.
QString decodeEscapes(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  QString decoded;
  for (qsizetype i = 0; i < text.size(); ++i) {
    bool ok = false;
    // Needs all seven characters _xHHHH_, e.g. "a_x000D_b" decodes to a, carriage return, b; a
    // non-hex run such as _xZZZZ_ is kept literally.
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
      if (ok) {
        decoded += QChar(code);
        i += 6;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

// Reads the texts of the <t> elements inside the current element (a string item or an inline
// string), leaving out phonetic runs.
QString readStringItem(QXmlStreamReader& xml) {
  QString text;
  // depth starts at 1 for the current element and counts nested elements other than t and rPh.
  // readElementText and skipCurrentElement consume their own end tags, so only an end tag of
  // another element lowers depth, and the loop stops after the item's own end tag.
  for (int depth = 1; depth > 0 && !xml.atEnd();) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::EndElement) {
      --depth;
    } else if (token == QXmlStreamReader::StartElement) {
      if (xml.name() == u"t")
        text += xml.readElementText();
      else if (xml.name() == u"rPh")
        xml.skipCurrentElement();
      else
        ++depth;
    }
  }
  return decodeEscapes(text);
}

bool splitReference(const QString& ref, int* row, int* column) {
  int c = 0;
  qsizetype i = 0;
  // Letters are read as a bijective base-26 number, e.g. "AB12": A gives 1, then 1*26+2 = 28, so
  // column 28 and row 12. Without letters ("12") or with a non-numeric row, the result is false.
  for (; i < ref.size() && ref[i].isLetter(); ++i) c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
  bool ok = false;
  *row = ref.mid(i).toInt(&ok);
  *column = c;
  return ok && c > 0;
}

QString columnLetters(int column) {
  QString letters;
  // Inverse of the letter parsing: 28 gives (27%26)=1, so "B", then c = 27/26 = 1 gives "A",
  // making "AB"; zero or less gives an empty string.
  for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters;
}

}  // namespace

XlsxReader::XlsxReader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error_ = file.errorString();
    return;
  }
  unzip(file.readAll());
  if (!isValid()) return;
  readWorkbook();
  readSharedStrings();
  readStyles();
}

void XlsxReader::unzip(const QByteArray& zip) {
  // Searches backwards for the end-of-central-directory record, which is at least 22 bytes long,
  // so an archive comment after it is tolerated.
  qsizetype end = zip.size() - 22;
  while (end >= 0 && le(zip, end, 4) != 0x06054b50) --end;
  if (end < 0) {
    error_ = QStringLiteral("not a zip file");
    return;
  }
  // Entry count at offset 10 and central directory start at offset 16 of that record.
  const int entries = int(le(zip, end + 10, 2));
  qsizetype at = le(zip, end + 16, 4);
  for (int n = 0; n < entries; ++n) {
    if (at + 46 > zip.size() || le(zip, at, 4) != 0x02014b50) {
      error_ = QStringLiteral("broken central directory");
      return;
    }
    const quint32 method = le(zip, at + 10, 2);
    const quint32 crc = le(zip, at + 16, 4);
    const qsizetype packedSize = le(zip, at + 20, 4);
    const qsizetype size = le(zip, at + 24, 4);
    const int nameLength = int(le(zip, at + 28, 2));
    const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
    const qsizetype local = le(zip, at + 42, 4);
    // Skips the entry's name, extra field and comment to reach the next central directory entry.
    at += 46 + nameLength + le(zip, at + 30, 2) + le(zip, at + 32, 2);

    // The local header is 30 bytes plus its own name and extra lengths, which can differ from
    // those in the central directory.
    const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
    const QByteArray packed = zip.mid(data, packedSize);
    QByteArray content(size, Qt::Uninitialized);
    // Method 0 is stored as is, method 8 is deflated, and any other method fails.
    const bool ok = method == 0 ? (content = packed, packed.size() == size)
                  : method == 8 ? inflateRaw(packed, &content)
                                : false;
    // The CRC is checked over the unpacked bytes. The first bad entry stops the loop, and the
    // entries before it stay in parts_.
    if (!ok || crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(size)) != crc) {
      error_ = QStringLiteral("part %1 can't be read").arg(name);
      return;
    }
    parts_.insert(name, content);
  }
}

void XlsxReader::readWorkbook() {
  QHash<QString, QString> targets;
  QXmlStreamReader rels(part(QStringLiteral("xl/_rels/workbook.xml.rels")));
  while (!rels.atEnd())
    if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship") {
      const QString target = rels.attributes().value(QLatin1String("Target")).toString();
      targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                     target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target);
    }
  QXmlStreamReader xml(part(QStringLiteral("xl/workbook.xml")));
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"workbookView") {
      // Without activeTab, toInt gives 0, so the first sheet counts as active.
      activeTab_ = xml.attributes().value(QLatin1String("activeTab")).toInt();
    } else if (xml.name() == u"sheet") {
      sheetNames_ << xml.attributes().value(QLatin1String("name")).toString();
      for (const QXmlStreamAttribute& attribute : xml.attributes())
        if (attribute.name() == u"id") sheetParts_ << targets.value(attribute.value().toString());
    }
  }
}

void XlsxReader::readSharedStrings() {
  QXmlStreamReader xml(part(QStringLiteral("xl/sharedStrings.xml")));
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
      sharedStrings_ << readStringItem(xml);
}

void XlsxReader::readStyles() {
  QList<bool> boldFonts;
  QXmlStreamReader xml(part(QStringLiteral("xl/styles.xml")));
  QString section;
  while (!xml.atEnd()) {
    xml.readNext();
    // Clearing the section on these end tags keeps font and xf elements from other sections, such
    // as cellStyleXfs, out of the lists.
    if (xml.isEndElement() && (xml.name() == u"fonts" || xml.name() == u"cellXfs")) section.clear();
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    if (name == u"fonts" || name == u"cellXfs") {
      section = name.toString();
    } else if (section == u"fonts" && name == u"font") {
      boldFonts << false;
    } else if (section == u"fonts" && name == u"b") {
      const auto value = xml.attributes().value(QLatin1String("val"));
      // A bare <b/> counts as bold; only val="0" or val="false" turns it off.
      boldFonts.last() = value.isEmpty() || (value != u"0" && value != u"false");
    } else if (section == u"cellXfs" && name == u"xf") {
      // Index i of boldStyles_ is style i. A missing fontId means font 0, and an unknown font
      // index gives false.
      boldStyles_ << boldFonts.value(xml.attributes().value(QLatin1String("fontId")).toInt());
    }
  }
}

XlsxReader::Sheet XlsxReader::parseSheet(const QByteArray& content) const {
  Sheet sheet;
  bool selectionSeen = false;
  QXmlStreamReader xml(content);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    if (xml.name() == u"col") {
      // Every column from min to max inclusive gets the width.
      for (int c = attributes.value(QLatin1String("min")).toInt(); c <= attributes.value(QLatin1String("max")).toInt(); ++c)
        sheet.widths[c] = attributes.value(QLatin1String("width")).toDouble();
    } else if (xml.name() == u"pageSetup") {
      sheet.orientation = attributes.value(QLatin1String("orientation")).toString();
    } else if (xml.name() == u"selection" && !selectionSeen) {
      selectionSeen = true;
      if (attributes.hasAttribute(QLatin1String("activeCell")))
        sheet.selection = attributes.value(QLatin1String("activeCell")).toString();
    } else if (xml.name() == u"c") {
      const QString ref = attributes.value(QLatin1String("r")).toString();
      const QString type = attributes.value(QLatin1String("t")).toString();
      Cell cell;
      cell.style = attributes.value(QLatin1String("s")).toInt();
      // Walks the child elements of this c element and stops at its end tag.
      while (xml.readNextStartElement()) {
        if (xml.name() == u"is") {
          cell.text = readStringItem(xml);
        } else if (xml.name() == u"v") {
          const QString value = xml.readElementText();
          // "s" looks up a shared string by index, and "b" becomes TRUE or FALSE. Any other type
          // keeps the stored text with its _xHHHH_ escapes decoded.
          cell.text = type == u"s" ? sharedStrings_.value(value.toInt())
                      : type == u"b" ? (value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
                                     : decodeEscapes(value);
        } else {
          xml.skipCurrentElement();
        }
      }
      int row = 0, column = 0;
      // lastRow and lastColumn grow only for references that parse, but every cell is stored under
      // its raw reference.
      if (splitReference(ref, &row, &column)) {
        sheet.lastRow = std::max(sheet.lastRow, row);
        sheet.lastColumn = std::max(sheet.lastColumn, column);
      }
      sheet.cells.insert(ref, cell);
    }
  }
  return sheet;
}

const XlsxReader::Sheet& XlsxReader::sheet(const QString& name) const {
  auto found = sheets_.find(name);
  if (found == sheets_.end()) {
    const qsizetype index = sheetNames_.indexOf(name);
    // An unknown sheet name parses empty content, so it is cached as an empty sheet and its
    // accessors give empty or zero results.
    const QByteArray content = index < 0 ? QByteArray() : part(sheetParts_.value(index));
    found = sheets_.emplace(name, parseSheet(content)).first;
  }
  return found->second;
}

QStringList XlsxReader::sheetNames() const { return sheetNames_; }

// An activeTab beyond the sheet list gives an empty name.
QString XlsxReader::activeSheet() const { return sheetNames_.value(activeTab_); }

bool XlsxReader::hasCell(const QString& name, const QString& ref) const {
  return sheet(name).cells.contains(ref);
}

QString XlsxReader::cellText(const QString& name, const QString& ref) const {
  return sheet(name).cells.value(ref).text;
}

bool XlsxReader::isBold(const QString& name, const QString& ref) const {
  // A style number beyond the parsed cellXfs list reads as not bold.
  return boldStyles_.value(sheet(name).cells.value(ref).style);
}

int XlsxReader::lastRow(const QString& name) const { return sheet(name).lastRow; }

int XlsxReader::lastColumn(const QString& name) const { return sheet(name).lastColumn; }

QStringList XlsxReader::rowTexts(const QString& name, int row) const {
  QStringList texts;
  // Covers columns 1 to lastColumn, so with lastColumn 3 and row 2 it reads A2, B2 and C2; a
  // missing cell gives an empty string in its place.
  for (int column = 1; column <= lastColumn(name); ++column)
    texts << cellText(name, columnLetters(column) + QString::number(row));
  return texts;
}

double XlsxReader::columnWidth(const QString& name, int column) const {
  // 0 when no col element covers the column.
  return sheet(name).widths.value(column);
}

QString XlsxReader::orientation(const QString& name) const { return sheet(name).orientation; }

QString XlsxReader::selectedCell(const QString& name) const { return sheet(name).selection; }
