/*
 * Reads OpenDocument data styles into NumberFormat values, reads cell styles into their parent and
 * data-style names, and resolves a cell style name to the NumberFormat its cells show. OdsSheet
 * hands each style element to Styles::take while streaming styles.xml and content.xml, then asks
 * format() for each cell. take needs the style's start tag as the stream's last token and leaves
 * the stream at that style's end tag.
 */
#include "import/workbook_ods_styles.h"

namespace import::workbook::ods {

// Namespace URIs compared with each element's and attribute's namespace.
const QLatin1String kOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QLatin1String kTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QLatin1String kText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QLatin1String kStyle("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QLatin1String kNumber("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
const QLatin1String kCalcext("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");
const QLatin1String kConfig("urn:oasis:names:tc:opendocument:xmlns:config:1.0");
const QLatin1String kDraw("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");

namespace {

// The decimals a number element shows at least: min-decimal-places where it is written (a
// format like #.## shows none at least), else decimal-places; -1 when neither is.
int decimalsOf(const XmlAttributes& attributes) {
  // A format like "#.##" writes decimal-places 2 and min-decimal-places 0, so it gives 0.
  const QString least = attributes.value(kNumber, QLatin1String("min-decimal-places"));
  if (!least.isEmpty()) return least.toInt();
  const QString places = attributes.value(kNumber, QLatin1String("decimal-places"));
  return places.isEmpty() ? -1 : places.toInt();
}

// Entered on a data style's start tag and reads through its end tag. The element name sets the
// kind: percentage-style gives Percent, date-style and time-style DateTime, any other General
// until a number child with decimals makes it Fixed ("#,##0.00" gives Fixed with 2).
NumberFormat readDataStyle(XmlStream* stream) {
  const XmlStream& xml = (*stream);
  NumberFormat format;
  const QLatin1String kind = xml.name();
  if (kind == QLatin1String("percentage-style")) format.kind = NumberFormat::Percent;
  if (kind == QLatin1String("date-style") || kind == QLatin1String("time-style"))
    format.kind = NumberFormat::DateTime;
  static const QStringList dateParts = {"year",   "month",   "day",         "day-of-week",
                                        "era",    "quarter", "week-of-year"};
  static const QStringList timeParts = {"hours", "minutes", "seconds", "am-pm"};
  for (int depth = 1; depth > 0 && stream->next();) {
    if (xml.isEndElement()) --depth;
    if (!xml.isStartElement()) continue;
    ++depth;
    // Children outside the number namespace, such as style:text-properties or style:map, count for
    // depth but change nothing.
    if (xml.namespaceUri() != kNumber) continue;
    const QString part = QString(xml.name());
    const XmlAttributes attributes = xml.attributes();
    if (part == QLatin1String("number") && format.kind != NumberFormat::DateTime) {
      const int decimals = decimalsOf(attributes);
      if (decimals >= 0) {
        // A percentage style stays Percent and takes the decimals: "0.0%" gives Percent with 1.
        if (format.kind == NumberFormat::General) format.kind = NumberFormat::Fixed;
        format.decimals = decimals;
      }
    } else if (part == QLatin1String("scientific-number")) {
      // A scientific number makes any style Scientific; missing decimals give 0 and missing
      // exponent digits 2.
      format.kind = NumberFormat::Scientific;
      format.decimals = qMax(0, decimalsOf(attributes));
      const QString digits = attributes.value(kNumber, QLatin1String("min-exponent-digits"));
      format.exponentDigits = digits.isEmpty() ? 2 : digits.toInt();
    } else if (dateParts.contains(part)) {
      format.date = true;
    } else if (timeParts.contains(part)) {
      format.time = true;
    }
  }
  return format;
}

}  // namespace

void Styles::take(XmlStream* stream) {
  const XmlStream& xml = (*stream);
  const QString name = xml.attributes().value(kStyle, QLatin1String("name"));
  // A data style, read whole by readDataStyle, replaces any earlier one of that name.
  if (xml.namespaceUri() == kNumber && xml.name().endsWith(QLatin1String("-style"))) {
    data_.insert(name, readDataStyle(stream));
    return;
  }
  if (is(xml, kStyle, QLatin1String("style"))) {
    const XmlAttributes attributes = xml.attributes();
    cells_.insert(name, CellStyle{attributes.value(kStyle, QLatin1String("parent-style-name")),
                                  attributes.value(kStyle, QLatin1String("data-style-name"))});
  }
  // Reached for cell styles and for every other element, which is passed over whole.
  stream->skipElement();
}

NumberFormat Styles::format(const QString& cellStyle) const {
  QString name = cellStyle;
  // At most 16 hops, so a parent loop such as A to B to A ends in the General format; the first
  // style in the chain that names a data style decides, and an unknown data style also gives the
  // default.
  for (int hops = 0; hops < 16 && cells_.contains(name); ++hops) {
    const CellStyle& style = cells_[name];
    if (!style.data.isEmpty()) return data_.value(style.data);
    name = style.parent;
  }
  return NumberFormat();
}

}  // namespace import::workbook::ods
