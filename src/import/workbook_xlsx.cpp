/*
 * Opens an xlsx package and streams its worksheets row by row. XlsxSource reads the package
 * relationships to find the workbook part, then that part's relationships for the shared strings,
 * styles and worksheets, along with the date1904 and fullCalcOnLoad flags. table() builds a new
 * XlsxSheet for each request, sharing the zip, and hands it to sheetTable. Each XlsxSheet walks
 * the <row> and <c> elements through an XmlStream and fills the RowBuilder from each cell's <v> or
 * inline string, choosing the handling by the cell's t attribute and s style. Shared strings are
 * read lazily as indices demand, and the number formats are loaded once from cellXfs.
 */
#include "import/workbook_xlsx.h"
#include "import/workbook_texts.h"

#include "import/workbook_format.h"
#include "import/workbook_rows.h"
#include "import/workbook_xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <charconv>
#include <vector>

namespace import::workbook {

namespace {

// Path for error messages, with the platform's own separators.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Overloads let the same call work on Qt's reader (small parts) and on XmlStream (sheets, shared
// strings); both compare the local name only.
bool named(const QXmlStreamReader& xml, QLatin1String name) { return xml.name() == name; }
bool named(const XmlStream& xml, QLatin1String name) { return xml.isNamed(name); }

// The folder of a part ("xl/workbook.xml" -> "xl").
QString folderOf(const QString& part) {
  // Empty for a part at the archive root; the root relationships then live in "_rels/.rels".
  const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : part.left(slash);
}

// One relationship entry: its type URI, compared by suffix, and its target resolved against the
// owning part's folder.
struct Relationship {
  QString type;
  QString target;  // the part, from the archive's root
};

// The relationships of a part, by id, read from its _rels/NAME.rels (none when it has none).
QHash<QString, Relationship> relationships(const ZipArchive& zip, const QString& part) {
  // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the root (empty part) gives
  // "_rels/.rels".
  const QString folder = folderOf(part);
  const QString rels = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) +
                       QStringLiteral("_rels/") + part.mid(folder.isEmpty() ? 0 : folder.size() + 1) +
                       QStringLiteral(".rels");
  QHash<QString, Relationship> found;
  // A part with no .rels file has no relationships, which is not an error. Reading stops quietly
  // at the first XML error and keeps what was read so far.
  if (!zip.has(rels)) return found;
  QXmlStreamReader xml(zip.read(rels));
  while (!xml.atEnd() && !xml.hasError()) {
    xml.readNext();
    if (!xml.isStartElement() || !named(xml, QLatin1String("Relationship"))) continue;
    // External targets (links, URLs) are not parts of the archive, so they are left out.
    if (attribute(xml, QLatin1String("TargetMode")) == QLatin1String("External")) continue;
    QString target = attribute(xml, QLatin1String("Target"));
    // Absolute targets are taken from the root; relative ones are joined to the folder and
    // cleaned, so "../sharedStrings.xml" from "xl/worksheets" becomes "xl/sharedStrings.xml".
    target = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                 : QDir::cleanPath(folder + QLatin1Char('/') + target);
    // With an empty folder the join gives "/xl/workbook.xml"; this strips that slash so every
    // target is root-relative.
    if (target.startsWith(QLatin1Char('/'))) target = target.mid(1);
    found.insert(attribute(xml, QLatin1String("Id")),
                 Relationship{attribute(xml, QLatin1String("Type")), target});
  }
  return found;
}

// The first relationship whose type ends with typeEnd, in hash order, so with several of one type
// the choice is not fixed. Empty when none matches.
QString targetOfType(const QHash<QString, Relationship>& rels, QLatin1String typeEnd) {
  for (const Relationship& rel : rels)
    if (rel.type.endsWith(typeEnd)) return rel.target;
  return QString();
}

// A shared string or an inline one: its text, or the runs of rich text joined; phonetic runs
// (rPh) are a reading aid, not the text.
QString readStringItem(XmlStream& stream) {
  QString text;
  // Entered just after the item's start tag at depth 1. Skipped and <t> elements consume their own
  // end tags, so only other elements change the depth, and the loop ends at the item's own end.
  for (int depth = 1; depth > 0 && stream.next();) {
    const XmlStream& xml = stream;
    if (xml.isStartElement()) {
      if (named(xml, QLatin1String("rPh")) || named(xml, QLatin1String("phoneticPr")))
        stream.skipElement();
      else if (named(xml, QLatin1String("t")))
        text += stream.elementText();
      else
        ++depth;
    } else if (xml.isEndElement()) {
      --depth;
    }
  }
  return decodeEscapes(text);
}

// The shared strings, read as far as the cells read so far need them (a sheet refers to them
// mostly in the order they stand), kept in one block of text.
class SharedStrings {
 public:
  // A missing or unnamed part leaves stream_ null, so every get() fails and shared-string cells
  // report a problem.
  SharedStrings(std::shared_ptr<ZipArchive> zip, const QString& part) {
    if (!part.isEmpty() && zip->has(part)) stream_ = std::make_unique<XmlStream>(zip, part);
  }

