// The object model itself: sheets, properties and the calls it must refuse.
#include "platform/sheet/sheet.h"

#include <QTemporaryDir>
#include <QtTest>

using sheet::Error;

namespace {

// Runs the call and returns the kind of sheet::Error it raised, or -1 if it raised none.
template <typename F>
int errorKind(F call) {
  // Any sheet::Error stops the call here and its kind is returned; exceptions of other types are
  // not caught and reach the test framework.
  try {
    call();
  } catch (const Error& error) {
    return error.kind();
  }
  // -1 is the "no error" value; the tests compare it against accepted ? -1 : int(Error::Usage).
  return -1;
}

QStringList names(sheet::Sheets& sheets) {
  QStringList list;
  // Sheets are numbered from 1, so the loop runs from 1 to Count(). For a new workbook this yields
  // {"Sheet1", "Sheet2", "Sheet3"}.
  for (int i = 1; i <= sheets.Count(); ++i) list << sheets.Item(i).Name();
  return list;
}

}  // namespace

class TestSheetModel : public QObject {
  Q_OBJECT

 private slots:
  // All tests share one temporary folder that lives as long as the test object. The opener stub
  // reports success without opening anything, so showing a workbook hands its path nowhere.
  void init() {
    QVERIFY(dir_.isValid());
    sheet::setOutputDirectory(dir_.path());
    sheet::setOpener([](const QString&) { return true; });
  }
  // Clearing both settings keeps this object's folder and stub from reaching code that runs after
  // the test.
  void cleanup() {
    sheet::setOutputDirectory(QString());
    sheet::setOpener(nullptr);
  }

  void newWorkbookHasThreeSheets() {
    sheet::Application app;
    // Before any workbook is added, Sheets() raises a usage error instead of returning an empty
    // list.
    QCOMPARE(errorKind([&] { app.Sheets(); }), int(Error::Usage));
    app.Workbooks().Add();
    QCOMPARE(names(app.Sheets()), QStringList({"Sheet1", "Sheet2", "Sheet3"}));
    QCOMPARE(app.ActiveSheet().Name(), QStringLiteral("Sheet1"));
  }

  void deletingSheetsKeepsTheRest() {
    sheet::Application app;
    app.Workbooks().Add();
    sheet::Worksheet& second = app.Sheets().Item(2);
    second.Delete();
    QCOMPARE(names(app.Sheets()), QStringList({"Sheet1", "Sheet3"}));
    // Once Sheet2 is gone, Sheet3 moves up to position 2 and its Index() follows it.
    QCOMPARE(app.Sheets().Item(2).Index(), 2);
    // The deleted sheet's object stays, but refuses every call.
    QCOMPARE(errorKind([&] { second.Name(); }), int(Error::Usage));
    QCOMPARE(errorKind([&] { second.Cells(1, 1).setValue("x"); }), int(Error::Usage));
    // Deleting Sheet3 leaves one sheet. Deleting that last sheet is refused, so the list stays
    // {"Sheet1"}.
    app.Sheets().Item(2).Delete();
    QCOMPARE(errorKind([&] { app.Sheets().Item(1).Delete(); }), int(Error::Usage));
    QCOMPARE(names(app.Sheets()), QStringList({"Sheet1"}));
  }

  void deletingTheActiveSheetActivatesTheNext() {
    sheet::Application app;
    app.Workbooks().Add();
    // Deleting the active Sheet1 makes the next sheet, Sheet2, active. That leaves Sheet2 and
    // Sheet3. Item(2), which is Sheet3, is then made active and deleted; it has no next sheet, so
    // Sheet2 becomes active again.
    app.Sheets().Item(1).Delete();
    QCOMPARE(app.ActiveSheet().Name(), QStringLiteral("Sheet2"));
    app.Sheets().Item(2).Select();
    app.Sheets().Item(2).Delete();
    QCOMPARE(app.ActiveSheet().Name(), QStringLiteral("Sheet2"));
  }

