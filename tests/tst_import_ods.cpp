// The .ods reader: every paragraph of a cell, numbers as their data style shows them, dates and
// times from their ISO values, formulas as their results, on spreadsheets written by the test.
#include "reader_fixture.h"
#include "workbook_fixture.h"

using namespace readertest;

namespace {

// Namespace declarations placed on the root element of content.xml, styles.xml and settings.xml,
// so every prefix used in the cell snippets resolves.
const char kNamespaces[] =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
    "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
    "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";

// Automatic styles for content.xml. Each ce cell style points to a data style, except ceInherit,
// which has only ce2 as its parent and so must inherit its two decimals.
const char kDataStyles[] =
    "<number:number-style style:name=\"N2\"><number:number number:decimal-places=\"2\" "
    "number:min-decimal-places=\"2\" number:min-integer-digits=\"1\"/></number:number-style>"
    "<number:number-style style:name=\"Nopt\"><number:number number:decimal-places=\"2\" "
    "number:min-decimal-places=\"0\" number:min-integer-digits=\"1\"/></number:number-style>"
    "<number:currency-style style:name=\"EUR\"><number:number number:decimal-places=\"2\" "
    "number:min-decimal-places=\"2\" number:min-integer-digits=\"1\" number:grouping=\"true\"/>"
    "<number:text> </number:text><number:currency-symbol>€</number:currency-symbol>"
    "</number:currency-style>"
    "<number:percentage-style style:name=\"P1\"><number:number number:decimal-places=\"1\" "
    "number:min-decimal-places=\"1\" number:min-integer-digits=\"1\"/><number:text>%</number:text>"
    "</number:percentage-style>"
    "<number:number-style style:name=\"SCI\"><number:scientific-number number:decimal-places=\"2\" "
    "number:min-decimal-places=\"2\" number:min-integer-digits=\"1\" "
    "number:min-exponent-digits=\"2\"/></number:number-style>"
    "<number:date-style style:name=\"DT\"><number:year/><number:text>-</number:text><number:month/>"
    "<number:text>-</number:text><number:day/><number:text> </number:text><number:hours/>"
    "<number:text>:</number:text><number:minutes/></number:date-style>"
    "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
    "<style:style style:name=\"ceInherit\" style:family=\"table-cell\" "
    "style:parent-style-name=\"ce2\"/>"
    "<style:style style:name=\"ceOpt\" style:family=\"table-cell\" style:data-style-name=\"Nopt\"/>"
    "<style:style style:name=\"ceEUR\" style:family=\"table-cell\" style:data-style-name=\"EUR\"/>"
    "<style:style style:name=\"ceP1\" style:family=\"table-cell\" style:data-style-name=\"P1\"/>"
    "<style:style style:name=\"ceSCI\" style:family=\"table-cell\" style:data-style-name=\"SCI\"/>"
    "<style:style style:name=\"ceDT\" style:family=\"table-cell\" style:data-style-name=\"DT\"/>";

// styles.xml: a data style and a cell style of the document's own, not automatic ones.
const char kStylesXml[] =
    "<office:styles><number:number-style style:name=\"N3\"><number:number "
    "number:decimal-places=\"3\" number:min-integer-digits=\"1\"/></number:number-style>"
    "<style:style style:name=\"Three\" style:family=\"table-cell\" "
    "style:data-style-name=\"N3\"/></office:styles>";

// One value case: its name becomes a header cell, and its XML becomes the cell beneath it in the
// shared Values sheet.
struct Case {
  const char* name;
  const char* cell;  // the cell's XML
  // The value as readFile gives it, with <null> for a Null and <problem: …> for a cell that cannot
  // be read.
  QString expected;
};

// Built once on first use and shared by initTestCase, which writes the sheet, and values_data,
// which lists the checks.
const QList<Case>& cases() {
  // Text cells keep every paragraph joined by LF, along with the text:s, tab and line-break marks.
  // Raw blanks in the XML collapse, comments are left out, and office:string-value wins over the
  // text shown. Numbers come from office:value with the decimals their style asks for. So
  // 0.30000000000000004 gives 0.3, 1E+20 gives all 21 digits, currency drops grouping and symbol,
  // and the scientific case keeps all digits of 12345 in the style's exponent form. Dates keep
  // midnight only when the style shows a time, and booleans give 1 and 0.
  static const QList<Case> all = {
      {"paragraphs",
       "<table:table-cell office:value-type=\"string\"><text:p>one</text:p><text:p>two</text:p>"
       "<text:p/><text:p>four</text:p></table:table-cell>",
       "one\ntwo\n\nfour"},
      {"spaces, tabs and line breaks",
       "<table:table-cell office:value-type=\"string\"><text:p><text:s/>lead<text:s "
       "text:c=\"2\"/>x<text:tab/>y<text:line-break/>z<text:s/></text:p></table:table-cell>",
       " lead  x\ty\nz "},
      {"blanks in the XML collapse",
       "<table:table-cell office:value-type=\"string\"><text:p>  a \n  b  </text:p>"
       "</table:table-cell>",
       "a b"},
      {"spans and links",
       "<table:table-cell office:value-type=\"string\"><text:p>a<text:span>b</text:span> "
       "<text:a xlink:href=\"http://example.org/\">c</text:a></text:p></table:table-cell>",
       "ab c"},
      {"a comment is no part of the value",
       "<table:table-cell office:value-type=\"string\"><office:annotation><dc:creator>me"
       "</dc:creator><text:p>a note</text:p></office:annotation><text:p>value</text:p>"
       "</table:table-cell>",
       "value"},
      {"outside the BMP",
       "<table:table-cell office:value-type=\"string\"><text:p>😀 𝄞 Мир</text:p></table:table-cell>",
       "😀 𝄞 Мир"},
      {"leading zeros",
       "<table:table-cell office:value-type=\"string\"><text:p>00123</text:p></table:table-cell>",
       "00123"},
      {"a string value beside the text shown",
       "<table:table-cell office:value-type=\"string\" office:string-value=\"kept\">"
       "<text:p>shown</text:p></table:table-cell>",
       "kept"},
      {"a tenth",
       "<table:table-cell office:value-type=\"float\" office:value=\"0.1\"><text:p>0.1</text:p>"
       "</table:table-cell>",
       "0.1"},
      {"binary noise",
       "<table:table-cell office:value-type=\"float\" office:value=\"0.30000000000000004\">"
       "<text:p>0.3</text:p></table:table-cell>",
       "0.3"},
      {"large",
       "<table:table-cell office:value-type=\"float\" office:value=\"1E+20\"><text:p>1E+20"
       "</text:p></table:table-cell>",
       "100000000000000000000"},
      {"two decimals",
       "<table:table-cell table:style-name=\"ce2\" office:value-type=\"float\" "
       "office:value=\"12.5\"><text:p>12.50</text:p></table:table-cell>",
       "12.50"},
      {"a style's parent's decimals",
       "<table:table-cell table:style-name=\"ceInherit\" office:value-type=\"float\" "
       "office:value=\"3\"><text:p>3.00</text:p></table:table-cell>",
       "3.00"},
      {"optional decimals",
       "<table:table-cell table:style-name=\"ceOpt\" office:value-type=\"float\" "
       "office:value=\"3\"><text:p>3</text:p></table:table-cell>",
       "3"},
      {"a style of styles.xml",
       "<table:table-cell table:style-name=\"Three\" office:value-type=\"float\" "
       "office:value=\"2\"><text:p>2.000</text:p></table:table-cell>",
       "2.000"},
      {"currency",
       "<table:table-cell table:style-name=\"ceEUR\" office:value-type=\"currency\" "
       "office:currency=\"EUR\" office:value=\"1234.5\"><text:p>1,234.50 €</text:p>"
       "</table:table-cell>",
       "1234.50"},
      {"percentage",
       "<table:table-cell table:style-name=\"ceP1\" office:value-type=\"percentage\" "
       "office:value=\"0.125\"><text:p>12.5%</text:p></table:table-cell>",
       "12.5%"},
      {"scientific",
       "<table:table-cell table:style-name=\"ceSCI\" office:value-type=\"float\" "
       "office:value=\"12345\"><text:p>1.23E+04</text:p></table:table-cell>",
       "1.2345E+04"},
      {"the Gregorian calendar's first day",
       "<table:table-cell office:value-type=\"date\" office:date-value=\"1582-10-15\">"
       "<text:p>10/15/1582</text:p></table:table-cell>",
       "1582-10-15"},
      {"an older day",
       "<table:table-cell office:value-type=\"date\" office:date-value=\"1392-01-10\">"
       "<text:p>01/10/1392</text:p></table:table-cell>",
       "1392-01-10"},
      {"date and time",
       "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-29T13:30:00\">"
       "<text:p>02/29/2024 13:30</text:p></table:table-cell>",
       "2024-02-29 13:30:00"},
      {"midnight its style shows",
       "<table:table-cell table:style-name=\"ceDT\" office:value-type=\"date\" "
       "office:date-value=\"2024-02-29T00:00:00\"><text:p>2024-02-29 00:00</text:p>"
       "</table:table-cell>",
       "2024-02-29 00:00:00"},
      {"midnight no style shows",
       "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-29T00:00:00\">"
       "<text:p>02/29/24</text:p></table:table-cell>",
       "2024-02-29"},
      {"fractions of a second",
       "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-02-29T13:30:00.500\">"
       "<text:p>13:30</text:p></table:table-cell>",
       "2024-02-29 13:30:00.5"},
      {"time",
       "<table:table-cell office:value-type=\"time\" office:time-value=\"PT13H30M00S\">"
       "<text:p>13:30:00</text:p></table:table-cell>",
       "13:30:00"},
      {"duration past a day",
       "<table:table-cell office:value-type=\"time\" office:time-value=\"PT36H05M00S\">"
       "<text:p>36:05:00</text:p></table:table-cell>",
       "36:05:00"},
      {"true",
       "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\">"
       "<text:p>TRUE</text:p></table:table-cell>",
       "1"},
      {"false",
       "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"false\">"
       "<text:p>FALSE</text:p></table:table-cell>",
       "0"},
      {"a formula's result",
       "<table:table-cell table:formula=\"of:=1+3\" office:value-type=\"float\" "
       "office:value=\"4\" calcext:value-type=\"float\"><text:p>4</text:p></table:table-cell>",
       "4"},
      {"a formula without a result", "<table:table-cell table:formula=\"of:=1+3\"/>",
       "<problem: the cell holds a formula whose result the file does not keep>"},
      {"an error",
       "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"float\" "
       "office:value=\"0\" calcext:value-type=\"error\"><text:p>#DIV/0!</text:p>"
       "</table:table-cell>",
       "<problem: the cell holds the error #DIV/0!>"},
      {"an empty cell", "<table:table-cell/>", "<null>"},
  };
  return all;
}

// Wraps the tables in content.xml with the namespaces and automatic styles. One arg call fills %1
// to %3 at once, so a % inside the inserted XML is not taken as another placeholder.
QByteArray content(const QString& tables) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content %1 "
                        "office:version=\"1.3\"><office:automatic-styles>%2"
                        "</office:automatic-styles><office:body><office:spreadsheet>%3"
                        "</office:spreadsheet></office:body></office:document-content>")
      .arg(QLatin1String(kNamespaces), QString::fromUtf8(kDataStyles), tables)
      .toUtf8();
}