  // Reads items on demand up to index. Strings "ab","c" give pool "abc" and ends [2,3]; index 1
  // gives start 2, size 1, "c". A negative index reads nothing.
  bool get(qint64 index, QString* text) {
    // Stops once the index is reached or the part is exhausted; readOne() then drops the stream,
    // so later calls never read again.
    while (qint64(ends_.size()) <= index && stream_ && readOne()) {}
    if (index < 0 || index >= qint64(ends_.size())) return false;
    // ends_ holds cumulative end offsets, so the start of an item is the end of the one before it.
    const qsizetype start = index == 0 ? 0 : ends_[size_t(index - 1)];
    const qsizetype size = ends_[size_t(index)] - start;
    text->resize(size);
    std::copy_n(pool_.constData() + start, size, text->data());
    return true;
  }

 private:
  // Skips everything up to the next <si>; readStringItem consumes that item to its end tag.
  bool readOne() {
    while (stream_->next()) {
      if ((*stream_).isStartElement() && named((*stream_), QLatin1String("si"))) {
        pool_ += readStringItem(*stream_);
        ends_.push_back(pool_.size());
        return true;
      }
    }
    stream_.reset();
    return false;
  }

  // Null once the part has been read to its end.
  std::unique_ptr<XmlStream> stream_;
  // All strings joined in one buffer, which avoids one allocation per string; ends_ marks where
  // each one ends.
  QString pool_;
  std::vector<qsizetype> ends_;
};

// The number format of each cell style (cellXfs), by the style's number.
std::vector<NumberFormat> cellFormats(const ZipArchive& zip, const QString& part) {
  // One entry per <xf> in cellXfs, in document order, so a cell's s value indexes it directly.
  std::vector<NumberFormat> formats;
  if (part.isEmpty() || !zip.has(part)) return formats;
  // Custom codes by numFmtId. They are collected before cellXfs because <numFmts> comes first in
  // the styles part; an id without a custom code falls back to the built-in table.
  QHash<int, QString> codes;
  bool inCellXfs = false;
  QXmlStreamReader xml(zip.read(part));
  while (!xml.atEnd() && !xml.hasError()) {
    xml.readNext();
    // The <xf> elements of cellStyleXfs are left out, since only those inside cellXfs give cell
    // styles.
    if (xml.isEndElement() && named(xml, QLatin1String("cellXfs"))) inCellXfs = false;
    if (!xml.isStartElement()) continue;
    if (named(xml, QLatin1String("numFmt"))) {
      codes.insert(attribute(xml, QLatin1String("numFmtId")).toInt(),
                   attribute(xml, QLatin1String("formatCode")));
    } else if (named(xml, QLatin1String("cellXfs"))) {
      inCellXfs = true;
    } else if (inCellXfs && named(xml, QLatin1String("xf"))) {
      const int id = attribute(xml, QLatin1String("numFmtId")).toInt();
      formats.push_back(codes.contains(id) ? NumberFormat::fromCode(codes.value(id))
                                           : NumberFormat::builtIn(id));
    }
  }
  return formats;
}

// "BC12" -> 54 (columns from 0); -1 when the reference holds no column.
int columnOf(QLatin1String reference) {
  // Reads the leading letters as base 26 with A=1: "BC12" gives 2*26+3 = 55, returned as 54. Case
  // does not matter.
  int column = 0, letters = 0;
  for (char c : reference) {
    const char upper = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    if (upper < 'A' || upper > 'Z') break;
    column = column * 26 + (upper - 'A' + 1);
    ++letters;
  }
  // More than three letters goes past the last column ("XFD" = 16383), so it counts as no column.
  return letters == 0 || letters > 3 ? -1 : column - 1;
}

// The number <v> holds, as Excel writes it ("0.1", "1.5E-7"): false when it is none.
bool numberOf(QByteArrayView raw, double* number) {
  // std::from_chars rejects a leading '+' and surrounding blanks, so both are removed first.
  raw = raw.trimmed();
  if (raw.startsWith('+')) raw = raw.sliced(1);
  // Only a parse that takes the whole text counts, so "12abc" is rejected. from_chars also does
  // not depend on the locale.
  const auto result = std::from_chars(raw.data(), raw.data() + raw.size(), *number);
  return result.ec == std::errc() && result.ptr == raw.data() + raw.size();
}

// What a cell's t attribute says it holds.
enum class CellType { Number, Shared, Inline, Formula, Boolean, Error, Date };

// An empty or unknown t reads as a number, which is the default when t is absent.
CellType typeOf(QLatin1String t) {
  if (t.isEmpty() || XmlStream::same(t, QLatin1String("n"))) return CellType::Number;
  if (XmlStream::same(t, QLatin1String("s"))) return CellType::Shared;
  if (XmlStream::same(t, QLatin1String("inlineStr"))) return CellType::Inline;
  if (XmlStream::same(t, QLatin1String("str"))) return CellType::Formula;
  if (XmlStream::same(t, QLatin1String("b"))) return CellType::Boolean;
  if (XmlStream::same(t, QLatin1String("e"))) return CellType::Error;
  if (XmlStream::same(t, QLatin1String("d"))) return CellType::Date;
  return CellType::Number;
}

// Reads one worksheet part. readRow must be called repeatedly, and each call consumes one <row> to
// its end tag before returning.
class XlsxSheet : public SheetReader {
 public:
  XlsxSheet(std::shared_ptr<ZipArchive> zip, const QString& part, const QString& strings,
            const QString& styles, bool date1904, bool recalculated)
      : sheet_(zip, part), strings_(zip, strings), formats_(cellFormats(*zip, styles)),
        date1904_(date1904), recalculated_(recalculated) {}

