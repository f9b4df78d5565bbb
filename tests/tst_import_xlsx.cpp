// The .xlsx reader: every cell as the cell shows it, in full precision, on workbooks libxlsxwriter
// writes, given what it does not write itself (formulas without results, errors, escapes,
// phonetic runs, the 1904 date system) by rewriting their XML.
#include "reader_fixture.h"
#include "workbook_fixture.h"

#include <xlsxwriter.h>

#include <functional>

using namespace readertest;

namespace {

// Gives each number-format code one lxw_format per workbook. Cases that share a code, such as
// "0.00" or "yyyy-mm-dd", reuse the same format. The hash is keyed by QByteArray, so codes are
// matched by their content and not by pointer.
struct Formats {
  // The first call for a code adds a format to the workbook and stores it; later calls with the
  // same code return that stored format. The Formats object must therefore live no longer than the
  // workbook its formats belong to.
  lxw_format* of(lxw_workbook* workbook, const char* code) {
    if (!formats.contains(code)) {
      lxw_format* format = workbook_add_format(workbook);
      format_set_num_format(format, code);
      formats.insert(code, format);
    }
    return formats.value(code);
  }
  QHash<QByteArray, lxw_format*> formats;
};

using Write = std::function<void(lxw_workbook*, lxw_worksheet*, lxw_col_t, Formats&)>;

// One column of the test workbook: its header name, the callback that writes its row-2 cell, and
// the text the reader must give for that cell.
struct Case {
  const char* name;
  Write write;
  QString expected;
};

// Writes the string unformatted into row index 1, the row under the header in the same column.
Write text(const char* value) {
  return [=](lxw_workbook*, lxw_worksheet* sheet, lxw_col_t column, Formats&) {
    worksheet_write_string(sheet, 1, column, value, nullptr);
  };
}

// With no code the number is written without a format; otherwise it gets the format Formats holds
// for that code.
Write number(double value, const char* format = nullptr) {
  return [=](lxw_workbook* book, lxw_worksheet* sheet, lxw_col_t column, Formats& formats) {
    worksheet_write_number(sheet, 1, column, value, format ? formats.of(book, format) : nullptr);
  };
}

// The lambda keeps its own copy of at; the const_cast is there only because
// worksheet_write_datetime takes a non-const pointer.
Write moment(lxw_datetime at, const char* format) {
  return [=](lxw_workbook* book, lxw_worksheet* sheet, lxw_col_t column, Formats& formats) {
    worksheet_write_datetime(sheet, 1, column, const_cast<lxw_datetime*>(&at), formats.of(book, format));
  };
}

// The values a workbook libxlsxwriter writes holds, each in a column of its own under its name.
const QList<Case>& cases() {
  // Built once and shared by initTestCase and values_data, so both see the same column order. The
  // expectations trace as follows. 1.0/3 gives 15 significant digits. 123456789012345678 keeps 15,
  // giving 123456789012346000. A format's decimals pad a value (7 → "7.000") but never cut one
  // (1.005 stays "1.005"). Thousands separators and currency signs are dropped. Serial 60 gives
  // 1900-02-29 and serials before 1 give earlier dates.
  static const QList<Case> all = {
      {"leading zeros", text("00123"), "00123"},
      {"blanks", text("  two  blanks  "), "  two  blanks  "},
      {"line breaks", text("one\ntwo\r\nthree"), "one\ntwo\r\nthree"},
      {"a control character", text("a\x01z"), QStringLiteral("a\u0001z")},
      {"outside the BMP", text("😀 𝄞 Мир"), "😀 𝄞 Мир"},
      {"rich text",
       [](lxw_workbook* book, lxw_worksheet* sheet, lxw_col_t column, Formats&) {
         // Added directly rather than through Formats, because this is a font format and not a
         // number format.
         lxw_format* bold = workbook_add_format(book);
         format_set_bold(bold);
         lxw_rich_string_tuple first = {bold, const_cast<char*>("bold")};
         lxw_rich_string_tuple second = {nullptr, const_cast<char*>(" and ")};
         lxw_rich_string_tuple third = {bold, const_cast<char*>("more")};
         // The trailing nullptr ends the list of runs; the reader is expected to join the run
         // texts and drop their formatting.
         lxw_rich_string_tuple* runs[] = {&first, &second, &third, nullptr};
         worksheet_write_rich_string(sheet, 1, column, runs, nullptr);
       },
       "bold and more"},
      {"a tenth", number(0.1), "0.1"},
      {"a third", number(1.0 / 3), "0.333333333333333"},
      {"a sum with binary noise", number(0.1 + 0.2), "0.3"},
      {"large", number(1e20), "100000000000000000000"},
      {"small", number(1.5e-7), "0.00000015"},
      {"negative", number(-1234.5678), "-1234.5678"},
      {"more digits than a double keeps", number(123456789012345678.0), "123456789012346000"},
      {"two decimals", number(12.5, "0.00"), "12.50"},
      {"more decimals than shown", number(1.005, "0.00"), "1.005"},
      {"fewer decimals than shown", number(7, "#,##0.000"), "7.000"},
      {"currency", number(1234.5, "[$€-407] #,##0.00;-#,##0.00"), "1234.50"},
      {"built-in currency", number(-3, "$#,##0.00_);($#,##0.00)"), "-3.00"},
      {"percent", number(0.125, "0%"), "12.5%"},
      {"percent with decimals", number(0.5, "0.00%"), "50.00%"},
      {"scientific", number(12345, "0.00E+00"), "1.2345E+04"},
      {"scientific, short", number(1, "0.00E+00"), "1.00E+00"},
      {"scientific, small", number(0.00012, "0.0E+0"), "1.2E-4"},
      {"a number as text format", number(42, "@"), "42"},
      {"date", moment({2024, 2, 29, 0, 0, 0}, "yyyy-mm-dd"), "2024-02-29"},
      {"date and time", moment({2024, 2, 29, 13, 30, 0}, "dd/mm/yyyy hh:mm:ss"),
       "2024-02-29 13:30:00"},
      {"date with a time its format hides", moment({2024, 2, 29, 13, 30, 0}, "d mmm yyyy"),
       "2024-02-29 13:30:00"},
      {"midnight its format shows", moment({2024, 2, 29, 0, 0, 0}, "yyyy-mm-dd hh:mm"),
       "2024-02-29 00:00:00"},
      {"time", number(0.5625, "h:mm AM/PM"), "13:30:00"},
      {"time with milliseconds", number(0.5 + 0.25 / 86400, "hh:mm:ss.000"), "12:00:00.25"},
      {"minutes and seconds", number(90.0 / 86400, "mm:ss"), "00:01:30"},
      {"duration past a day", number(1.5, "[h]:mm:ss"), "36:00:00"},
      {"month and year", number(45352, "mmm yyyy"), "2024-03-01"},
      {"1900-01-01", number(1, "yyyy-mm-dd"), "1900-01-01"},
      {"1900-02-28", number(59, "yyyy-mm-dd"), "1900-02-28"},
      {"Excel's 1900-02-29", number(60, "yyyy-mm-dd"), "1900-02-29"},
      {"1900-03-01", number(61, "yyyy-mm-dd"), "1900-03-01"},
      {"before 1900, as LibreOffice writes it", number(-36522, "yyyy-mm-dd"), "1800-01-01"},
      {"the Gregorian calendar's first day", number(-115858, "yyyy-mm-dd"), "1582-10-15"},
      {"the day before it", number(-115859, "yyyy-mm-dd"), "1582-10-14"},
      {"9999-12-31", number(2958465, "yyyy-mm-dd"), "9999-12-31"},
      {"past 9999", number(2958466, "yyyy-mm-dd"),
       "<problem: the date lies outside the years 1 to 9999>"},
      {"true",
       [](lxw_workbook*, lxw_worksheet* sheet, lxw_col_t column, Formats&) {
         // A true boolean is expected back as "1".
         worksheet_write_boolean(sheet, 1, column, 1, nullptr);
       },
       "1"},
      {"false",
       [](lxw_workbook*, lxw_worksheet* sheet, lxw_col_t column, Formats&) {
         // A false boolean is expected back as "0".
         worksheet_write_boolean(sheet, 1, column, 0, nullptr);
       },
       "0"},
      {"no cell", [](lxw_workbook*, lxw_worksheet*, lxw_col_t, Formats&) {}, "<null>"},
      {"a formula in a workbook recalculated when opened",
       [](lxw_workbook*, lxw_worksheet* sheet, lxw_col_t column, Formats&) {
         // The stored result 4 is not accepted here, because the workbook as libxlsxwriter writes
         // it asks for recalculation on load. cellsItDoesNotWrite removes that flag and then does
         // expect 4.
         worksheet_write_formula_num(sheet, 1, column, "=1+3", nullptr, 4);
       },
       "<problem: the cell holds a formula whose result the workbook says must be worked out "
       "again>"},
  };
  // Every caller gets the same list; its order fixes each case's column.
  return all;
}

// A workbook of one sheet "Values": the cases' names in row 1, their values in row 2.
void writeCases(const QString& path, const QList<Case>& list) {
  // workbook_new takes a path in the local 8-bit encoding, which QFile::encodeName produces.
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Values");
  Formats formats;
  // A case's index is its column, so case 0 goes to A1 and A2, case 1 to B1 and B2, and so on. A
  // case that writes nothing leaves its row-2 cell absent.
  for (lxw_col_t column = 0; column < lxw_col_t(list.size()); ++column) {
    worksheet_write_string(sheet, 0, column, list.at(column).name, nullptr);
    // One Formats object serves the whole workbook, so a repeated code adds no second format.
    list.at(column).write(book, sheet, column, formats);
  }
  // Nothing is on disk until workbook_close returns, so a failure here means there is no file to
  // read.
  QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

}  // namespace

// Checks the .xlsx reader against workbooks written by libxlsxwriter, some of them with their XML
// rewritten.
class TestImportXlsx : public QObject {
  Q_OBJECT