  void itemOutOfRange_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("zero") << 0;
    QTest::newRow("past the end") << 4;
    QTest::newRow("negative") << -1;
  }
  void itemOutOfRange() {
    QFETCH(int, index);
    sheet::Application app;
    app.Workbooks().Add();
    QCOMPARE(errorKind([&] { app.Sheets().Item(index); }), int(Error::Usage));
    // With one workbook open, 2 is already past the end, so the "past the end" row asks for
    // workbook 2 instead of 4. The values 0 and -1 are used as they stand.
    QCOMPARE(errorKind([&] { app.Workbooks().Item(index == 4 ? 2 : index); }), int(Error::Usage));
  }

  void propertiesAreStored() {
    sheet::Application app;
    // A fresh application starts with screen updating, alerts and events on and the default
    // cursor. The setters below only store values, and nothing here shows the application, so
    // Visible() stays false.
    QVERIFY(app.ScreenUpdating() && app.DisplayAlerts() && app.EnableEvents());
    QCOMPARE(app.Cursor(), int(sheet::xlDefault));
    app.setScreenUpdating(false);
    app.setDisplayAlerts(false);
    app.setEnableEvents(false);
    app.setEnableCancelKey(0);
    app.setCursor(sheet::xlWait);
    QVERIFY(!app.ScreenUpdating() && !app.DisplayAlerts() && !app.EnableEvents());
    QCOMPARE(app.EnableCancelKey(), 0);
    QCOMPARE(app.Cursor(), int(sheet::xlWait));
    QVERIFY(!app.Visible());
  }

  void orientation() {
    sheet::Application app;
    app.Workbooks().Add();
    sheet::PageSetup& setup = app.ActiveSheet().PageSetup();
    QCOMPARE(setup.Orientation(), int(sheet::xlPortrait));
    setup.setOrientation(sheet::xlLandscape);
    QCOMPARE(setup.Orientation(), int(sheet::xlLandscape));
    // Only the portrait and landscape constants are accepted; any other number, such as 3, raises
    // a usage error.
    QCOMPARE(errorKind([&] { setup.setOrientation(3); }), int(Error::Usage));
  }

  void sheetNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "Reports" << true;
    // The rows bound the name rules. At most 31 characters, including non-ASCII ones, are allowed.
    // A name may not be empty or contain /, [ or :. It may not start with an apostrophe or match
    // another sheet's name in any letter case. The reserved name is also refused.
    QTest::newRow("31 characters") << QString(31, u'a') << true;
    QTest::newRow("non-ASCII") << "Berichte – Übersicht" << true;
    QTest::newRow("32 characters") << QString(32, u'a') << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("bracket") << "a[1]" << false;
    QTest::newRow("colon") << "a:b" << false;
    QTest::newRow("apostrophe first") << "'a" << false;
    QTest::newRow("taken, other case") << "SHEET2" << false;
    QTest::newRow("reserved") << "history" << false;
  }
  void sheetNames() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    sheet::Application app;
    app.Workbooks().Add();
    sheet::Worksheet& first = app.Sheets().Item(1);
    // A refused name raises a usage error and leaves the first sheet named Sheet1.
    QCOMPARE(errorKind([&] { first.setName(name); }), accepted ? -1 : int(Error::Usage));
    QCOMPARE(first.Name(), accepted ? name : QStringLiteral("Sheet1"));
  }

  void sheetsAreFixedOnceCellsAreWritten() {
    sheet::Application app;
    app.Workbooks().Add();
    sheet::Worksheet& ws = app.Sheets().Item(1);
    ws.setName("Reports");
    ws.Cells(1, 1).setValue("x");
    // Once any cell holds a value, renaming and deleting sheets are both refused. The name stays
    // Reports and all three sheets remain.
    QCOMPARE(errorKind([&] { ws.setName("Other"); }), int(Error::Usage));
    QCOMPARE(errorKind([&] { app.Sheets().Item(2).Delete(); }), int(Error::Usage));
    QCOMPARE(ws.Name(), QStringLiteral("Reports"));
    QCOMPARE(app.Sheets().Count(), 3);
  }

  void rowsAreWrittenTopToBottom() {
    sheet::Application app;
    app.Workbooks().Add();
    sheet::Worksheet& ws = app.ActiveSheet();
    ws.Cells(2, 3).setValue("b");
    ws.Cells(2, 1).setValue("a");  // the row being filled can still change, in any order
    ws.Cells(2, 1).Font().setBold(true);
    ws.Cells(5, 1).setValue("c");  // rows may be skipped
    // Row 5 is now the current row, so writing B2 in the closed row 2 must throw. The message must
    // name both the cell and its row.
    try {
      ws.Cells(2, 2).setValue("late");
      QFAIL("writing to an earlier row must fail");
    } catch (const Error& error) {
      QCOMPARE(error.kind(), Error::Usage);
      QVERIFY2(error.message().contains("B2") && error.message().contains("row 2"),
               qPrintable(error.message()));
    }
    // Row 4 lies before the current row 5, so even formatting it is refused. Row 5 itself still
    // takes values.
    QCOMPARE(errorKind([&] { ws.Cells(4, 1).Font().setBold(true); }), int(Error::Usage));
    ws.Cells(5, 2).setValue("d");
  }

  void cellLimits_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("accepted");
    // 1048576 rows by 16384 columns is the largest cell accepted. A 0, or one past either bound,
    // is refused.
    QTest::newRow("last cell") << 1048576 << 16384 << true;
    QTest::newRow("row 0") << 0 << 1 << false;
    QTest::newRow("column 0") << 1 << 0 << false;
    QTest::newRow("row past the end") << 1048577 << 1 << false;
    QTest::newRow("column past the end") << 1 << 16385 << false;
  }
  void cellLimits() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, accepted);
    sheet::Application app;
    app.Workbooks().Add();
    QCOMPARE(errorKind([&] { app.ActiveSheet().Cells(row, column).setValue("x"); }),
             accepted ? -1 : int(Error::Usage));
    // Columns() checks only the column number. Rows with a bad row but column 1 therefore fit
    // without error.
    QCOMPARE(errorKind([&] { app.ActiveSheet().Columns(column).AutoFit(); }),
             accepted || column == 1 ? -1 : int(Error::Usage));
  }

  void references_data() {
    QTest::addColumn<QString>("reference");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("lastColumn");
    QTest::newRow("cell") << "C5" << 5 << 3 << 5 << 3;
    // AA is column 27, the letters running A to Z and then starting over. The $ marks do not
    // change the area.
    QTest::newRow("absolute") << "$AA$10" << 10 << 27 << 10 << 27;
    QTest::newRow("lower case") << "xfd1048576" << 1048576 << 16384 << 1048576 << 16384;
    // Reversed corners are put in order: D4:B2 becomes rows 2 to 4 and columns 2 to 4, with B = 2
    // and D = 4.
    QTest::newRow("range, reversed") << "D4:B2" << 2 << 2 << 4 << 4;
    QTest::newRow("past the columns") << "XFE1" << 0 << 0 << 0 << 0;
    QTest::newRow("row 0") << "A0" << 0 << 0 << 0 << 0;
    QTest::newRow("no row") << "C" << 0 << 0 << 0 << 0;
    QTest::newRow("three corners") << "A1:B2:C3" << 0 << 0 << 0 << 0;
  }
  void references() {
    QFETCH(QString, reference);
    QFETCH(int, firstRow);
    sheet::Application app;
    app.Workbooks().Add();
    // A firstRow of 0 marks a reference the model must refuse; the other columns of such a row go
    // unused.
    if (firstRow == 0) {
      QCOMPARE(errorKind([&] { app.Range(reference); }), int(Error::Usage));
      return;
    }
    const sheet::Area area = app.Range(reference).area();
    QCOMPARE(area.firstRow, firstRow);
    QTEST(area.firstColumn, "firstColumn");
    QTEST(area.lastRow, "lastRow");
    QTEST(area.lastColumn, "lastColumn");
  }

  void writtenWorkbookRefusesChanges() {
    sheet::Application app;
    app.Workbooks().Add();
    sheet::Worksheet& ws = app.ActiveSheet();
    ws.Cells(1, 1).setValue("x");
    // Showing the workbook writes its file into the output folder. From then on, values, fitting
    // and page setup are all refused.
    app.setVisible(true);
    QVERIFY(QFile::exists(app.fileName()));
    QCOMPARE(errorKind([&] { ws.Cells(2, 1).setValue("y"); }), int(Error::Usage));
    QCOMPARE(errorKind([&] { ws.Columns(1).AutoFit(); }), int(Error::Usage));
    QCOMPARE(errorKind([&] { ws.PageSetup().setOrientation(sheet::xlLandscape); }),
             int(Error::Usage));
    // Becoming visible again writes nothing new.
    app.setVisible(true);
    // The second show adds no file, so the folder holds only the one written by the first show.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files).size(), 1);
  }

 private:
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestSheetModel)
#include "tst_sheet_model.moc"