  // Share of the sheet part read so far; the shared strings and styles are not counted.
  double progress() const override { return sheet_.progress(); }

  // Returns false at </sheetData> or at the end of the part, so elements after the data are never
  // read.
  bool readRow(RowBuilder* row) override {
    while (sheet_.next()) {
      const XmlStream& xml = sheet_;
      if (xml.isEndElement() && named(xml, QLatin1String("sheetData"))) return false;
      if (!xml.isStartElement() || !named(xml, QLatin1String("row"))) continue;
      const QString r = xml.attributes().value(QLatin1String("r"));
      // A row without r follows the builder's current number, so rows written without references
      // count up by one.
      row->start(r.isEmpty() ? row->number() + 1 : r.toLongLong());
      readCells(row);
      return true;
    }
    return false;
  }

 private:
  // Each <c> is consumed to its end by readCell, and other children by skipElement, so the first
  // bare end tag seen here is </row>.
  void readCells(RowBuilder* row) {
    int next = 0;
    while (sheet_.next()) {
      const XmlStream& xml = sheet_;
      if (xml.isEndElement()) return;  // </row>
      if (!xml.isStartElement()) continue;
      if (!named(xml, QLatin1String("c"))) {
        sheet_.skipElement();
        continue;
      }
      const XmlAttributes attributes = xml.attributes();
      const QLatin1String reference = attributes.raw(QLatin1String("r"));
      // A cell without r takes the column after the previous cell: three such cells fill columns
      // 0, 1, 2. A bad reference gives -1, and the following cell without r then lands in column
      // 0.
      const int column = reference.isEmpty() ? next : columnOf(reference);
      next = column + 1;
      const CellType type = typeOf(attributes.raw(QLatin1String("t")));
      const QLatin1String style = attributes.raw(QLatin1String("s"));
      int styleNumber = 0;
      // A missing or non-numeric s leaves the style at 0.
      std::from_chars(style.data(), style.data() + style.size(), styleNumber);
      // With no column the cell is still read to its end so the stream stays in step, but its
      // value is dropped.
      readCell(type, styleNumber, column < 0 ? nullptr : row->cell(column));
    }
  }