 private slots:
  // Writes and reads the shared workbook once; each data row of values() then only looks up its
  // own column in values_.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    const QString path = dir_.filePath(QStringLiteral("values.xlsx"));
    writeCases(path, cases());
    values_ = readFile(path);
  }

  // Makes one row per case, providing the "name" and "expected" columns that values() fetches.
  void values_data() { addCaseRows(cases()); }

  void values() {
    QFETCH(QString, name);
    // Looks up the value under the case's header and compares it with "expected".
    QTEST(valueUnder(values_, name), "expected");
  }

  // What libxlsxwriter does not write: each cell written as a number, its XML then rewritten.
  void cellsItDoesNotWrite_data() {
    QTest::addColumn<QString>("cell");  // the XML of the cell in column A, row 2
    QTest::addColumn<QString>("expected");
    // Because the test removes fullCalcOnLoad first, the stored 4 counts as the formula's result.
    QTest::newRow("a formula's stored result") << "<c r=\"A2\"><f>1+3</f><v>4</v></c>" << "4";
    QTest::newRow("a formula without a stored result")
        << "<c r=\"A2\"><f>1+3</f></c>"
        << "<problem: the cell holds a formula whose result the file does not keep>";
    // The _x000D_ escape in the stored text result becomes a carriage return; &amp; in the formula
    // is only XML escaping.
    QTest::newRow("a text formula's result")
        << "<c r=\"A2\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>a_x000D_b</v></c>" << "a\rb";
    QTest::newRow("an error") << "<c r=\"A2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
                              << "<problem: the cell holds the error #DIV/0!>";
    QTest::newRow("an ISO 8601 date") << "<c r=\"A2\" t=\"d\"><v>2024-02-29T13:30:00</v></c>"
                                      << "2024-02-29 13:30:00";
    QTest::newRow("an inline text of runs")
        << "<c r=\"A2\" t=\"inlineStr\"><is><r><t>in</t></r><r><t xml:space=\"preserve\">line "
           "</t></r></is></c>"
        << "inline ";
    // _x005F_ stands for an underscore, so _x005F_x0041_ reads as the literal text _x0041_, while
    // the bare _x0041_ decodes to A.
    QTest::newRow("escapes, and an escaped underscore")
        << "<c r=\"A2\" t=\"inlineStr\"><is><t>_x005F_x0041_ is _x0041_</t></is></c>"
        << "_x0041_ is A";
    QTest::newRow("phonetic runs are no text")
        << "<c r=\"A2\" t=\"inlineStr\"><is><t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t>"
           "</rPh><phoneticPr fontId=\"1\"/></is></c>"
        << "東京";
    QTest::newRow("a cell without a type and with no value") << "<c r=\"A2\" s=\"0\"/>"
                                                             << "<null>";
    // The workbook written holds only the strings "value", "next" and "after", so index 99 points
    // past them.
    QTest::newRow("shared text that is not there") << "<c r=\"A2\" t=\"s\"><v>99</v></c>"
                                                   << "<problem: the cell refers to shared text "
                                                      "the file does not hold>";
    QTest::newRow("a boolean") << "<c r=\"A2\" t=\"b\"><v>1</v></c>" << "1";
  }

