/*
 * Opens an OpenDocument spreadsheet's zip, lists its sheets and streams one sheet's rows out of
 * content.xml into RowBuilder values. OdsSource checks that content.xml exists and takes the sheet
 * names from settings.xml, or else from content.xml. Its table() builds an OdsSheet, which reads
 * the styles of styles.xml and of content.xml into Styles, stops on the named table:table, and
 * then gives one row per readRow call to SheetTable. Each row expands repeated cells and rows and
 * falls back from a cell's own style to the row's or the column's default style. It turns each
 * cell into text, a number shown as its data style says, or a problem.
 */
#include "import/workbook_ods.h"
#include "import/workbook_texts.h"

#include "import/workbook_ods_styles.h"
#include "import/workbook_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace import::workbook {

namespace {

using namespace ods;

// Paths in error texts are shown with the platform's separators.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The largest count of repeated cells written out: a row or a cell repeated to the sheet's edge
// holds nothing but its style.
constexpr qint64 kMostColumns = 16384;

// Only these four XML blanks collapse; any other character, a no-break space among them, is kept
// as text.
bool isSpace(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
         c == QLatin1Char('\r');
}

// One paragraph's text. Blanks in the XML collapse to one space and vanish at the paragraph's
// start and end; text:s, text:tab and text:line-break are the blanks the text holds.
void readParagraph(XmlStream* stream, QString* out) {
  const XmlStream& xml = (*stream);
  // started turns true with the first character put, so blanks before it owe no space; the owed
  // space is written only when a later character comes, so trailing blanks vanish: "  a \n b  "
  // gives "a b".
  bool started = false, pendingSpace = false;
  // Each put first writes the space owed by earlier blanks, so a text:s after a blank adds to it:
  // "a <text:s/>b" gives "a  b"; even times 0 writes that owed space.
  auto put = [&](QChar c, int times = 1) {
    if (pendingSpace) *out += QLatin1Char(' ');
    pendingSpace = false;
    started = true;
    for (int i = 0; i < times; ++i) *out += c;
  };
  // depth counts open elements, the paragraph's own as 1; the loop stops on the paragraph's end
  // tag or at the stream's end.
  for (int depth = 1; depth > 0 && stream->next();) {
    if (xml.isEndElement()) {
      --depth;
    } else if (xml.isCharacters()) {
      const QString text = xml.text();
      for (QChar c : text) {
        if (isSpace(c))
          pendingSpace = started;
        else
          put(c);
      }
    } else if (xml.isStartElement()) {
      if (is(xml, kText, QLatin1String("s"))) {
        const QString count = xml.attributes().value(kText, QLatin1String("c"));
        // A missing text:c means one space; the count is kept between 0 and 65536, which bounds
        // what one element can add.
        put(QLatin1Char(' '), count.isEmpty() ? 1 : qBound(0, count.toInt(), 1 << 16));
        // skipElement reads through the element's end tag, so depth needs no change.
        stream->skipElement();
      } else if (is(xml, kText, QLatin1String("tab"))) {
        put(QLatin1Char('\t'));
        stream->skipElement();
      } else if (is(xml, kText, QLatin1String("line-break"))) {
        put(QLatin1Char('\n'));
        stream->skipElement();
      } else if (xml.namespaceUri() == kDraw || is(xml, kOffice, QLatin1String("annotation")) ||
                 is(xml, kText, QLatin1String("note")) ||
                 is(xml, kText, QLatin1String("ruby-text"))) {
        stream->skipElement();
      } else {
        ++depth;  // spans, links and the like: their text is the paragraph's
      }
    }
  }
}

// Every paragraph of a cell, joined by line breaks; comments (office:annotation) and drawings
// are no part of the value.
QString readCellText(XmlStream* stream, bool* hasText) {
  const XmlStream& xml = (*stream);
  QString text;
  for (int depth = 1; depth > 0 && stream->next();) {
    if (xml.isEndElement()) {
      --depth;
    } else if (xml.isStartElement()) {
      if (is(xml, kText, QLatin1String("p")) || is(xml, kText, QLatin1String("h"))) {
        // hasText turns true on any paragraph, even an empty <text:p/>, so such a cell is empty
        // text rather than Null; each later paragraph gets a line break first: paragraphs "a" and
        // "b" give "a\nb".
        if (*hasText) text += QLatin1Char('\n');
        *hasText = true;
        readParagraph(stream, &text);
      } else if (is(xml, kText, QLatin1String("list")) || is(xml, kText, QLatin1String("list-item")) ||
                 is(xml, kText, QLatin1String("section"))) {
        // Lists and sections are entered, so their paragraphs count as the cell's own.
        ++depth;
      } else {
        // Anything else in a cell, such as office:annotation or a draw:frame, is skipped with all
        // it holds.
        stream->skipElement();
      }
    }
  }
  return text;
}

// "PT36H05M00.5S" -> "36:05:00.5": a duration (hours may pass 24); empty when it is none.
QString durationText(const QString& value) {
  // Captures: 1 sign, 2 days, 3 hours, 4 minutes, 5 whole seconds, 6 their fraction; years and
  // months have no place, so "P1M" does not match and gives empty text.
  static const QRegularExpression duration(QStringLiteral(
      "^(-)?P(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:[.,](\\d+))?S)?)?$"));
  const QRegularExpressionMatch match = duration.match(value);
  if (!match.hasMatch()) return QString();
  // Days become hours: "P1DT2H30M" gives 26 hours and "26:30:00"; an absent part captures empty,
  // which toLongLong reads as 0.
  const qint64 hours = match.captured(2).toLongLong() * 24 + match.captured(3).toLongLong();
  // Pads to at least two digits and keeps wider numbers, so 100 hours stays "100".
  auto two = [](qint64 n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
  QString text = match.captured(1) + two(hours) + QLatin1Char(':') +
                 two(match.captured(4).toLongLong()) + QLatin1Char(':') +
                 two(match.captured(5).toLongLong());
  QString fraction = match.captured(6);
  while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
  return text;
}

// "2024-02-29T13:30:00.500" -> "2024-02-29 13:30:00.5"; midnight is left out unless the style
// shows the time.
QString dateValueText(const QString& value, const NumberFormat& format) {
  const qsizetype t = value.indexOf(QLatin1Char('T'));
  // A value with no time part, such as "2024-02-29", is given unchanged.
  if (t < 0) return value;
  QString time = value.mid(t + 1);
  // Only a fraction is trimmed: "13:30:00.000" becomes "13:30:00", "13:30:00.250" becomes
  // "13:30:00.25".
  if (time.contains(QLatin1Char('.'))) {
    while (time.endsWith(QLatin1Char('0'))) time.chop(1);
    if (time.endsWith(QLatin1Char('.'))) time.chop(1);
  }
  // Under a style that shows no time (or no data style at all), "2024-02-29T00:00:00" gives
  // "2024-02-29"; a style showing time keeps " 00:00:00".
  if (time == QLatin1String("00:00:00") && !format.time) return value.left(t);
  return value.left(t) + QLatin1Char(' ') + time;
}

// Reads one table:table of content.xml through its own stream; between calls content_ stays inside
// that table, so rows can only be read in order.
class OdsSheet : public SheetReader {
 public:
  OdsSheet(std::shared_ptr<ZipArchive> zip, const QString& name) : content_(zip, QStringLiteral("content.xml")) {
    // styles.xml is read before content.xml's automatic styles, so a later style with the same
    // name replaces the earlier one in Styles.
    if (zip->has(QStringLiteral("styles.xml"))) {
      XmlStream styles(zip, QStringLiteral("styles.xml"));
      while (styles.next())
        if (styles.isStartElement() && isStyleContainer(styles)) readStyles(&styles);
    }
    // Reads up to the start tag of the named table, taking in the style containers passed on the
    // way; readRow goes on from just past that tag.
    while (content_.next()) {
      const XmlStream& xml = content_;
      if (!xml.isStartElement()) continue;
      if (isStyleContainer(xml)) readStyles(&content_);
      if (is(xml, kTable, QLatin1String("table")) &&
          xml.attributes().value(kTable, QLatin1String("name")) == name)
        return;
    }
    // Reached when content.xml ends without a table of that name, for instance when settings.xml
    // named one that content.xml lacks.
    throw Error(Workbook::tr("\"%1\" holds no sheet \"%2\".").arg(shown(zip->path()), name));
  }

  double progress() const override { return content_.progress(); }

  bool readRow(RowBuilder* row) override {
    if (repeats_ > 0) {  // the last row again, as its repeat count says
      --repeats_;
      row->start(nextRow_++);
      // start() has reset every value to Null, so only stored cells holding a value or a problem
      // are copied back.
      for (qsizetype i = 0; i < repeated_.size(); ++i)
        if (!repeated_.at(i).null || !repeated_.at(i).problem.isEmpty())
          *row->cell(int(i)) = repeated_.at(i);
      return true;
    }
    while (content_.next()) {
      const XmlStream& xml = content_;
      // Stops on this table's end tag, so no row of a later sheet is read.
      if (xml.isEndElement() && is(xml, kTable, QLatin1String("table"))) return false;
      if (!xml.isStartElement()) continue;
      if (is(xml, kTable, QLatin1String("table-row"))) {
        readCells(row);
        return true;
      }
      // Column definitions set the default cell styles; table elements whose names end in -rows,
      // -columns or -group are entered rather than skipped, so the rows and columns they wrap come
      // up as later tokens.
      if (is(xml, kTable, QLatin1String("table-column"))) {
        takeColumn();
      } else if (xml.namespaceUri() != kTable ||
                 !(xml.name().endsWith(QLatin1String("-rows")) || xml.name().endsWith(QLatin1String("-columns")) ||
                   xml.name().endsWith(QLatin1String("-group")))) {
        content_.skipElement();  // shapes, forms, named ranges: no rows of the sheet
      }
    }
    return false;
  }

 private:
  // The styles in office:styles or office:automatic-styles, whose start was the last token.
  void readStyles(XmlStream* stream) {
    // take reads each child through its end tag, so depth only falls on the container's own end
    // tag.
    for (int depth = 1; depth > 0 && stream->next();) {
      if ((*stream).isEndElement()) --depth;
      if ((*stream).isStartElement()) styles_.take(stream);
    }
  }

  static bool isStyleContainer(const XmlStream& xml) {
    return is(xml, kOffice, QLatin1String("styles")) || is(xml, kOffice, QLatin1String("automatic-styles"));
  }

  void takeColumn() {
    const XmlAttributes attributes = content_.attributes();
    // A missing, zero or unreadable repeat count counts as one column.
    const qint64 count = qMax<qint64>(1, attributes.value(kTable, QLatin1String("number-columns-repeated")).toLongLong());
    columns_ += count;
    // Each entry holds the column just past its run: runs of 3 and then 1 give (3, A) and (4, B).
    columnStyles_.append({columns_, attributes.value(kTable, QLatin1String("default-cell-style-name"))});
    content_.skipElement();
  }

  QString columnStyle(qint64 column) const {
    // Takes the first run that ends after the column: with (3, A) and (4, B), column 2 gets A and
    // column 3 gets B; a column right of every run gets an empty style.
    for (const auto& range : columnStyles_)
      if (column < range.first) return range.second;
    return QString();
  }

  void readCells(RowBuilder* row) {
    const XmlAttributes rowAttributes = content_.attributes();
    // Like the column count, a missing or zero row repeat means one row.
    const qint64 rows = qMax<qint64>(1, rowAttributes.value(kTable, QLatin1String("number-rows-repeated")).toLongLong());
    const QString rowStyle = rowAttributes.value(kTable, QLatin1String("default-cell-style-name"));
    // The row takes its number before its cells are read; nextRow_ then points at the row after
    // it.
    row->start(nextRow_);
    nextRow_ += 1;
    qint64 column = 0;
    while (content_.next()) {
      const XmlStream& xml = content_;
      // readCell reads each cell through its end tag and any other child is skipped, so the first
      // end tag met is the row's own.
      if (xml.isEndElement()) break;  // </table:table-row>
      if (!xml.isStartElement()) continue;
      // Covered cells of a merged range are read like any other, so a value stored in one is kept.
      const bool covered = is(xml, kTable, QLatin1String("covered-table-cell"));
      if (!covered && !is(xml, kTable, QLatin1String("table-cell"))) {
        content_.skipElement();
        continue;
      }
      Cell cell = cellOf(xml.attributes());
      // A cell with no style of its own takes the row's default cell style, else the default of
      // the column it starts in.
      if (cell.style.isEmpty()) cell.style = rowStyle.isEmpty() ? columnStyle(column) : rowStyle;
      const qint64 count = cell.repeated;
      Value value;
      value.null = true;
      readCell(cell, &value);
      // Null cells are never written, so empty cells repeated to the sheet's edge cost nothing; a
      // value repeated fills each column up to kMostColumns: at column 2 with 3 repeats it fills
      // 2, 3 and 4.
      if ((!value.null || !value.problem.isEmpty()) && column < kMostColumns)
        for (qint64 i = 0; i < count && column + i < kMostColumns; ++i) *row->cell(int(column + i)) = value;
      column += count;
    }
    // A repeated row holding a value is stored and given rows - 1 more times by readRow; an empty
    // one is given once and only its numbering moves on: repeated 1000 times at row 5, the next
    // row is 1005.
    if (rows > 1 && !row->empty()) {
      repeats_ = rows - 1;
      repeated_ = row->values();
    } else {
      nextRow_ += rows - 1;
    }
  }

  // What the cell's attributes say, taken before its text is read on.
  struct Cell {
    QString type, value, dateValue, timeValue, booleanValue, stringValue, style;
    bool error = false, formula = false, hasStringValue = false;
    qint64 repeated = 1;
  };

  // One pass over the attributes picks out the office: value attributes, table:style-name,
  // table:formula, the column repeat, and calcext:value-type, whose value "error" marks an error
  // cell.
  static Cell cellOf(const XmlAttributes& attributes) {
    Cell cell;
    auto named = [](QLatin1String name, const char* wanted) { return XmlStream::same(name, QLatin1String(wanted)); };
    for (int i = 0; i < attributes.size(); ++i) {
      const QLatin1String space = attributes.namespaceUri(i), name = attributes.localName(i);
      if (XmlStream::same(space, kOffice)) {
        if (named(name, "value-type")) cell.type = attributes.value(i);
        else if (named(name, "value")) cell.value = attributes.value(i);
        else if (named(name, "date-value")) cell.dateValue = attributes.value(i);
        else if (named(name, "time-value")) cell.timeValue = attributes.value(i);
        else if (named(name, "boolean-value")) cell.booleanValue = attributes.value(i);
        else if (named(name, "string-value")) {
          cell.stringValue = attributes.value(i);
          // The flag tells an empty office:string-value from none, so an empty string value still
          // wins over the cell's paragraphs.
          cell.hasStringValue = true;
        }
      } else if (XmlStream::same(space, kTable)) {
        if (named(name, "style-name")) cell.style = attributes.value(i);
        else if (named(name, "formula")) cell.formula = true;
        else if (named(name, "number-columns-repeated")) cell.repeated = qMax<qint64>(1, attributes.value(i).toLongLong());
      } else if (XmlStream::same(space, kCalcext) && named(name, "value-type")) {
        cell.error = attributes.value(i) == QLatin1String("error");
      }
    }
    return cell;
  }

  void readCell(const Cell& cell, Value* value) {
    bool hasText = false;
    // The text is read in every case, which also moves the stream past the cell's end tag as
    // readCells needs.
    const QString text = readCellText(&content_, &hasText);
    const QString& type = cell.type;
    // Checked before office:value-type; the cell's shown text, such as "#DIV/0!", becomes the
    // problem's text.
    if (cell.error) {
      setProblem(value, errorCell(text));
    } else if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
               type == QLatin1String("currency")) {
      bool ok = false;
      const double number = cell.value.toDouble(&ok);
      if (!ok) return setProblem(value, Workbook::tr("the number cannot be read"));
      NumberFormat format = styles_.format(cell.style);
      // A percentage cell is shown as a percentage whatever its style, and a number under a date
      // or time style is written in the General format.
      if (type == QLatin1String("percentage")) format.kind = NumberFormat::Percent;
      if (format.kind == NumberFormat::DateTime) format = NumberFormat();
      setNumber(number, format, false, value);
    } else if (type == QLatin1String("date")) {
      setText(value, dateValueText(cell.dateValue, styles_.format(cell.style)));
    } else if (type == QLatin1String("time")) {
      const QString time = durationText(cell.timeValue);
      if (time.isEmpty()) return setProblem(value, Workbook::tr("the time cannot be read"));
      setText(value, time);
    } else if (type == QLatin1String("boolean")) {
      const QString& truth = cell.booleanValue;
      // Only "true" and "1" give "1"; any other value, an empty one too, gives "0".
      setText(value, truth == QLatin1String("true") || truth == QLatin1String("1") ? QStringLiteral("1")
                                                                                  : QStringLiteral("0"));
    } else if (cell.hasStringValue) {
      setText(value, cell.stringValue);
    } else if (hasText) {
      setText(value, text);
    } else if (cell.formula && type.isEmpty()) {
      setProblem(value, formulaWithoutResult());
    }
  }

  XmlStream content_;
  Styles styles_;
  qint64 columns_ = 0;
  QList<QPair<qint64, QString>> columnStyles_;  // up to which column, the default cell style
  qint64 nextRow_ = 1;
  // Rows still to be given from repeated_, which is a copy of the stored row's values.
  qint64 repeats_ = 0;
  QList<Value> repeated_;
};

// The sheets' names: from settings.xml, where LibreOffice lists them in their order, so that a
// large file need not be read through to name them; else from content.xml.
QStringList sheetNames(const std::shared_ptr<ZipArchive>& zip) {
  QStringList names;
  if (zip->has(QStringLiteral("settings.xml"))) {
    XmlStream settings(zip, QStringLiteral("settings.xml"));
    while (settings.next()) {
      const XmlStream& xml = settings;
      if (!xml.isStartElement() || !is(xml, kConfig, QLatin1String("config-item-map-named")) ||
          xml.attributes().value(kConfig, QLatin1String("name")) != QLatin1String("Tables"))
        continue;
      // Each entry of the Tables map is skipped after its name is taken, so the loop ends on the
      // map's end tag.
      for (int depth = 1; depth > 0 && settings.next();) {
        if (xml.isEndElement()) --depth;
        if (!xml.isStartElement()) continue;
        if (depth == 1 && is(xml, kConfig, QLatin1String("config-item-map-entry")))
          names << xml.attributes().value(kConfig, QLatin1String("name"));
        settings.skipElement();
      }
      // A Tables map with no entries falls through to any later one, and without one to the
      // content.xml scan.
      if (!names.isEmpty()) return names;
    }
  }
  // The fallback reads all of content.xml, skipping each table's rows, and lists the tables in the
  // order they stand.
  XmlStream content(zip, QStringLiteral("content.xml"));
  while (content.next()) {
    const XmlStream& xml = content;
    if (xml.isStartElement() && is(xml, kTable, QLatin1String("table"))) {
      names << xml.attributes().value(kTable, QLatin1String("name"));
      content.skipElement();
    }
  }
  return names;
}

class OdsSource : public Source {
 public:
  // The zip is shared with every OdsSheet made by table().
  explicit OdsSource(const QString& path) : zip_(std::make_shared<ZipArchive>(path)) {
    if (!zip_->has(QStringLiteral("content.xml")))
      throw Error(Workbook::tr("\"%1\" is no OpenDocument spreadsheet: it holds no content.xml.")
                      .arg(shown(path)));
    names_ = sheetNames(zip_);
  }

  QString kind() const override { return QStringLiteral("OpenDocument spreadsheet"); }
  QStringList tableNames() const override { return names_; }

  std::unique_ptr<Table> table(const QString& name) override {
    // Names are checked against the list first; OdsSheet throws the same error if content.xml then
    // holds no such table.
    if (!names_.contains(name))
      throw Error(Workbook::tr("\"%1\" holds no sheet \"%2\".").arg(shown(zip_->path()), name));
    return sheetTable(std::make_unique<OdsSheet>(zip_, name));
  }

 private:
  std::shared_ptr<ZipArchive> zip_;
  QStringList names_;
};

}  // namespace

std::unique_ptr<Source> openOds(const QString& path) { return std::make_unique<OdsSource>(path); }

}  // namespace import::workbook
