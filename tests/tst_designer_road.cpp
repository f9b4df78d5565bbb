// The field designer reached from the record editor: what a change does to the editor's form
// once the field list closes.

#include "designer_fixture.h"

using namespace designer_test;

namespace {

// Presses "Setup Fields" and runs `act` on the field list it opens; closes the list afterwards.
bool withFieldList(Form1* editor, const std::function<void(Form6*)>& act) {
  // opened stays false unless the next modal window is a field list, so a press that opens nothing
  // or something else returns false.
  bool opened = false;
  onNextModal([&](QWidget* w) {
    if (auto* list = qobject_cast<Form6*>(w)) {
      opened = true;
      act(list);
      // If act has not closed the list already, pressing Close ends it so the press on the editor
      // can return.
      if (list->isVisible()) list->Check1->press();
    } else {
      // Any other window is closed at once so the test cannot hang on it.
      w->close();
    }
  });
  // opened is read after this press returns, once the handler has run.
  editor->Check1[Form1::cmdSetupFields]->press();
  return opened;
}

}  // namespace

// Each test changes fields through the list opened from the editor, then checks the editor's
// rebuilt form.
class TestDesignerRoad : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void addedFieldTakesTheNextPlace() {
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Leeds"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QVERIFY(withFieldList(f, [&](Form6* list) {
      QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
        d->Text1->setText("Phone");
        d->cboFieldType->setCurrentIndex(Form2::typeTextfield);
        d->Text2->setText("8");
        d->Check2->press();
      }));
      QCOMPARE(list->ListView1->rowCount(), 3);
    }));
    QCOMPARE(f->mControls.size(), 3);
    QCOMPARE(f->Label1[2]->text(), QString("Phone"));
    // The new field sits at index 2 and rows are 500 twips apart, so its label top is 315 + 1000 =
    // 1315.
    QCOMPARE(ui::twipsGeometry(f->Label1[2]).topLeft(), QPointF(1170, 315 + 2 * 500));
    QCOMPARE(ui::twipsGeometry(f->Text1[2]).topLeft(), QPointF(1845, 225 + 2 * 500));
    // Text box width is 400 twips per unit of size: size 8 gives 3200.
    QCOMPARE(ui::width(f->Text1[2]), 8 * 400.0);
    QCOMPARE(f->Text1[0]->text(), QString("Ann"));  // the records were reopened over the new column
    QCOMPARE(f->Text1[2]->text(), QString());
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);  // the rebuild took it in
  }

  void deletedFieldLeavesTheLaterOnesMovedUp() {
    AppFixture app;
    app.addFields({text("A"), text("B"), text("C")});
    app.addRecords({{"a1", "b1", "c1"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QVERIFY(withFieldList(f, [&](Form6* list) {
      list->ListView1->selectRow(1);
      pressAndAnswer(list->Check3, QMessageBox::Yes);
    }));
    QCOMPARE(f->mControls.size(), 2);
    QCOMPARE(f->Label1[1]->text(), QString("C"));
    // C moves from index 2 to index 1, so its label top drops to 315 + 500 = 815.
    QCOMPARE(ui::twipsGeometry(f->Label1[1]).topLeft(), QPointF(1170, 315 + 500));
    QCOMPARE(f->Text1[0]->text(), QString("a1"));
    QCOMPARE(f->Text1[1]->text(), QString("c1"));
    // mid(1) skips the ID column; the deleted column's value is gone from the stored record.
    QCOMPARE(app.records().first().mid(1), (QVariantList{"a1", "c1"}));
  }

  void updatedDropDownShowsItsNewValues() {
    AppFixture app;
    app.addFields({{"Colour", "Dropdown", "8", "Red,Blue"}});
    app.addRecords({{"Blue"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QVERIFY(withFieldList(f, [&](Form6* list) {
      QVERIFY(withFieldEditor(list->Check5, [&](Form2* d) {
        addValue(d, "Green");
        d->Check2->press();
      }));
    }));
    QCOMPARE(items(f->Combo1[0]), (QStringList{"Red", "Blue", "Green"}));
    // The record's chosen value is still shown after the items are rebuilt.
    QCOMPARE(f->Combo1[0]->currentText(), QString("Blue"));
  }
};

QTEST_MAIN(TestDesignerRoad)
#include "tst_designer_road.moc"