// A plain string cell. The text is escaped so a name like Two & more stays well-formed XML.
QString textCell(const QString& text) {
  return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                        "</table:table-cell>")
      .arg(text.toHtmlEscaped());
}

// Writes a spreadsheet with mimetype, content.xml and styles.xml, plus settings.xml when sheet
// names are given. Those names go into the XML as they stand, so the caller must escape them.
void writeOds(const QString& path, const QString& tables, const QStringList& settingsNames = {}) {
  QList<QPair<QString, QByteArray>> parts = {
      {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
      {"content.xml", content(tables)},
      {"styles.xml", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles "
                                    "%1>%2</office:document-styles>")
                         .arg(QLatin1String(kNamespaces), QLatin1String(kStylesXml))
                         .toUtf8()}};
  if (!settingsNames.isEmpty()) {
    QString entries;
    // Each name becomes one entry of the Tables map in the view settings. From that list the
    // reader can take sheet names without reading content.xml.
    for (const QString& name : settingsNames)
      entries += QStringLiteral("<config:config-item-map-entry config:name=\"%1\"><config:config-item "
                                "config:name=\"CursorPositionX\" config:type=\"int\">0"
                                "</config:config-item></config:config-item-map-entry>")
                     .arg(name);
    parts << qMakePair(QStringLiteral("settings.xml"),
                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-settings "
                                      "%1><office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
                                      "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
                                      "<config:config-item-map-named config:name=\"Tables\">%2"
                                      "</config:config-item-map-named></config:config-item-map-entry>"
                                      "</config:config-item-map-indexed></config:config-item-set>"
                                      "</office:settings></office:document-settings>")
                           .arg(QLatin1String(kNamespaces), entries)
                           .toUtf8());
  }
  writeZip(path, parts);
}

}  // namespace

