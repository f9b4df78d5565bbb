// The record editor's generated form: layout, pages, types, and the builds' guards and errors.

#include "app_fixture.h"

#include "ui/twips.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Builds n text fields named F1 to Fn, so a test can find a field by its place, for example F27 as
// the first field of page two.
QList<Field> textFields(int n) {
  QList<Field> fields;
  for (int i = 1; i <= n; ++i) fields << text(QStringLiteral("F%1").arg(i));
  return fields;
}

// The text on show, not the whole caption that caption() returns; the two differ once a caption is
// shortened.
QString caption(Form1* f, int k) { return f->Label1[k]->text(); }

}  // namespace

class TestForm1Generator : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void fourteenthFieldStartsSecondColumn() {
    AppFixture app;
    app.addFields(textFields(14));
    Form1* f = app.openEditor();
    QVERIFY(f);
    // Thirteen rows fit in column 1, 500 twips apart from label top 315, so index 12 sits at 315 +
    // 12 * 500 = 6315, and index 13 starts column 2 back at 315 with its label at x 6500. Each
    // text box sits 90 twips above its label and 675 twips to its right (1170 to 1845, 6500 to
    // 7175).
    QCOMPARE(ui::twipsGeometry(f->Label1[13]).topLeft(), QPointF(6500, 315));
    QCOMPARE(ui::twipsGeometry(f->Text1[13]).topLeft(), QPointF(7175, 225));
    QCOMPARE(ui::twipsGeometry(f->Label1[12]).topLeft(), QPointF(1170, 315 + 12 * 500));
    QCOMPARE(ui::twipsGeometry(f->Text1[0]).topLeft(), QPointF(1845, 225));
    QCOMPARE(f->mControls.size(), 14);
    QVERIFY(f->Text1[13]->isVisible());
    // Captions line up against their controls, whatever their length.
    QVERIFY(f->Label1[13]->geometry().right() < f->Text1[13]->geometry().left());
  }

  // A caption wider than its room (15 wide letters, the most the field editor takes) is shortened
  // with an ellipsis rather than cut at the frame's edge (column 1) or run over column 1's
  // controls (column 2); the whole caption is its tooltip, its name to a screen reader, and what
  // the search and the report use.
  void longCaptionIsShortenedNeverOverlapping() {
    AppFixture app;
    // Fifteen W or M letters overflow the caption room in either column. The M caption is field
    // 14, so it lands in column 2 and is checked against every rectangle of column 1.
    const QString wide = "WWWWWWWWWWWWWWW", wider = "MMMMMMMMMMMMMMM";
    QList<Field> fields{text(wide)};
    for (int i = 2; i <= 13; ++i) fields << text(QStringLiteral("F%1").arg(i));
    fields << text(wider) << text("Short");
    app.addFields(fields);
    Form1* f = app.openEditor();
    QVERIFY(f);
    QList<QRect> column1;
    // Gathers the label and control rectangles of the 13 rows in column 1, to check that the
    // shortened caption in column 2 reaches none of them.
    for (int k = 0; k < 13; ++k) column1 << f->Label1[k]->geometry() << f->mControls[k]->geometry();
    for (int k : {0, 13}) {
      const ui::AutoLabel* label = f->Label1[k];
      const QString whole = k == 0 ? wide : wider;
      // U+2026 is the ellipsis character: the shown text must differ from the whole caption and
      // end with it.
      QVERIFY2(label->text() != whole && label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
      QCOMPARE(label->caption(), whole);
      QCOMPARE(label->toolTip(), whole);
      QCOMPARE(label->accessibleName(), whole);
      QCOMPARE(f->mControls[k]->accessibleName(), whole);
      const QRect g = label->geometry();
      // The label must be at least as wide as its shortened text, so the ellipsis itself is not
      // clipped, and must end left of its own control.
      QVERIFY(g.width() >= label->fontMetrics().horizontalAdvance(label->text()));
      QVERIFY2(g.left() > 0, qPrintable(QString::number(g.left())));
      QVERIFY(g.right() < f->mControls[k]->geometry().left());
      if (k == 13)
        for (const QRect& other : column1) QVERIFY(!g.intersects(other));
    }
    // A caption that has room is shown whole, with no tooltip.
    QCOMPARE(f->Label1[14]->text(), QString("Short"));
    QVERIFY(f->Label1[14]->toolTip().isEmpty());
    // F2 stays whole beside the shortened first caption, so shortening is decided label by label.
    QCOMPARE(f->Label1[1]->text(), QString("F2"));
  }

  void multilineRowsTakeMore() {
    AppFixture app;
    const Field multi{"M", "Multiline Textfield", "8", ""};
    app.addFields({{"M1", multi.type, "8", ""}, {"M2", multi.type, "8", ""},
                   {"M3", multi.type, "8", ""}, text("T")});
    Form1* f = app.openEditor();
    QVERIFY(f);
    // Multiline rows are 650 twips apart: M3 is at 225 + 2 * 650 = 1525, and the text box of T,
    // which comes after three multiline rows, at 225 + 3 * 650 = 2175, with its label 90 twips
    // lower at 2265.
    QCOMPARE(ui::top(f->Text1[0]), 2175.0);
    QCOMPARE(ui::top(f->Label1[3]), 2265.0);
    QCOMPARE(ui::top(f->Text2[2]), 225.0 + 2 * 650);
    // Only the multiline fields go into Text2; the single-line T is Text1[0].
    QCOMPARE(f->Text2.count(), 3);
  }

  // Each unit of length takes 400 twips: 8 gives 3200 and 2.5 gives 1000. The leading number of
  // 12abc is read as 12, giving 4800. A length of 0, an empty or non-numeric length and a negative
  // one all give one unit, 400.
  void widthFromLength_data() {
    QTest::addColumn<QString>("length");
    QTest::addColumn<double>("width");
    QTest::newRow("0") << "0" << 400.0;
    QTest::newRow("empty") << "" << 400.0;
    QTest::newRow("abc") << "abc" << 400.0;
    QTest::newRow("8") << "8" << 3200.0;
    QTest::newRow("2.5") << "2.5" << 1000.0;
    QTest::newRow("12abc") << "12abc" << 4800.0;
    QTest::newRow("negative counts as 1") << "-3" << 400.0;
  }
  void widthFromLength() {
    QFETCH(QString, length);
    QFETCH(double, width);
    AppFixture app;
    // A dropdown is sized by the same rule as a text field, so one length checks both.
    app.addFields({{"A", "Textfield", length, ""}, {"B", "Dropdown", length, "x"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QCOMPARE(ui::width(f->Text1[0]), width);
    QCOMPARE(ui::width(f->Combo1[0]), width);
  }

  // A page holds 26 fields: 27 fields need 2 pages and 53 need 3 (26 + 26 + 1). With no fields
  // there is still one page.
  void pagesOf26_data() {
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("pages");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("26") << 26 << 1;
    QTest::newRow("27") << 27 << 2;
    QTest::newRow("53") << 53 << 3;
  }
  void pagesOf26() {
    QFETCH(int, fields);
    QFETCH(int, pages);
    AppFixture app;
    app.addFields(textFields(fields));
    Form1* f = app.openEditor();
    QVERIFY(f);
    QCOMPARE(f->SSTab1->tabs(), pages);
    // All page tabs share one row, so tabs per row equals the page count.
    QCOMPARE(f->SSTab1->tabsPerRow(), pages);
    for (int p = 0; p < pages; ++p) QCOMPARE(f->SSTab1->tabCaption(p), QStringLiteral("Page %1").arg(p + 1));
    QCOMPARE(f->mControls.size(), qMin(fields, 26));
    // Only the current page's fields, at most 26, get labels and controls. Label1 keeps one
    // element even with no fields, and that element is hidden.
    QCOMPARE(f->Label1.count(), qMax(1, qMin(fields, 26)));
    QCOMPARE(f->Label1[0]->isVisible(), fields > 0);
  }

  void secondPageHoldsTheRest() {
    AppFixture app;
    app.addFields(textFields(27));
    Form1* f = app.openEditor();
    QVERIFY(f);
    f->SSTab1->bar()->setCurrentIndex(1);  // as a click on the tab does
    QCOMPARE(f->mControls.size(), 1);
    QCOMPARE(caption(f, 0), QString("F27"));
    // F27 takes the first slot of page 2, at the same spot as F1 on page 1.
    QCOMPARE(ui::twipsGeometry(f->Text1[0]).topLeft(), QPointF(1845, 225));
    QCOMPARE(f->Text1.count(), 1);  // the first page's elements are gone
    QCOMPARE(f->Label1.count(), 1);
  }

  void unknownTypeShowsCaptionOnly() {
    AppFixture app;
    app.addFields({text("A"), {"Odd", "Slider", "8", ""}, text("C")});
    app.addRecords({{"a", "odd", "c"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    // Labels are counted by field and controls by control: 3 labels but 2 controls. Text1[1] is
    // C's text box, because the Slider field has no Text1 element.
    QCOMPARE(f->Label1.count(), 3);
    QCOMPARE(caption(f, 1), QString("Odd"));
    QCOMPARE(f->mControls.size(), 2);
    QCOMPARE(ui::top(f->Text1[1]), 225.0 + 2 * 500);  // the odd field takes its row
    // Each control shows its own field's column, not the one after a missing control.
    QCOMPARE(f->Text1[1]->text(), QString("c"));
  }

  void fieldTypesAndInitialStates() {
    AppFixture app;
    // Type names match in any case (CHECKBOX, dropdown). A checkbox whose values are YES alone
    // starts checked, while Yes,No and [Yes],No start unchecked. A dropdown lists its values as
    // written, brackets included, with nothing selected. A trailing comma adds an empty item, and
    // an empty value list adds none.
    app.addFields({{"Agree", "CHECKBOX", "8", "YES"},
                   {"Member", "Checkbox", "8", "Yes,No"},
                   {"Marked", "Checkbox", "8", "[Yes],No"},
                   {"Colour", "Dropdown", "8", "Red,[Green],Blue"},
                   {"Trail", "dropdown", "8", "a,"},
                   {"None", "Dropdown", "8", ""},
                   {"Notes", "Multiline Textfield", "3", ""}});
    Form1* f = app.openEditor();  // no records: the builder's states stay on show
    QVERIFY(f);
    QCOMPARE(f->Check2[0]->value(), 1);
    QCOMPARE(f->Check2[1]->value(), 0);
    QCOMPARE(f->Check2[2]->value(), 0);
    ui::ListCombo* colour = f->Combo1[0];
    QCOMPARE(colour->count(), 3);
    QCOMPARE(colour->itemText(1), QString("[Green]"));
    QCOMPARE(colour->currentIndex(), -1);
    QCOMPARE(f->Combo1[1]->count(), 2);
    QCOMPARE(f->Combo1[1]->itemText(1), QString());
    QCOMPARE(f->Combo1[2]->count(), 0);
    QCOMPARE(f->mControls.size(), 7);
    // The multiline field's control carries the object name Text2, the name of its array.
    QCOMPARE(f->mControls[6]->objectName(), QString("Text2"));
    for (QWidget* w : f->mControls) QVERIFY(!w->isEnabled());  // read-only until edited
  }

  void rebuildRemovesElementsAndCountsAgain() {
    AppFixture app;
    app.addFields(textFields(5));
    Form1* f = app.openEditor();
    QVERIFY(f);
    QCOMPARE(f->Text1.count(), 5);
    // Removes F2 to F4 from both the records table and the catalogue. The form is then rebuilt by
    // an explicit call, with gFieldsChanged set beforehand.
    adodb::Connection c = app.connect();
    for (const char* name : {"F2", "F3", "F4"}) {
      c.Execute(sql::columnDrop(name));
      c.Execute(sql::definitionDelete(name));
    }
    Globals::gFieldsChanged = Globals::vbTrue;
    // The rebuild must replace the five old elements with two, F1 and F5, and clear
    // gFieldsChanged.
    f->generateControls(0);
    QCOMPARE(f->Text1.count(), 2);
    QCOMPARE(f->Label1.count(), 2);
    QCOMPARE(caption(f, 1), QString("F5"));
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
  }

  void requestedPageBeyondSelectsLast() {
    AppFixture app;
    app.addFields(textFields(30));
    Form1* f = app.openEditor();
    QVERIFY(f);
    // Thirty fields make 2 pages, indexes 0 and 1. A request for page 5 selects the last page,
    // index 1, whose first field is F27.
    f->generateControls(5);
    QCOMPARE(f->SSTab1->tab(), 1);
    QCOMPARE(caption(f, 0), QString("F27"));
  }

  void activateDuringBuildStartsNoSecondBuild() {
    AppFixture app;
    app.addFields(textFields(20));
    Form1* f = app.openEditor();
    QVERIFY(f);
    // fullBuilds counts full builds, so a build started by Form_Activate or by the page change
    // would show up as before + 2.
    const int before = f->fullBuilds();
    bool sawBuilding = false;
    // Runs inside the build's first yield.
    QTimer::singleShot(0, f, [&] {
      // mBuilding is non-zero while generateControls runs. The activate and the page change that
      // arrive now must not start a build of their own.
      sawBuilding = f->mBuilding != 0;
      f->Form_Activate();
      f->SSTab1->bar()->setCurrentIndex(0);
    });
    f->generateControls(0);
    QVERIFY(sawBuilding);
    QCOMPARE(f->fullBuilds(), before + 1);
    QCOMPARE(f->Text1.count(), 20);
    QCOMPARE(f->mBuilding, qint16(0));
  }

  void pageChangeDuringBuildKeepsTabOnBuiltPage() {
    AppFixture app;
    app.addFields(textFields(40));
    Form1* f = app.openEditor();
    QVERIFY(f);
    // The tab switch arrives while page 0 is being built. The tab must end on page 0, whose
    // controls are on show, after one build only.
    QTimer::singleShot(0, f, [&] { f->SSTab1->bar()->setCurrentIndex(1); });
    const int before = f->fullBuilds();
    f->generateControls(0);
    QCOMPARE(f->fullBuilds(), before + 1);
    QCOMPARE(f->SSTab1->tab(), 0);
    QCOMPARE(caption(f, 0), QString("F1"));
  }

  void missingRecordTableIsReportedAndRetried() {
    AppFixture app;
    app.addFields({text("Name")});
    // With the records table gone, the build must report it, naming both the table and the
    // database file, and still build the page from the catalogue.
    app.connect().Execute("DROP TABLE CustomTable");
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    Form1* f = app.openEditor();
    QVERIFY(f);
    QVERIFY(seen->seen);
    QVERIFY(seen->text.contains("CustomTable"));
    QVERIFY(seen->text.contains(app.databasePath()));
    // The build guard and the loading label are reset even after the failure.
    QCOMPARE(f->mBuilding, qint16(0));
    QVERIFY(!f->Label2->isVisible());
    QCOMPARE(f->Text1.count(), 1);  // the page is built all the same
    // Buttons that need the records do nothing rather than fail.
    f->Check1[Form1::cmdNext]->press();
    f->Check1[Form1::cmdDeleteRecord]->press();
    // Create Record is refused with a message box, and the form stays in browse mode.
    auto refused = answerNextMessageBox(QMessageBox::Ok);
    f->Check1[Form1::cmdCreateRecord]->press();
    QVERIFY(refused->seen);
    QVERIFY(f->Check1[Form1::cmdFirst]->isEnabled());  // still browsing
    QCOMPARE(f->mEditMode, qint16(0));
    // The table comes back; Refresh Fields tries again.
    app.connect().Execute(schema::kCreateCustomTable);
    app.connect().Execute(sql::columnAdd("Name"));
    app.addRecords({{"Ann"}});
    // Refresh Fields rebuilds and reopens the records, so Ann then shows in the first text box.
    f->Check1[Form1::cmdRefreshFields]->press();
    QCOMPARE(f->mRSRecords.State(), adodb::adStateOpen);
    QCOMPARE(f->Text1[0]->text(), QString("Ann"));
  }

  void missingCatalogueIsReportedOnce() {
    AppFixture app;
    // Without the catalogue there are no fields: one page and no controls, while the records still
    // open and the counter reads Record 1 of 1. One message box is expected and answered.
    app.connect().Execute("DROP TABLE FieldControl");
    app.addRecords({{}});
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    Form1* f = app.openEditor();
    QVERIFY(f);
    QVERIFY(seen->text.contains("FieldControl"));
    QCOMPARE(f->SSTab1->tabs(), 1);
    QVERIFY(f->mControls.isEmpty());
    QCOMPARE(f->lblRecord->text(), QString("Record 1 of 1"));  // the records still open
    QCOMPARE(f->mBuilding, qint16(0));
  }

  void failedBuildClearsGuardAndTells() {
    AppFixture app;
    app.addFields({text("Name")});
    Form1* f = app.openEditor();
    QVERIFY(f);
    // A catalogue whose column the table does not have: the records can't be read by position.
    app.connect().Execute("ALTER TABLE FieldControl RENAME TO Hidden");
    app.connect().Execute("CREATE VIEW FieldControl AS SELECT 1 AS x");
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    // Refresh Fields starts the failing build. After the error is shown, the guard must be back at
    // 0 and the loading label hidden.
    f->Check1[Form1::cmdRefreshFields]->press();
    QVERIFY(seen->seen);
    QCOMPARE(f->mBuilding, qint16(0));
    QVERIFY(!f->Label2->isVisible());
  }
};

QTEST_MAIN(TestForm1Generator)
#include "tst_form1_generator.moc"
