// The deleted records window, reached the way a user reaches it (Records > Deleted Records...
// in the record editor): a record deleted with Delete Current Record and a field deleted in the
// field list come back from it, and what stands in the way is said.

#include "designer_fixture.h"

#include "data/trash.h"
#include "recovery/deleted_window.h"
#include "ui/listview.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

QAction* deletedItem(Form1* f) { return f->findChild<QAction*>("actionDeletedRecords"); }

// Chooses Records > Deleted Records... and runs act on the window while it is open and active;
// closes it if act left it open. Returns once the editor has been activated again.
void withDeletedWindow(Form1* editor, const std::function<void(recovery::DeletedWindow*)>& act) {
  bool seen = false;
  onNextModal([&seen, act](QWidget* modal) {
    auto* window = qobject_cast<recovery::DeletedWindow*>(modal);
    if (!window) return;
    seen = QTest::qWaitForWindowActive(window);
    if (seen) act(window);
    if (window->isVisible()) window->reject();
  });
  deletedItem(editor)->trigger();
  QVERIFY2(seen, "the deleted records window did not open modal and active");
}

QList<QStringList> shownRows(const recovery::DeletedWindow* window) {
  QList<QStringList> rows;
  for (int r = 0; r < window->ListView1->rowCount(); ++r)
    rows << QStringList{window->ListView1->subItem(r, 2), window->ListView1->subItem(r, 3)};
  return rows;
}

// Deletes the record on show, answering the question Yes.
void deleteShown(Form1* f) {
  answerNextMessageBox(QMessageBox::Yes);
  f->Check1[Form1::cmdDeleteRecord]->press();
}

// Presses "Put Back" on the row and answers the boxes it shows with these captions in turn.
QList<MessageBoxSeen> putBack(recovery::DeletedWindow* window, int row,
                              const QStringList& answers = {"OK"}) {
  window->ListView1->selectRow(row);
  return answeringBoxesWith(answers, [window] { window->Check1->press(); });
}

}  // namespace

