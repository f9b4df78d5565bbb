// What the written file holds, where it goes, and how failures are told.
#include "platform/sheet/sheet.h"
#include "xlsx_reader.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <optional>
#include <unistd.h>

using sheet::Error;

class TestSheetReport : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a new temporary folder, so file listings see only its own output. The opener
  // stub records every path it is given and returns openResult_, which a test sets to false to
  // make opening fail.
  void init() {
    dir_.reset(new QTemporaryDir);
    QVERIFY(dir_->isValid());
    sheet::setOutputDirectory(dir_->path());
    opened_.clear();
    openResult_ = true;
    sheet::setOpener([this](const QString& path) {
      opened_ << path;
      return openResult_;
    });
  }
  void cleanup() {
    sheet::setOutputDirectory(QString());
    sheet::setOpener(nullptr);
  }

  // The calls the report makes, in its order.
  void reportFlow() {
    const QStringList captions{"Name", "Code", "Notes"};
    const QList<QVariantList> rows{{"Smith", "007", QVariant()}, {"Jones", QVariant(), "x"}};
    QString path;
    {
      sheet::Application app;
      app.setScreenUpdating(false);
      app.setDisplayAlerts(false);
      app.setEnableEvents(false);
      app.setEnableCancelKey(0);
      app.setCursor(sheet::xlWait);
      app.Workbooks().Add();
      // In a new workbook a and b both read 3, so d = 2. Deleting Item(2) twice removes Sheet2 and
      // then Sheet3. Had a been 1, nothing would be deleted.
      const int a = app.Sheets().Count();
      const int b = app.Sheets().Count();
      const int d = a == 1 ? 0 : b - 1;
      for (int i = 0; i < d; ++i) app.Sheets().Item(2).Delete();
      // Only Sheet1 is left, so the last sheet is Sheet1, which becomes the single "Reports"
      // sheet.
      sheet::Worksheet& ws = app.Sheets().Item(app.Sheets().Count());
      ws.PageSetup().setOrientation(sheet::xlLandscape);
      ws.setName("Reports");
      // Headers go in row 1 in bold, before any data row, because rows can only be written top to
      // bottom.
      for (int j = 1; j <= captions.size(); ++j) {
        ws.Cells(1, j).setValue(captions[j - 1]);
        ws.Cells(1, j).Font().setBold(true);
      }
      for (int r = 0; r < rows.size(); ++r)
        for (int j = 1; j <= captions.size(); ++j) {
          // Data starts in row 2. The null QVariant cells must stay empty in the file and "007"
          // must stay text. Fitting after every cell sizes the column to all the text written so
          // far.
          ws.Cells(r + 2, j).setValue(rows[r][j - 1]);
          ws.Columns(j).AutoFit();
        }
      // C5 becomes the selected cell of the active sheet, and selecting Item(1) keeps Reports as
      // the active sheet in the file.
      app.Range("C5").Select();
      app.Sheets().Item(1).Select();
      // Showing writes the file and hands its path to the opener. The properties restored
      // afterwards are only stored.
      app.setVisible(true);
      app.setCursor(sheet::xlDefault);
      app.setScreenUpdating(true);
      app.setDisplayAlerts(true);
      app.setEnableEvents(true);
      app.setEnableCancelKey(1);
      // The path is taken while app still exists, inside the block; the checks below run after app
      // is destroyed.
      path = app.fileName();
      QCOMPARE(app.truncatedCells(), 0);
    }
    // Exactly one open request, for exactly the written file.
    QCOMPARE(opened_, QStringList{path});
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(dir_->path()).absoluteFilePath());
    // The name is "Reports-", the date, and a six-digit time.
    QVERIFY2(QRegularExpression("^Reports-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.xlsx$")
                 .match(QFileInfo(path).fileName())
                 .hasMatch(),
             qPrintable(path));
    // Only the report itself remains in the folder; nothing else is left beside it.
    QCOMPARE(filesIn(dir_->path()), QStringList{QFileInfo(path).fileName()});

    const XlsxReader xlsx(path);
    QVERIFY2(xlsx.isValid(), qPrintable(xlsx.errorString()));
    QCOMPARE(xlsx.sheetNames(), QStringList{"Reports"});
    QCOMPARE(xlsx.activeSheet(), QStringLiteral("Reports"));
    QCOMPARE(xlsx.orientation("Reports"), QStringLiteral("landscape"));
    QCOMPARE(xlsx.selectedCell("Reports"), QStringLiteral("C5"));
    QCOMPARE(xlsx.rowTexts("Reports", 1), captions);
    QCOMPARE(xlsx.rowTexts("Reports", 2), QStringList({"Smith", "007", ""}));
    QCOMPARE(xlsx.rowTexts("Reports", 3), QStringList({"Jones", "", "x"}));
    QCOMPARE(xlsx.lastRow("Reports"), 3);
    // Only the header row is bold.
    for (const QString ref : {"A1", "B1", "C1"}) QVERIFY2(xlsx.isBold("Reports", ref), qPrintable(ref));
    for (const QString ref : {"A2", "B2", "A3", "C3"}) QVERIFY2(!xlsx.isBold("Reports", ref), qPrintable(ref));
    // A fitted column has a positive width.
    QVERIFY(xlsx.columnWidth("Reports", 1) > 0);
  }

  void textsKeptExactly_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("leading zeros") << "007";
    QTest::newRow("looks like a number") << "1e5";
    QTest::newRow("looks like a formula") << "=1+2";
    QTest::newRow("XML specials") << "<a & b> \"q\" 'x' ]]>";
    QTest::newRow("non-ASCII") << "Grüße – Ωμέγα 日本語 😀";
    QTest::newRow("outer spaces") << "  padded  ";
    QTest::newRow("only spaces") << "   ";
    QTest::newRow("lines") << "one\ntwo\r\nthree";
    QTest::newRow("control characters") << QStringLiteral("tab\there bell\a unit\x1f");
    // The explicit length of 12 keeps the NUL and the text after it.
    QTest::newRow("NUL") << QString::fromUtf8("before\0after", 12);
    // These strings have the shape of the _xHHHH_ escapes used in spreadsheet XML. The writer must
    // escape them too, so a reader returns them unchanged.
    QTest::newRow("escape look-alike") << "_x0041_ and _X00e9_ and _x12_";
  }
  void textsKeptExactly() {
    QFETCH(QString, text);
    const QString path = writeSheet([&](sheet::Worksheet& ws) {
      ws.Cells(1, 1).setValue(text);
      // A neighbouring cell checks that the tested text ends where it should and does not swallow
      // the next value.
      ws.Cells(1, 2).setValue("after");
    });
    const XlsxReader xlsx(path);
    QCOMPARE(xlsx.cellText("Sheet1", "A1"), text);
    QCOMPARE(xlsx.cellText("Sheet1", "B1"), QStringLiteral("after"));
  }

  // A text handed over as UTF-8 bytes gives the file the same bytes as the text handed over as a
  // QString read the way the data layer reads it: escaped, cut, fitted and counted alike.
  void utf8TextsAsTheirQStrings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QByteArray("Smith 1234");
    QTest::newRow("non-ASCII") << QString("Grüße – Ωμέγα 日本語 😀").toUtf8();
    QTest::newRow("lines") << QByteArray("one\ntwo, longer\r\nthree");
    QTest::newRow("XML specials") << QByteArray("<a & b> \"q\" 'x' ]]>");
    QTest::newRow("control characters") << QByteArray("tab\there bell\a unit\x1f");
    QTest::newRow("NUL") << QByteArray("before\0after", 12);
    QTest::newRow("escape look-alike") << QByteArray("_x0041_ and _X00e9_ and _x12_");
    // EF BB BF is the UTF-8 byte order mark at the start of the text.
    QTest::newRow("leading BOM") << QByteArray("\xEF\xBB\xBFtext");
    QTest::newRow("40,000 characters") << QByteArray(40000, 'b');
    QTest::newRow("exactly the limit") << QByteArray(sheet::MaxCellText, 'c');
    QTest::newRow("pair at the limit") << QByteArray(sheet::MaxCellText - 1, 'a') + "\xF0\x9F\x98\x80";
    // Each of these characters is one UTF-16 unit but three UTF-8 bytes, so the cut must count
    // characters, not bytes.
    QTest::newRow("3-byte characters past the limit") << QString(sheet::MaxCellText + 1, QChar(0x65E5)).toUtf8();
    // From here on the bytes are malformed or disallowed UTF-8. The QString side gets whatever the
    // decoder makes of them, and the Utf8 path must produce the same result.
    QTest::newRow("bad byte") << QByteArray("a\xFF b");
    QTest::newRow("overlong NUL") << QByteArray("a\xC0\x80" "b");
    QTest::newRow("surrogate") << QByteArray("a\xED\xA0\x80" "b");
    QTest::newRow("past U+10FFFF") << QByteArray("a\xF4\x90\x80\x80" "b");
    QTest::newRow("cut short") << QByteArray("ab\xE6\x97");
    QTest::newRow("noncharacter") << QByteArray("a\xEF\xBF\xBE" "b");
    QTest::newRow("empty") << QByteArray("");
  }
  void utf8TextsAsTheirQStrings() {
    QFETCH(QByteArray, bytes);
    // ConvertInitialBom keeps a leading BOM as a character instead of dropping it. Stateless makes
    // the single decode call finish a cut-short sequence instead of holding its bytes for a later
    // call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // fill writes the tested value twice, into A2 and B3, between fitting column 1, writing B2,
    // and bolding and fitting column 2. Escaping, cutting, fitting and bold must therefore all
    // agree for the two paths.
    const auto fill = [](const std::function<void(const sheet::Range&)>& set) {
      return [set](sheet::Worksheet& ws) {
        ws.Cells(1, 1).setValue("x");
        ws.Columns(1).AutoFit();
        set(ws.Cells(2, 1));
        ws.Cells(2, 2).setValue("after");
        ws.Columns(1).AutoFit();
        set(ws.Cells(3, 2));
        ws.Cells(3, 2).Font().setBold(true);
        ws.Columns(2).AutoFit();
      };
    };
    int cutText = -1, cutBytes = -1;
    // The same fill runs once with the decoded QString and once with the raw bytes wrapped in
    // sheet::Utf8. Each run writes its own file and truncation count.
    const QString viaText = writeSheet(fill([&](const sheet::Range& cell) { cell.setValue(text); }), &cutText);
    const QString viaBytes =
        writeSheet(fill([&](const sheet::Range& cell) { cell.setValue(sheet::Utf8(bytes)); }), &cutBytes);
    const QByteArray part = XlsxReader(viaBytes).part("xl/worksheets/sheet1.xml");
    QVERIFY(!part.isEmpty());
    // The two sheet XML parts must match byte for byte.
    QCOMPARE(part, XlsxReader(viaText).part("xl/worksheets/sheet1.xml"));
    QCOMPARE(cutBytes, cutText);
  }

  void nullLeavesTheCellEmpty() {
    const QString path = writeSheet([](sheet::Worksheet& ws) {
      ws.Cells(1, 1).setValue("a");
      ws.Cells(1, 2).setValue(QVariant());
      ws.Cells(1, 3).setValue("c");
      // A null QVariant typed as QString, an empty QString, and a null or empty Utf8 view each
      // leave no cell. Writing one of them over "g" or "h" removes the cell that value had made.
      ws.Cells(2, 1).setValue(QVariant(QMetaType(QMetaType::QString)));
      ws.Cells(2, 2).setValue(QString());
      ws.Cells(2, 3).setValue("f");
      ws.Cells(3, 1).setValue("g");
      ws.Cells(3, 1).setValue(QVariant());  // a value taken back
      ws.Cells(3, 2).setValue(sheet::Utf8(QByteArrayView()));
      ws.Cells(3, 3).setValue(sheet::Utf8(""));
      ws.Cells(3, 4).setValue(sheet::Utf8("h"));
      ws.Cells(3, 4).setValue(sheet::Utf8(QByteArrayView()));
    });
    const XlsxReader xlsx(path);
    for (const QString ref : {"B1", "A2", "B2", "A3", "B3", "C3", "D3"})
      QVERIFY2(!xlsx.hasCell("Sheet1", ref), qPrintable(ref));
    QCOMPARE(xlsx.cellText("Sheet1", "C1"), QStringLiteral("c"));
    QCOMPARE(xlsx.cellText("Sheet1", "C2"), QStringLiteral("f"));
  }

  void currentRowCanChange() {
    const QString path = writeSheet([](sheet::Worksheet& ws) {
      // Row 1 is still the current row, so a later value replaces an earlier one and bold may come
      // before the value.
      ws.Cells(1, 2).setValue("first");
      ws.Cells(1, 1).setValue("left");
      ws.Cells(1, 2).setValue("second");
      ws.Cells(1, 2).Font().setBold(true);
      ws.Cells(1, 3).Font().setBold(true);  // bold, no value yet
      ws.Cells(1, 3).setValue("later");
      // The range writes both D1 and E1. Bold is then taken off E1 alone.
      ws.Range("D1:E1").setValue("both");
      ws.Range("D1:E1").Font().setBold(true);
      ws.Cells(1, 5).Font().setBold(false);
    });
    const XlsxReader xlsx(path);
    QCOMPARE(xlsx.rowTexts("Sheet1", 1), QStringList({"left", "second", "later", "both", "both"}));
    QVERIFY(!xlsx.isBold("Sheet1", "A1"));
    QVERIFY(xlsx.isBold("Sheet1", "B1"));
    QVERIFY(xlsx.isBold("Sheet1", "C1"));
    QVERIFY(xlsx.isBold("Sheet1", "D1"));
    QVERIFY(!xlsx.isBold("Sheet1", "E1"));
  }

  // Each row keeps its own cells, whatever order its columns come in and whatever the rows
  // before held.
  void rowsInAnyColumnOrder() {
    // C1 is written before A1 and B1, and C4's bold before A4. The reader still sees each row's
    // cells in column order.
    const QString path = writeSheet([](sheet::Worksheet& ws) {
      ws.Cells(1, 3).setValue(sheet::Utf8("a longer text in C1"));
      ws.Cells(1, 1).setValue("A1");
      ws.Cells(1, 2).setValue(sheet::Utf8("B1"));
      ws.Cells(1, 2).Font().setBold(true);
      ws.Cells(2, 2).setValue(sheet::Utf8("2"));
      ws.Cells(2, 3).setValue("C");
      ws.Cells(3, 1).setValue(sheet::Utf8("only A3"));
      ws.Cells(4, 3).Font().setBold(true);
      ws.Cells(4, 1).setValue(sheet::Utf8("A4"));
    });
    const XlsxReader xlsx(path);
    QCOMPARE(xlsx.rowTexts("Sheet1", 1), QStringList({"A1", "B1", "a longer text in C1"}));
    // Columns never written in a row read as "".
    QCOMPARE(xlsx.rowTexts("Sheet1", 2), QStringList({"", "2", "C"}));
    QCOMPARE(xlsx.rowTexts("Sheet1", 3), QStringList({"only A3", "", ""}));
    QCOMPARE(xlsx.rowTexts("Sheet1", 4), QStringList({"A4", "", ""}));
    QVERIFY(xlsx.isBold("Sheet1", "B1"));
    QVERIFY(!xlsx.isBold("Sheet1", "B2"));
    QVERIFY(xlsx.isBold("Sheet1", "C4"));
    QVERIFY(!xlsx.isBold("Sheet1", "A4"));
  }

  void numbersAndBooleans() {
    const QString path = writeSheet([](sheet::Worksheet& ws) {
      ws.Cells(1, 1).setValue(42);
      ws.Cells(1, 2).setValue(2.5);
      ws.Cells(1, 3).setValue(true);
      // NaN has no numeric form in the file, so it is written as the text "nan".
      ws.Cells(1, 4).setValue(std::nan(""));  // no number the file can hold: kept as text
      // A date comes out as ISO text.
      ws.Cells(1, 5).setValue(QDate(2024, 2, 29));
      // Seventeen digits are more than a double holds exactly, so the value is kept as text with
      // every digit. The 15-digit value fits and is stored as a number.
      ws.Cells(1, 6).setValue(Q_INT64_C(12345678901234567));  // more digits than a number keeps
      ws.Cells(1, 7).setValue(Q_INT64_C(999999999999999));
    });
    const XlsxReader xlsx(path);
    QCOMPARE(xlsx.rowTexts("Sheet1", 1), QStringList({"42", "2.5", "TRUE", "nan", "2024-02-29",
                                                      "12345678901234567", "999999999999999"}));
    // Numbers appear as <v> elements holding their digits.
    QVERIFY(xlsx.part("xl/worksheets/sheet1.xml").contains("<v>999999999999999</v>"));
    QVERIFY(xlsx.part("xl/worksheets/sheet1.xml").contains("<v>42</v>"));
  }

  void autoFit() {
    const QString longLine(40, u'n');
    const QString path = writeSheet([&](sheet::Worksheet& ws) {
      // Columns 3 and 6 hold empty texts. Column 3 is never fitted, while column 6 is fitted with
      // nothing to measure.
      const QStringList texts{"short", longLine, "", longLine, QString(1000, u'n'), "",
                              "x\n" + longLine + "\ny"};
      for (int j = 1; j <= texts.size(); ++j) ws.Cells(1, j).setValue(texts[j - 1]);
      ws.Cells(1, 4).Font().setBold(true);
      // The fitted width follows the widest text in the column, here "short", not the last one
      // written.
      ws.Cells(2, 1).setValue("tiny");  // shorter than the text above it
      for (int j : {1, 2, 4, 5, 6, 7}) ws.Columns(j).AutoFit();
    });
    const XlsxReader xlsx(path);
    const auto width = [&](int column) { return xlsx.columnWidth("Sheet1", column); };
    // "short" has 5 characters, so its width must lie between 5 and 10.
    QVERIFY2(width(1) > 5 && width(1) < 10, qPrintable(QString::number(width(1))));
    // Forty characters give at least 25 more units of width than "short".
    QVERIFY(width(2) > width(1) + 25);
    QCOMPARE(width(3), 0.0);  // never fitted: default width
    QVERIFY(width(4) > width(2));  // bold is wider
    // For 1000 characters the width must land just under 256, not grow with the text.
    QVERIFY(width(5) > 250 && width(5) < 256);
    QCOMPARE(width(6), 0.0);  // fitted, but empty
    // Only the longest line of a multi-line text counts, so column 7 equals column 2.
    QCOMPARE(width(7), width(2));  // the longest line counts
  }

  void autoFitUsesTheTextsSoFar() {
    const QString path = writeSheet([](sheet::Worksheet& ws) {
      ws.Cells(1, 1).setValue("ab");
      ws.Cells(1, 2).setValue("ab");
      // Column 1 is fitted while it holds only "ab". The 60-character A2 written later does not
      // widen it, because fitting measures the texts present when it is called.
      ws.Columns(1).AutoFit();
      ws.Cells(2, 1).setValue(QString(60, u'n'));
      ws.Cells(3, 2).setValue(QString(60, u'n'));
      ws.Columns(2).AutoFit();
      ws.Cells(3, 3).setValue(sheet::Utf8(QByteArray(60, 'n')));
      // The 60-character C3 is replaced by "ab" before fitting, so column 3 gets the same width as
      // column 1.
      ws.Cells(3, 3).setValue(sheet::Utf8("ab"));  // the longer text was taken back
      ws.Columns(3).AutoFit();
    });
    const XlsxReader xlsx(path);
    QVERIFY(xlsx.columnWidth("Sheet1", 1) < 5);
    QVERIFY(xlsx.columnWidth("Sheet1", 2) > 55);
    QCOMPARE(xlsx.columnWidth("Sheet1", 3), xlsx.columnWidth("Sheet1", 1));
  }

  void longTextsAreCut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const QString limit(sheet::MaxCellText, u'a');
    QTest::newRow("40,000 characters") << QString(40000, u'b') << QString(sheet::MaxCellText, u'b');
    QTest::newRow("pair at the limit") << limit.left(sheet::MaxCellText - 1) + "😀"
                                       << limit.left(sheet::MaxCellText - 1);
    // Each look-alike escape takes 13 characters once stored.
    QTest::newRow("escapes count") << QString("_x0041_").repeated(5000)
                                   << QString("_x0041_").repeated(2520) + "_";
  }
  void longTextsAreCut() {
    QFETCH(QString, text);
    QFETCH(QString, kept);
    int truncated = -1;
    const QString path = writeSheet(
        [&](sheet::Worksheet& ws) {
          ws.Cells(1, 1).setValue(text);
          // Rewriting the same cell counts it once. The expected truncation count of 2 is A1 and
          // A2; B1, exactly at the limit, is not counted.
          ws.Cells(1, 1).setValue(text);  // rewritten: still one cell
          ws.Cells(1, 2).setValue(QString(sheet::MaxCellText, u'c'));  // fits exactly
          ws.Cells(2, 1).setValue(text);
        },
        &truncated);
    const XlsxReader xlsx(path);
    QCOMPARE(xlsx.cellText("Sheet1", "A1"), kept);
    QCOMPARE(xlsx.cellText("Sheet1", "A2"), kept);
    QCOMPARE(xlsx.cellText("Sheet1", "B1").size(), sheet::MaxCellText);
    QCOMPARE(truncated, 2);
  }

  void neverOverwrites() {
    // Names for every second the write may take are taken, twice over.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int s = 0; s <= 30; ++s) {
      const QString stem = QDir(dir_->path()).filePath(sheet::detail::reportStem(now.addSecs(s)));
      taken << stem + ".xlsx" << stem + "-2.xlsx";
    }
    for (const QString& name : taken) writeFile(name, "keep");
    const QString path = writeSheet([](sheet::Worksheet& ws) { ws.Cells(1, 1).setValue("new"); });
    QVERIFY2(path.endsWith("-3.xlsx"), qPrintable(path));
    QVERIFY(!taken.contains(path));
    // None of the existing files was overwritten.
    for (const QString& name : taken) QCOMPARE(readFile(name), QByteArray("keep"));
    QCOMPARE(XlsxReader(path).cellText("Sheet1", "A1"), QStringLiteral("new"));
  }

  void writeFailure_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<bool>("readOnly");
    // "file" is made a regular file below, so "file/sub" cannot be a folder. "missing/deeper" does
    // not exist and must not be created. "locked" is made readable but not writable.
    QTest::newRow("inside a file") << "file/sub" << false;
    QTest::newRow("missing") << "missing/deeper" << false;
    QTest::newRow("read-only") << "locked" << true;
  }
  void writeFailure() {
    QFETCH(QString, directory);
    QFETCH(bool, readOnly);
    // Root ignores permission bits, so the locked folder would take the file.
    if (readOnly && geteuid() == 0) QSKIP("root writes into read-only directories");
    writeFile(dir_->filePath("file"), "x");
    const QString target = dir_->filePath(directory);
    if (readOnly) {
      QVERIFY(QDir(dir_->path()).mkdir(directory));
      QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner);
    }
    sheet::setOutputDirectory(target);
    sheet::Application app;
    const std::optional<Error> error = showFailing(app);
    QVERIFY(error);
    QCOMPARE(error->kind(), Error::WriteFailed);
    // The error names the path the report would have had, under the target folder, and its message
    // shows that path with native separators.
    QVERIFY2(error->path().startsWith(target + "/Reports-"), qPrintable(error->path()));
    QVERIFY2(error->message().contains(QDir::toNativeSeparators(error->path())),
             qPrintable(error->message()));
    // A failed write opens nothing and leaves fileName() empty.
    QVERIFY(opened_.isEmpty());
    QVERIFY(app.fileName().isEmpty());
    if (readOnly) {
      QCOMPARE(filesIn(target), QStringList());
      // Write permission is given back so the temporary folder can be removed afterwards.
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Besides "file", nothing is left in the test folder.
    QCOMPARE(filesIn(dir_->path()), QStringList{"file"});
  }

  void openerFailure() {
    // The opener refuses, so the file is written but OpenFailed is raised. The file stays on disk,
    // readable.
    openResult_ = false;
    sheet::Application app;
    const std::optional<Error> error = showFailing(app);
    QVERIFY(error);
    QCOMPARE(error->kind(), Error::OpenFailed);
    QCOMPARE(error->path(), app.fileName());
    QVERIFY(error->message().contains(QDir::toNativeSeparators(app.fileName())));
    QCOMPARE(opened_, QStringList{app.fileName()});
    QCOMPARE(XlsxReader(app.fileName()).cellText("Sheet1", "A1"), QStringLiteral("x"));
  }

  void unshownWorkbookLeavesNothing() {
    {
      sheet::Application app;
      app.Workbooks().Add();
      for (int r = 1; r <= 100; ++r) app.ActiveSheet().Cells(r, 1).setValue("x");
    }
    QCOMPARE(filesIn(dir_->path()), QStringList());
    QVERIFY(opened_.isEmpty());
  }

  // Each streamed sheet holds a temporary file; none may stay open, whatever the outcome.
  void noFilesLeftOpen() {
    // Descriptors are counted before and after, so only the difference matters. Four applications
    // run: shown and not shown, in a real folder and in a missing one.
    const qsizetype before = openFiles();
    for (const QString& directory : {dir_->path(), dir_->filePath("missing")}) {
      sheet::setOutputDirectory(directory);
      for (bool show : {true, false}) {
        sheet::Application app;
        // Only Sheet2 gets a cell.
        app.Workbooks().Add().Sheets().Item(2).Cells(1, 1).setValue("x");  // two sheets stay empty
        try {
          // In the missing folder the show raises; the error is dropped because only the
          // descriptor count is checked.
          app.setVisible(show);
        } catch (const Error&) {
        }
      }
    }
    QCOMPARE(openFiles(), before);
  }

  // A big workbook is packed in the background while the hook lets a window paint.
  void waitHookIsCalledWhilePacking() {
    int calls = 0;
    sheet::Application app;
    // Returning true lets packing go on; the counter shows the hook was reached while the 2000
    // rows were packed.
    app.setWaitHook([&] {
      ++calls;
      return true;
    });
    app.Workbooks().Add();
    for (int r = 1; r <= 2000; ++r) app.ActiveSheet().Cells(r, 1).setValue(sheet::Utf8("row"));
    app.setVisible(true);
    QVERIFY(calls > 0);
    QCOMPARE(opened_, QStringList{app.fileName()});
    QCOMPARE(XlsxReader(app.fileName()).lastRow("Sheet1"), 2000);
  }

  // Stopped while the file is packed: nothing is left of it, in the output folder or the
  // temporary one, and no file stays open.
  void stoppedPackingLeavesNothing_data() {
    QTest::addColumn<bool>("raises");
    QTest::newRow("hook says stop") << false;
    QTest::newRow("hook raises") << true;
  }
  void stoppedPackingLeavesNothing() {
    QFETCH(bool, raises);
    // TMPDIR is pointed at a scratch folder inside the test folder, so any temporary files left
    // there can be listed; it is restored afterwards.
    const QString scratch = dir_->filePath("scratch");
    QVERIFY(QDir().mkpath(scratch));
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(scratch));
    const qsizetype before = openFiles();
    std::optional<Error::Kind> kind;
    bool raised = false;
    {
      sheet::Application app;
      // Returning false must end the write with a Cancelled error. A thrown runtime_error must
      // come out of setVisible as it is.
      app.setWaitHook([&]() -> bool {
        if (raises) throw std::runtime_error("stop");
        return false;
      });
      app.Workbooks().Add();
      for (int r = 1; r <= 2000; ++r) app.ActiveSheet().Cells(r, 1).setValue(sheet::Utf8("row"));
      try {
        app.setVisible(true);
      } catch (const Error& error) {
        kind = error.kind();
      } catch (const std::runtime_error&) {
        raised = true;
      }
      // A stopped write leaves no file name.
      QVERIFY(app.fileName().isEmpty());
    }
    qputenv("TMPDIR", tmp);
    if (raises)
      QVERIFY(raised);
    else
      QCOMPARE(kind, std::optional<Error::Kind>(Error::Cancelled));
    QVERIFY(opened_.isEmpty());
    QCOMPARE(filesIn(dir_->path()), QStringList());
    // The scratch folder must be empty too.
    QCOMPARE(filesIn(scratch), QStringList());
    QCOMPARE(openFiles(), before);
  }

  void everyWorkbookIsWritten() {
    sheet::Application app;
    app.Workbooks().Add().Sheets().Item(1).Cells(1, 1).setValue("first");
    // The second workbook has no cells but selects Sheet3. Each workbook is written and opened in
    // turn, and fileName() gives the last one.
    app.Workbooks().Add().Sheets().Item(3).Select();  // no cells: still a file with its sheets
    app.setVisible(true);
    QCOMPARE(opened_.size(), 2);
    QCOMPARE(opened_.last(), app.fileName());
    QCOMPARE(XlsxReader(opened_.first()).cellText("Sheet1", "A1"), QStringLiteral("first"));
    const XlsxReader second(opened_.last());
    QCOMPARE(second.sheetNames(), QStringList({"Sheet1", "Sheet2", "Sheet3"}));
    QCOMPARE(second.activeSheet(), QStringLiteral("Sheet3"));
    // Sheet3 is the selected sheet, so sheet1 carries no tabSelected mark.
    QVERIFY(!second.part("xl/worksheets/sheet1.xml").contains("tabSelected"));
  }

 private:
  // Builds a one-workbook application, lets fill write its active sheet, and shows it, which
  // writes the file and calls the opener. It returns the path and, if asked, the count of cut
  // cells.
  QString writeSheet(const std::function<void(sheet::Worksheet&)>& fill, int* truncated = nullptr) {
    sheet::Application app;
    app.Workbooks().Add();
    fill(app.ActiveSheet());
    app.setVisible(true);
    if (truncated) *truncated = app.truncatedCells();
    return app.fileName();
  }

  // Writes "x" into a new workbook and shows it; returns the error that raised, if any.
  static std::optional<Error> showFailing(sheet::Application& app) {
    app.Workbooks().Add();
    app.ActiveSheet().Cells(1, 1).setValue("x");
    try {
      app.setVisible(true);
    } catch (const Error& error) {
      // The error is returned by value, so the caller gets it after the catch block ends.
      return error;
    }
    return std::nullopt;
  }

  static qsizetype openFiles() {
    // On Linux, /proc/self/fd lists one entry per open descriptor of this process.
    return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
  }
  static QStringList filesIn(const QString& path) {
    // Hidden and system entries are included, so stray temporary files are seen too.
    return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }
  static void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // On failure, QVERIFY returns only from this helper; the calling test keeps running.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  static QByteArray readFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Held by pointer so init can replace the folder for each test; the old folder is removed when
  // it is replaced.
  std::unique_ptr<QTemporaryDir> dir_;
  QStringList opened_;
  bool openResult_ = true;
};

QTEST_GUILESS_MAIN(TestSheetReport)
#include "tst_sheet_report.moc"