  // Reads the cell's children (<v>, <is>, <f>) up to </c>, then decides the value by type. A null
  // value means read and discard.
  void readCell(CellType type, int style, Value* value) {
    bool hasValue = false, hasFormula = false, hasInline = false;
    QString inlineText;
    // Starts after <c> at depth 1. The child readers consume their own end tags, so only </c>
    // brings the depth to 0.
    for (int depth = 1; depth > 0 && sheet_.next();) {
      const XmlStream& xml = sheet_;
      if (xml.isEndElement()) {
        --depth;
      } else if (xml.isStartElement()) {
        if (named(xml, QLatin1String("v"))) {
          sheet_.elementBytes(&raw_);
          hasValue = true;
        } else if (named(xml, QLatin1String("is"))) {
          inlineText = readStringItem(sheet_);
          hasInline = true;
        } else {
          hasFormula = hasFormula || named(xml, QLatin1String("f"));
          sheet_.skipElement();
        }
      }
    }
    // All children have been consumed, so the caller can carry on with the next cell.
    if (!value) return;
    if (type == CellType::Inline) {
      if (hasInline) setText(value, inlineText);
      return;
    }
    // A formula's stored <v> is used only when present and when the workbook does not ask for a
    // full recalculation on load.
    if (hasFormula && (!hasValue || recalculated_)) {
      // A writer that does not work formulas out (libxlsxwriter) stores 0 or nothing as their
      // results and asks for them to be worked out when the workbook opens.
      setProblem(value, hasValue ? Workbook::tr("the cell holds a formula whose result the "
                                                  "workbook says must be worked out again")
                                 : formulaWithoutResult());
      return;
    }
    if (!hasValue) return;
    switch (type) {
      case CellType::Shared: {
        // Stays -1 when <v> is not a number, so get() fails and the cell reports missing shared
        // text.
        qint64 index = -1;
        const QByteArrayView raw = QByteArrayView(raw_).trimmed();
        std::from_chars(raw.data(), raw.data() + raw.size(), index);
        value->null = false;
        // null is cleared first, so a missing string still leaves a non-null cell carrying the
        // problem.
        if (!strings_.get(index, &value->text))
          setProblem(value, Workbook::tr("the cell refers to shared text the file does not hold"));
        break;
      }
      case CellType::Formula: {
        // The result of a str formula is raw <v> bytes, so it is checked as UTF-8 here before the
        // _xHHHH_ escapes are decoded.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        const QString text = utf8(raw_);
        if (utf8.hasError())
          setProblem(value, Workbook::tr("the cell holds bytes that are not UTF-8"));
        else
          setText(value, decodeEscapes(text));
        break;
      }
      case CellType::Boolean: {
        const QByteArrayView raw = QByteArrayView(raw_).trimmed();
        // "1" and "true" become "1"; anything else becomes "0".
        setText(value, raw == "1" || raw == "true" ? QStringLiteral("1") : QStringLiteral("0"));
        break;
      }
      case CellType::Error: setProblem(value, errorCell(QString::fromUtf8(raw_))); break;
      // An ISO date-time stored as text; the T separator is replaced by a space.
      case CellType::Date: setText(value, QString::fromUtf8(raw_).replace(QLatin1Char('T'), QLatin1Char(' '))); break;
      default: {
        double number = 0;
        if (!numberOf(raw_, &number)) {
          setProblem(value, Workbook::tr("the cell holds \"%1\", which is no number").arg(QString::fromUtf8(raw_)));
          break;
        }
        // A style outside cellXfs falls back to a default NumberFormat instead of indexing past
        // the end.
        setNumber(number, style >= 0 && size_t(style) < formats_.size() ? formats_[size_t(style)] : NumberFormat(),
                  date1904_, value);
      }
    }
  }