class TestImportOds : public QObject {
  Q_OBJECT

 private slots:
  // Writes one sheet whose first row holds every case name and whose second row holds every case
  // cell, so each name heads the column of its value. The file is read once, and every values()
  // check looks into that result.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QString names, values;
    for (const Case& c : cases()) {
      names += textCell(QString::fromUtf8(c.name));
      values += QString::fromUtf8(c.cell);
    }
    const QString path = dir_.filePath(QStringLiteral("values.ods"));
    writeOds(path, QStringLiteral("<table:table table:name=\"Values\"><table:table-row>%1</table:table-row>"
                                  "<table:table-row>%2</table:table-row></table:table>")
                       .arg(names, values));
    values_ = readFile(path);
  }

  void values_data() { addCaseRows(cases()); }

  void values() {
    QFETCH(QString, name);
    // Picks the value in the column headed by this case's name.
    QTEST(valueUnder(values_, name), "expected");
  }

  // Repeated rows and cells stand for as many; rows and columns repeated to the sheet's edge
  // with nothing in them are no rows; the first row holding a value names the columns; a
  // column's default style shows its numbers.
  void rowsAndColumns() {
    // Three columns have ce2 as default style, then 1021 plain ones reach 1024. Two empty repeated
    // rows come first and name nothing, then the header row a, b, c. Next comes a row repeated
    // twice, holding 1 in two cells (shown as 1.00 through the column default), then x, then empty
    // cells to the edge. After it come a row reaching column D, a merged cell with its covered
    // cell inside a row group, and 1048000 empty rows that yield nothing.
    const QString rows = QStringLiteral(
        "<table:table table:name=\"Rows\">"
        "<table:table-column table:number-columns-repeated=\"3\" "
        "table:default-cell-style-name=\"ce2\"/>"
        "<table:table-column table:number-columns-repeated=\"1021\"/>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row>"
        "<table:table-header-rows><table:table-row>%1%2%3</table:table-row></table:table-header-rows>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
        "table:number-columns-repeated=\"2\" office:value-type=\"float\" office:value=\"1\">"
        "<text:p>1.00</text:p></table:table-cell>%4<table:table-cell "
        "table:number-columns-repeated=\"1021\"/></table:table-row>"
        "<table:table-row><table:table-cell table:number-columns-repeated=\"3\"/>%5</table:table-row>"
        "<table:table-row-group><table:table-row><table:table-cell table:number-columns-spanned=\"2\" "
        "office:value-type=\"string\"><text:p>merged</text:p></table:table-cell>"
        "<table:covered-table-cell/>%6</table:table-row></table:table-row-group>"
        "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>")
        .arg(textCell("a"), textCell("b"), textCell("c"), textCell("x"), textCell("beyond"), textCell("z"));
    const QString path = dir_.filePath(QStringLiteral("rows.ods"));
    // A first sheet is written before Rows, so the table list must follow document order.
    writeOds(path, QStringLiteral("<table:table table:name=\"First\"><table:table-row>%1"
                                  "</table:table-row></table:table>%2")
                       .arg(textCell("only"), rows));
    auto source = import::openSource(path);
    QCOMPARE(source->kind(), QStringLiteral("OpenDocument spreadsheet"));
    QCOMPARE(source->tableNames(), QStringList({"First", "Rows"}));
    const ReadTable read = readTable(*source->table(QStringLiteral("Rows")));
    QCOMPARE(read.columns, QStringList({"a", "b", "c"}));
    // The repeated row gives two identical records, and the D row keeps four values, three of them
    // Null. The covered cell beside the merged one is a Null.
    QCOMPARE(read.rows, QList<QStringList>({{"1.00", "1.00", "x"},
                                            {"1.00", "1.00", "x"},
                                            {"<null>", "<null>", "<null>", "beyond"},
                                            {"merged", "<null>", "z"}}));
    // Only the row reaching past the header's third column gets a problem, which names the column
    // it reaches.
    QCOMPARE(read.rowProblems,
             QStringList({"", "", "it holds values right of the last named column, up to column D", ""}));
    // Row numbers are sheet rows: the empty rows are 1 and 2, the header 3, the repeated row 4 and
    // 5, then 6 and 7.
    QCOMPARE(read.rowNumbers, QList<qint64>({4, 5, 6, 7}));
  }

  // LibreOffice lists the sheets in settings.xml, so a large file need not be read through to
  // name them; without it they are read from content.xml.
  void sheetNames_data() {
    // Sheet names for settings.xml, not yet escaped. An empty list leaves settings.xml out.
    QTest::addColumn<QStringList>("settings");
    QTest::newRow("from settings.xml") << QStringList({"One", "Two & more"});
    QTest::newRow("from content.xml") << QStringList();
  }

  void sheetNames() {
    QFETCH(QStringList, settings);
    const QString path = dir_.filePath(QStringLiteral("names.ods"));
    // In content.xml the second name is written escaped, as XML needs.
    writeOds(path, QStringLiteral("<table:table table:name=\"One\"><table:table-row>%1</table:table-row>"
                                  "</table:table><table:table table:name=\"Two &amp; more\">"
                                  "<table:table-row>%2</table:table-row><table:table-row>%3"
                                  "</table:table-row></table:table>")
                       .arg(textCell("x"), textCell("y"), textCell("z")),
             QStringList(settings).replaceInStrings("&", "&amp;"));
    auto source = import::openSource(path);
    // Both sources of names give them decoded and in sheet order.
    QCOMPARE(source->tableNames(), QStringList({"One", "Two & more"}));
    const ReadTable read = readTable(*source->table(QStringLiteral("Two & more")));
    // The second sheet's first row names its single column, and the next row is its only record.
    QCOMPARE(read.columns, QStringList({"y"}));
    QCOMPARE(read.rows, QList<QStringList>({{"z"}}));
  }

 private:
  // The folder for the files these tests write, removed with the test object.
  QTemporaryDir dir_;
  // Everything read from values.ods in initTestCase, looked into by each values() case.
  ReadTable values_;
};

QTEST_GUILESS_MAIN(TestImportOds)
#include "tst_import_ods.moc"