class TestRecoveryDeleted : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // The item comes after the command bar's in the Records menu, and only while browsing.
  void menuItem() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QAction* item = deletedItem(f);
    QVERIFY(item);
    auto* records = f->findChild<QMenu*>("recordsMenu");
    QCOMPARE(records->actions().last(), item);
    QCOMPARE(item->text(), QString("&Deleted Records..."));
    QVERIFY(item->isEnabled());
    f->Check1[Form1::cmdEditRecord]->press();
    QVERIFY(!item->isEnabled());
    auto opened = designer_test::closeAnyModal();
    item->trigger();  // disabled: nothing opens
    QVERIFY(!QTest::qWaitFor([&] { return *opened > 0; }, 300));
  }

  // Delete Current Record keeps the record; Put Back brings it again with every byte under its
  // own ID, and the editor shows it after the window closes.
  void deletedRecordComesBack() {
    AppFixture app;
    app.addFields({text("Name"), {"Notes", "Multiline Textfield", "8", ""}, text("City")});
    app.addRecords({{"Ann", "a", "Oslo"},
                    {"  Bob  ", "two\r\nlines\u00a0and\rmore", QString()},
                    {"Cy", "", "Kyiv"}});
    const QList<QStringList> before = storedBytes(app);
    Form1* f = app.openEditor();
    QVERIFY(f);
    f->Check1[Form1::cmdNext]->press();
    deleteShown(f);
    QCOMPARE(app.records().size(), 2);
    withDeletedWindow(f, [&](recovery::DeletedWindow* w) {
      QCOMPARE(w->windowTitle(), QString("Deleted Records"));
      QCOMPARE(w->Label1->text(), QString("Deleted records and fields are kept for 30 days, then "
                                          "removed when Pelmora starts."));
      QCOMPARE(shownRows(w), (QList<QStringList>{
                                 {"Record 2", "Name: Bob · Notes: two lines and more · City: "}}));
      const QList<MessageBoxSeen> seen = putBack(w, 0);
      QCOMPARE(seen.size(), 1);
      QCOMPARE(seen[0].text, QString("Record 2 is back."));
      QCOMPARE(w->ListView1->rowCount(), 0);
      QCOMPARE(w->putBack(), 1);
    });
    QCOMPARE(storedBytes(app), before);
    QCOMPARE(f->lblRecord->text(), QString("Record 1 of 3"));
  }

  // Newest first, and a text finds what holds a value beginning with it, as the search does.
  void listAndSearch() {
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}, {"Bob", "Rome"}, {"bonnie", "Bern"}, {"Di", "Lyon"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    for (int i = 0; i < 3; ++i) deleteShown(f);  // Ann, Bob, bonnie
    withDeletedWindow(f, [&](recovery::DeletedWindow* w) {
      QCOMPARE(w->ListView1->rowCount(), 3);
      QCOMPARE(w->ListView1->subItem(0, 2), QString("Record 3"));
      QCOMPARE(w->ListView1->subItem(2, 2), QString("Record 1"));
      QCOMPARE(w->ListView1->selectedRow(), 0);
      w->Text1->setText("BO");
      QTest::keyClick(w->Text1, Qt::Key_Return);
      QCOMPARE(shownRows(w), (QList<QStringList>{{"Record 3", "Name: bonnie · City: Bern"},
                                                 {"Record 2", "Name: Bob · City: Rome"}}));
      w->Text1->setText("Os");
      w->Check3->press();
      QCOMPARE(shownRows(w), (QList<QStringList>{{"Record 1", "Name: Ann · City: Oslo"}}));
      w->Text1->setText("   ");  // blanks alone find everything, as no text does
      w->Check3->press();
      QCOMPARE(w->ListView1->rowCount(), 3);
    });
  }

  // Its number taken again, a record cannot come back: said, and it stays in the list.
  void idTakenIsSaid() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    deleteShown(f);
    app.connect().Execute("insert into CustomTable (ID, [Name]) values (1, 'Newcomer')");
    app.editorHears();
    const QList<QStringList> before = storedBytes(app);
    withDeletedWindow(f, [&](recovery::DeletedWindow* w) {
      const QList<MessageBoxSeen> seen = putBack(w, 0);
      QCOMPARE(seen.size(), 1);
      QCOMPARE(seen[0].icon, QMessageBox::Warning);
      QCOMPARE(seen[0].text, QString("Record 1 cannot be put back under its own number: another "
                                     "record has the number 1 now. Nothing was changed."));
      QCOMPARE(w->ListView1->rowCount(), 1);
    });
    QCOMPARE(storedBytes(app), before);
  }

  // A record whose field is gone: the value is shown, No changes nothing, Yes brings the record
  // back without it (the value staying with the deleted field, which then brings it back too).
  void goneFieldsValueIsShown() {
    FieldListFixture app;
    app.addFields({text("Name"), text("Phone")});
    app.addRecords({{"Ann", "0207 946 0321"}, {"Bob", "555"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    deleteShown(f);                      // Ann
    app.deleteField(1, "Phone");         // as the field list deletes it
    app.editorHears();
    withDeletedWindow(f, [&](recovery::DeletedWindow* w) {
      QCOMPARE(w->ListView1->subItem(0, 2), QString("Field \"Phone\""));
      QCOMPARE(w->ListView1->subItem(0, 3), QString("Textfield, 1 value: 555"));
      QList<MessageBoxSeen> seen = putBack(w, 1, {"No"});
      QCOMPARE(seen.size(), 1);
      QCOMPARE(seen[0].title, QString("Question"));
      QCOMPARE(seen[0].defaultButton, QMessageBox::No);
      QCOMPARE(seen[0].text, QString("Record 1 held values in fields that are no longer in the "
                                     "database:\n\nPhone: 0207 946 0321   (kept with the deleted "
                                     "field)\n\nPut the record back without these fields?"));
      QCOMPARE(w->ListView1->rowCount(), 2);
      QCOMPARE(app.records().size(), 1);
      seen = putBack(w, 1, {"Yes", "OK"});
      QCOMPARE(seen.size(), 2);
      QCOMPARE(seen[1].text, QString("Record 1 is back."));
      QCOMPARE(app.records().size(), 2);
      seen = putBack(w, 0);
      QCOMPARE(seen.size(), 1);
      QCOMPARE(seen[0].text, QString("The field \"Phone\" is back, with its values in 2 records. "
                                     "It is the last field of the form."));
      QCOMPARE(w->ListView1->rowCount(), 0);
    });
    QCOMPARE(app.records(), (QList<QVariantList>{{1LL, "Ann", "0207 946 0321"}, {2LL, "Bob", "555"}}));
    QCOMPARE(f->Label1[1]->caption(), QString("Phone"));
  }

  // A field deleted in the field list comes back from the window with its definition and values;
  // one of that name added since stands in the way, and is said.
  void deletedFieldComesBack() {
    FieldListFixture app;
    const Field colour{"Colour", "Dropdown", "5", "Red,[Green],Blue"};
    app.addFields({text("Name"), colour});
    app.addRecords({{"Ann", "Green"}, {"Bob", QString()}, {"Cy", ""}});
    const QList<QStringList> before = storedBytes(app);
    Form1* f = app.openEditor();
    QVERIFY(f);
    Form6* list = app.open();
    list->ListView1->selectRow(1);
    answeringBoxesWith({"Yes"}, [list] { list->Check3->press(); });
    QCOMPARE(designer_test::columns(app), (QStringList{"ID", "Name"}));
    app.addFields({text("COLOUR")});
    withDeletedWindow(f, [&](recovery::DeletedWindow* w) {
      QCOMPARE(w->ListView1->subItem(0, 3), QString("Dropdown, 2 values: Green · "));
      const QList<MessageBoxSeen> seen = putBack(w, 0);
      QCOMPARE(seen.size(), 1);
      QVERIFY2(seen[0].text.startsWith("The field \"Colour\" cannot be put back: the database "
                                       "has a field or a column named \"Colour\" again."),
               qPrintable(seen[0].text));
    });
    adodb::Connection c = app.connect();
    schema::deleteField(c, 1, "COLOUR");
    withDeletedWindow(f, [&](recovery::DeletedWindow* w) {
      QCOMPARE(w->ListView1->rowCount(), 2);
      QCOMPARE(w->ListView1->subItem(1, 2), QString("Field \"Colour\""));
      const QList<MessageBoxSeen> seen = putBack(w, 1);
      QCOMPARE(seen.size(), 1);
      QCOMPARE(seen[0].text, QString("The field \"Colour\" is back, with its values in 2 records. "
                                     "It is the last field of the form."));
    });
    QCOMPARE(designer_test::catalogue(app),
             (QList<QStringList>{{"Name", "Textfield", "8", ""},
                                 {"Colour", "Dropdown", "5", "Red,[Green],Blue"}}));
    QCOMPARE(storedBytes(app), before);
    QCOMPARE(f->Label1[1]->caption(), QString("Colour"));
    QCOMPARE(f->Combo1[0]->currentText(), QString("Green"));
  }
};

QTEST_MAIN(TestRecoveryDeleted)
#include "tst_recovery_deleted.moc"