  // Reused for every cell so its storage is not reallocated for each <v>.
  QByteArray raw_;  // the current cell's <v>
  XmlStream sheet_;
  SharedStrings strings_;
  std::vector<NumberFormat> formats_;
  bool date1904_;
  bool recalculated_;
};

// Parses the package structure once at open; sheet parts are opened only when table() asks for
// them.
class XlsxSource : public Source {
 public:
  // The archive is shared, so every XlsxSheet created later keeps it open.
  explicit XlsxSource(const QString& path) : zip_(std::make_shared<ZipArchive>(path)) {
    // The root relationships name the main document; its type URI ends in "/officeDocument".
    workbook_ = targetOfType(relationships(*zip_, QString()), QLatin1String("/officeDocument"));
    if (workbook_.isEmpty() || !zip_->has(workbook_))
      throw Error(Workbook::tr("\"%1\" is no Excel workbook: it holds no workbook part.")
                      .arg(shown(path)));
    // Resolved against the workbook's folder, so targets come back root-relative, such as
    // "xl/worksheets/sheet1.xml".
    const auto rels = relationships(*zip_, workbook_);
    strings_ = targetOfType(rels, QLatin1String("/sharedStrings"));
    styles_ = targetOfType(rels, QLatin1String("/styles"));
    QXmlStreamReader xml(zip_->read(workbook_));
    while (!xml.atEnd() && !xml.hasError()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (named(xml, QLatin1String("workbookPr"))) {
        const QString date1904 = attribute(xml, QLatin1String("date1904"));
        date1904_ = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
      } else if (named(xml, QLatin1String("calcPr"))) {
        const QString full = attribute(xml, QLatin1String("fullCalcOnLoad"));
        recalculated_ = full == QLatin1String("1") || full == QLatin1String("true");
      } else if (named(xml, QLatin1String("sheet"))) {
        // A sheet whose id is missing from rels gets an empty Relationship, whose type fails the
        // check and is skipped.
        const Relationship rel = rels.value(attribute(xml, QLatin1String("id")));
        if (rel.type.endsWith(QLatin1String("/worksheet")))  // not a chart sheet
          sheets_.append({attribute(xml, QLatin1String("name")), rel.target});
      }
    }
    // Unlike the relationships and styles, a damaged workbook part is an error, because the sheet
    // list would be incomplete.
    if (xml.hasError())
      throw Error(Workbook::tr("\"%1\" cannot be read: its workbook part is damaged (%2).")
                      .arg(shown(path), xml.errorString()));
  }

  QString kind() const override { return QStringLiteral("Excel workbook"); }

  QStringList tableNames() const override {
    QStringList names;
    for (const auto& sheet : sheets_) names << sheet.first;
    return names;
  }

  // Sheet names are compared exactly, and the first sheet with that name wins.
  std::unique_ptr<Table> table(const QString& name) override {
    for (const auto& sheet : sheets_)
      if (sheet.first == name)
        return sheetTable(std::make_unique<XlsxSheet>(zip_, sheet.second, strings_, styles_,
                                                      date1904_, recalculated_));
    throw Error(Workbook::tr("\"%1\" holds no sheet \"%2\".").arg(shown(zip_->path()), name));
  }

 private:
  std::shared_ptr<ZipArchive> zip_;
  QString workbook_, strings_, styles_;
  bool date1904_ = false;
  // Set from calcPr fullCalcOnLoad; readCell then reports formula cells instead of using their
  // cached results.
  bool recalculated_ = false;  // the stored results of formulas are not to be trusted
  QList<QPair<QString, QString>> sheets_;  // name, part
};

}  // namespace

// Each _xHHHH_ with four hex digits becomes that UTF-16 unit: "a_x005F_b" gives "a_b". Text
// without "_x" is returned unchanged.
QString decodeEscapes(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Needs all seven characters: '_', 'x', four digits and a closing '_'.
    if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x') &&
        text.at(i + 6) == QLatin1Char('_')) {
      bool ok = false;
      // Non-hex digits leave ok false, and the '_' is then copied as written.
      const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
      if (ok) {
        out += QChar(char16_t(code));
        i += 6;
        continue;
      }
    }
    out += text.at(i);
  }
  return out;
}

// May throw Error from the XlsxSource constructor when the file is not a workbook.
std::unique_ptr<Source> openXlsx(const QString& path) { return std::make_unique<XlsxSource>(path); }

}  // namespace import::workbook