  void cellsItDoesNotWrite() {
    QFETCH(QString, cell);
    const QString path = dir_.filePath(QStringLiteral("patched.xlsx"));
    // A2 is written as 987654321 so that its XML is a known string the patch can replace; B2
    // ("after") checks that the row still reads correctly after the rewritten cell.
    writeCases(path, {{"value", number(987654321), ""}, {"next", text("after"), "after"}});
    // Without this flag, a stored formula result counts as kept rather than as one the workbook
    // says must be recalculated.
    patchPart(path, QStringLiteral("xl/workbook.xml"), {{" fullCalcOnLoad=\"1\"", ""}});
    patchPart(path, QStringLiteral("xl/worksheets/sheet1.xml"),
              {{"<c r=\"A2\"><v>987654321</v></c>", cell}});
    const ReadTable read = readFile(path);
    QCOMPARE(read.columns, QStringList({"value", "next"}));
    QCOMPARE(read.rows.size(), 1);
    QTEST(read.rows.at(0).at(0), "expected");
    QCOMPARE(read.rows.at(0).at(1), QStringLiteral("after"));
  }

  void dateSystem1904() {
    const QString path = dir_.filePath(QStringLiteral("1904.xlsx"));
    writeCases(path, {{"zero", number(0, "yyyy-mm-dd"), ""},
                      {"a leap year on", number(366.75, "yyyy-mm-dd hh:mm"), ""},
                      {"before", number(-1, "yyyy-mm-dd"), ""}});
    // The date system is switched by adding an attribute to the existing workbookPr element. 1904
    // is a leap year, so serial 366 is 1905-01-01, and .75 of a day is 18:00. Serial -1 is the day
    // before 1904-01-01.
    patchPart(path, QStringLiteral("xl/workbook.xml"), {{"<workbookPr ", "<workbookPr date1904=\"1\" "}});
    QCOMPARE(readFile(path).rows,
             QList<QStringList>({{"1904-01-01", "1905-01-01 18:00:00", "1903-12-31"}}));
  }

  // The first row that holds a value names the columns; rows with none are passed over; a value
  // right of the last named column is given where it stands, and said.
  void rowsAndColumns() {
    // Row index 0 holds only a styled blank, so the header is row 3: "a", blank, "c". Row 4 runs
    // to E, beyond C, so all five values are given and the problem names E. Row 5 holds only a
    // blank and row 6 is empty, so both are passed over. rowNumbers are the sheet's 1-based rows.
    const QString path = dir_.filePath(QStringLiteral("rows.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    // A first sheet before "Rows" makes sure the table is chosen by its name, and that tableNames
    // follows workbook order.
    lxw_worksheet* first = workbook_add_worksheet(book, "First");
    worksheet_write_string(first, 0, 0, "only", nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Rows");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    worksheet_write_blank(sheet, 0, 0, bold);  // a styled cell that holds nothing
    worksheet_write_string(sheet, 2, 0, "a", nullptr);
    worksheet_write_string(sheet, 2, 2, "c", nullptr);
    worksheet_write_string(sheet, 3, 0, "x", nullptr);
    worksheet_write_string(sheet, 3, 4, "beyond", nullptr);
    worksheet_write_blank(sheet, 4, 1, bold);
    worksheet_write_string(sheet, 6, 1, "y", nullptr);
    worksheet_write_number(sheet, 7, 0, 1, nullptr);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);

    auto source = import::openSource(path);
    QCOMPARE(source->kind(), QStringLiteral("Excel workbook"));
    QCOMPARE(source->tableNames(), QStringList({"First", "Rows"}));
    const ReadTable read = readTable(*source->table(QStringLiteral("Rows")));
    QCOMPARE(read.columns, QStringList({"a", "", "c"}));
    QCOMPARE(read.rows, QList<QStringList>({{"x", "<null>", "<null>", "<null>", "beyond"},
                                            {"<null>", "y", "<null>"},
                                            {"1", "<null>", "<null>"}}));
    QCOMPARE(read.rowProblems,
             QStringList({"it holds values right of the last named column, up to column E", "", ""}));
    QCOMPARE(read.rowNumbers, QList<qint64>({4, 7, 8}));
    // errorOf returns the message of the failure the call raises; the path in that message uses
    // native separators.
    QCOMPARE(errorOf([&] { source->table(QStringLiteral("Missing")); }),
             QStringLiteral("\"%1\" holds no sheet \"Missing\".").arg(QDir::toNativeSeparators(path)));
  }

  // Shared strings are read as far as the rows need them, so a sheet's first rows come before
  // a large table of strings is read through; inline strings (libxlsxwriter's constant memory
  // mode) need none.
  void manyStrings_data() {
    QTest::addColumn<bool>("inlineStrings");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings") << true;
  }

  // Row n holds text (n*7)%1000. Since 7 and 1000 share no factor, every 1000 rows go through all
  // 1000 strings, for example row 143 gives "1". In shared mode these strings are stored in the
  // workbook's shared-string table.
  void manyStrings() {
    QFETCH(bool, inlineStrings);
    const QString path = dir_.filePath(QStringLiteral("many.xlsx"));
    // Value-initialised, so every option except constant_memory is zero.
    lxw_workbook_options options = {};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "n", nullptr);
    worksheet_write_string(sheet, 0, 1, "text", nullptr);
    for (int row = 1; row <= 20000; ++row) {
      worksheet_write_number(sheet, lxw_row_t(row), 0, row, nullptr);
      worksheet_write_string(sheet, lxw_row_t(row), 1, QByteArray::number(row * 7 % 1000).constData(), nullptr);
    }
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    // With a null name libxlsxwriter names the sheet Sheet1.
    auto table = import::openSource(path)->table(QStringLiteral("Sheet1"));
    QList<import::Value> values;
    QString problem;
    for (int row = 1; row <= 20000; ++row) {
      // The header row names the columns, so the first next() already returns sheet row 2, which
      // holds n = 1.
      QVERIFY(table->next(&values, &problem));
      QCOMPARE(values.at(1).text, QString::number(row * 7 % 1000));
    }
    // After the last row next() returns false, and only then is progress expected to be exactly
    // 1.0.
    QVERIFY(!table->next(&values, &problem));
    QCOMPARE(table->progress(), 1.0);
  }

  void damaged_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("error");
    QTest::newRow("a sheet that is no XML")
        << "xl/worksheets/sheet1.xml" << "</sheetData>" << "</sheetDat>"
        << "\"%1\" cannot be read (its part xl/worksheets/sheet1.xml: line 2: an end tag "
           "</sheetDat> does not match the element it closes).";
    // This pointer is the package relationship's target, so redirecting it leaves no workbook part
    // to find.
    QTest::newRow("no workbook part") << "_rels/.rels" << "xl/workbook.xml" << "xl/missing.xml"
                                      << "\"%1\" is no Excel workbook: it holds no workbook part.";
  }

  void damaged() {
    QFETCH(QString, part);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, error);
    const QString path = dir_.filePath(QStringLiteral("damaged.xlsx"));
    writeCases(path, {{"a", text("b"), ""}});
    // from is escaped because patchPart matches it as a regular expression; otherwise the dots in
    // "xl/workbook.xml" would match any character.
    patchPart(path, part, {{QRegularExpression::escape(from), to}});
    QCOMPARE(errorOf([&] { readFile(path); }), error.arg(QDir::toNativeSeparators(path)));
  }

 private:
  // Holds every file these tests write. values.xlsx from initTestCase stays for all values() rows,
  // while the other tests overwrite their own files.
  QTemporaryDir dir_;
  ReadTable values_;
};

QTEST_GUILESS_MAIN(TestImportXlsx)
#include "tst_import_xlsx.moc"
