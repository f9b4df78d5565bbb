// The record editor at work: showing and storing records, the command bar, the tab change.

#include "app_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Drives the record editor through a fresh AppFixture per test: the fixture creates field
// definitions and rows, opens a Form1, and reads the stored rows back so that what is shown and
// typed can be compared with what is kept. Commands are issued by pressing buttons in the Check1
// array, indexed by the Form1 cmd constants. The counter label and mIndex report the current
// position. The browsing and editing helpers check the two states of the command bar. The tests
// cover how values are shown and stored, navigation, create and delete, the page change between
// groups of fields, and closing.
QList<Field> textFields(int n) {
  QList<Field> fields;
  for (int i = 1; i <= n; ++i) fields << text(QStringLiteral("F%1").arg(i));
  return fields;
}

// Presses the command button at index command of Check1, as a click would, so the editor's own
// handler runs.
void press(Form1* f, int command) { f->Check1[command]->press(); }

// The counter label reads "Record i of n"; an empty table shows "Record 0 of 0".
QString counter(Form1* f) { return f->lblRecord->text(); }

// Builds the names R1, R2 … Rn, used as one-field records so the shown text tells which record is
// current.
QStringList names(int n) {
  QStringList out;
  for (int i = 1; i <= n; ++i) out << QStringLiteral("R%1").arg(i);
  return out;
}

// Browsing means every command is enabled except save, which must be disabled; a single mismatch
// gives false.
bool browsing(Form1* f) {
  for (int i : f->Check1.indexes())
    if (f->Check1[i]->isEnabled() != (i != Form1::cmdSaveRecord)) return false;
  return true;
}

// Editing is the exact opposite of browsing: save is the only enabled command.
bool editing(Form1* f) {
  for (int i : f->Check1.indexes())
    if (f->Check1[i]->isEnabled() != (i == Form1::cmdSaveRecord)) return false;
  return true;
}

}  // namespace

class TestForm1Records : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // --- showing and storing -----------------------------------------------------------------

  void showsNullTrimmedAndTyped() {
    // Fields are given as caption, control type, a size and the list of choices; text() builds a
    // plain text field.
    AppFixture app;
    app.addFields({text("Name"), {"Ok", "Checkbox", "8", "Yes,No"},
                   {"Colour", "Dropdown", "8", "Red,Green"}, {"Notes", "Multiline Textfield", "8", ""}});
    // The first record has blanks around its values; the second is all Null, so moving to it shows
    // whether every kind of control is cleared.
    app.addRecords({{"  Ann  ", "1", " Red", "  two\nlines  "}, {QString(), QString(), QString(), QString()}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QCOMPARE(counter(f), QString("Record 1 of 2"));
    // Text boxes and multiline boxes show the value trimmed; the checkbox shows 1 for the stored
    // "1".
    QCOMPARE(f->Text1[0]->text(), QString("Ann"));
    QCOMPARE(f->Check2[0]->value(), 1);
    QCOMPARE(f->Combo1[0]->currentText(), QString(" Red"));  // untrimmed, even when not listed
    QCOMPARE(f->Text2[0]->toPlainText(), QString("two\nlines"));
    // Moving to the all-Null record clears each control: the checkbox goes to 0 and the dropdown
    // to no selection.
    press(f, Form1::cmdNext);
    QCOMPARE(f->Text1[0]->text(), QString());
    QCOMPARE(f->Check2[0]->value(), 0);
    QCOMPARE(f->Combo1[0]->currentIndex(), -1);
    QCOMPARE(f->Combo1[0]->count(), 2);  // the unlisted value's extra entry is gone
    QCOMPARE(f->Text2[0]->toPlainText(), QString());
  }

  // Only a value that reads as the number 1 ticks the box: "1.0" and "  1" tick, while "-1", "2",
  // "yes" and empty do not.
  void checkBoxReadsTheNumber_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("value");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("1.0") << "1.0" << 1;
    QTest::newRow("blanks then 1") << "  1" << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("-1") << "-1" << 0;
    QTest::newRow("2") << "2" << 0;
    QTest::newRow("yes") << "yes" << 0;
  }
  void checkBoxReadsTheNumber() {
    QFETCH(QString, stored);
    QFETCH(int, value);
    AppFixture app;
    app.addFields({{"Ok", "Checkbox", "8", "YES"}});  // starts ticked: the record must decide
    app.addRecords({{stored}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QCOMPARE(f->Check2[0]->value(), value);
  }

  // Saving writes each control's text as it is; the checkbox is left untouched. Row entry 0 is a
  // leading column, so field k sits at row[k].
  void saveStoresExactlyWhatIsTyped() {
    AppFixture app;
    app.addFields({text("Name"), {"Ok", "Checkbox", "8", "Yes,No"},
                   {"Colour", "Dropdown", "8", "Red,[Green]"}, text("Empty")});
    app.addRecords({{"x", "1.0", "Red", "was here"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("  O'Brien  ");
    // Index 1 of the dropdown is the listed item "[Green]", which is stored with its brackets.
    f->Combo1[0]->setCurrentIndex(1);
    // Text1[1] is the second text field ("Empty"), because text boxes are numbered only among text
    // fields.
    f->Text1[1]->setText(QString());
    press(f, Form1::cmdSaveRecord);
    const QVariantList row = app.records().first();
    QCOMPARE(row[1].toString(), QString("  O'Brien  "));  // not trimmed
    QCOMPARE(row[2].toString(), QString("1.0"));        // untouched: kept as stored
    QCOMPARE(row[3].toString(), QString("[Green]"));
    QVERIFY(!row[4].isNull());
    QCOMPARE(row[4].toString(), QString());              // empty, not Null
    QCOMPARE(f->Text1[0]->text(), QString("O'Brien"));  // shown again without the blanks
  }

  // A stored dropdown value that is not in the list is shown as an extra entry, and a save that
  // changes only another field writes it back unchanged.
  void unlistedDropDownValueSurvivesASave() {
    AppFixture app;
    app.addFields({{"Colour", "Dropdown", "8", "Red,Green"}, text("Name")});
    app.addRecords({{"Purple", "a"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("b");
    press(f, Form1::cmdSaveRecord);
    QCOMPARE(app.records().first()[1].toString(), QString("Purple"));
  }

  // 40000 characters go through an edit and a save at full length, whatever size the field
  // declares.
  void longTextIsNeverCut() {
    AppFixture app;
    app.addFields({text("Name")});
    const QString longText(40000, QChar('x'));
    app.addRecords({{longText}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    press(f, Form1::cmdSaveRecord);
    QCOMPARE(app.records().first()[1].toString().size(), longText.size());
  }

  // Create clears the text boxes and dropdowns but keeps the checkbox as the shown record had it
  // (1), and puts focus on the first value control.
  void createKeepsCheckBoxesAndEmptiesTheRest() {
    AppFixture app;
    app.addFields({text("Name"), {"Ok", "Checkbox", "8", "Yes,No"}, {"Colour", "Dropdown", "8", "Red"}});
    app.addRecords({{"Ann", "1", "Red"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdCreateRecord);
    QCOMPARE(f->Text1[0]->text(), QString());
    QCOMPARE(f->Combo1[0]->currentIndex(), -1);
    QCOMPARE(f->Check2[0]->value(), 1);
    QCOMPARE(QApplication::focusWidget(), f->Text1[0]);
    f->Text1[0]->setText("Bob");
    // Saving the new record appends it as row 2 and leaves the editor on that record.
    press(f, Form1::cmdSaveRecord);
    const auto rows = app.records();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1][1].toString(), QString("Bob"));
    QCOMPARE(rows[1][2].toString(), QString("1"));
    QCOMPARE(rows[1][3].toString(), QString());
    QCOMPARE(counter(f), QString("Record 2 of 2"));
    QCOMPARE(f->mIndex, 2);
  }

  // One page holds 26 fields, so page 2 reuses Text1[0..25] for fields 27..52; for example,
  // Text1[0] shows v27 and Text1[25] shows v52.
  void secondPageBindsFromOrdinal27() {
    AppFixture app;
    app.addFields(textFields(52));
    QStringList record;
    for (int i = 1; i <= 52; ++i) record << QStringLiteral("v%1").arg(i);
    app.addRecords({record});
    Form1* f = app.openEditor();
    QVERIFY(f);
    f->SSTab1->bar()->setCurrentIndex(1);
    QCOMPARE(f->Text1[0]->text(), QString("v27"));
    QCOMPARE(f->Text1[25]->text(), QString("v52"));
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("changed 27");
    f->SSTab1->bar()->setCurrentIndex(0);  // leaving page 2 stores it into 27
    QCOMPARE(app.records().first()[27].toString(), QString("changed 27"));
    // Field 1 on page 1 stays as stored, so only the page that was left is written.
    QCOMPARE(app.records().first()[1].toString(), QString("v1"));
    QVERIFY(f->Text1[0]->isEnabled());  // still editing on the new page
    QVERIFY(editing(f));
  }

  // --- command bar ---------------------------------------------------------------------------

  void emptyTableButtonsDoNothing() {
    // With no rows, the navigation and delete commands must return quietly and leave the bar in
    // the browsing state.
    AppFixture app;
    app.addFields({text("Name")});
    Form1* f = app.openEditor();
    QVERIFY(f);
    for (int c : {Form1::cmdFirst, Form1::cmdPrevious, Form1::cmdNext, Form1::cmdLast,
                  Form1::cmdDeleteRecord})
      press(f, c);  // a message box here would block the test
    QCOMPARE(counter(f), QString("Record 0 of 0"));
    QVERIFY(browsing(f));
  }

  // Navigation stops at both ends: Previous on record 1 stays on R1, and Next on record 4 of 4
  // stays on R4.
  void navigationBounds() {
    AppFixture app;
    app.addFields({text("Name")});
    QList<QStringList> records;
    for (const QString& n : names(4)) records << QStringList{n};
    app.addRecords(records);
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdPrevious);
    QCOMPARE(f->Text1[0]->text(), QString("R1"));
    QCOMPARE(f->mIndex, 1);
    press(f, Form1::cmdNext);
    press(f, Form1::cmdNext);
    QCOMPARE(counter(f), QString("Record 3 of 4"));
    QCOMPARE(f->mIndex, 3);
    press(f, Form1::cmdLast);
    QCOMPARE(f->mIndex, 4);
    press(f, Form1::cmdNext);
    QCOMPARE(f->Text1[0]->text(), QString("R4"));
    QCOMPARE(counter(f), QString("Record 4 of 4"));
    press(f, Form1::cmdPrevious);
    QCOMPARE(f->Text1[0]->text(), QString("R3"));
    press(f, Form1::cmdFirst);
    QCOMPARE(f->Text1[0]->text(), QString("R1"));
    QCOMPARE(f->mIndex, 1);
  }

  // Edit record 3 of 10, type, then save: the row is written at index 2, while the editor ends on
  // the last record, 10 of 10, with the text boxes disabled again.
  void barStatesAndSaveEndsOnLast() {
    AppFixture app;
    app.addFields({text("Name")});
    QList<QStringList> records;
    for (const QString& n : names(10)) records << QStringList{n};
    app.addRecords(records);
    Form1* f = app.openEditor();
    QVERIFY(f);
    QVERIFY(browsing(f));
    press(f, Form1::cmdNext);
    press(f, Form1::cmdNext);
    press(f, Form1::cmdEditRecord);
    QVERIFY(editing(f));
    QCOMPARE(QApplication::focusWidget(), f->Text1[0]);
    QVERIFY(f->Text1[0]->isEnabled());
    f->Text1[0]->setText("Third");
    press(f, Form1::cmdSaveRecord);
    QVERIFY(browsing(f));
    QVERIFY(!f->Text1[0]->isEnabled());
    QCOMPARE(counter(f), QString("Record 10 of 10"));
    QCOMPARE(f->mIndex, 10);
    QCOMPARE(app.records()[2][1].toString(), QString("Third"));
  }

  // With no fields at all, nothing can take focus, yet Edit and Save must still switch the bar
  // between its two states.
  void focusStaysWithoutValueControls() {
    AppFixture app;
    app.addRecords({{}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    f->Check1[Form1::cmdFirst]->setFocus();
    press(f, Form1::cmdEditRecord);
    QVERIFY(editing(f));
    press(f, Form1::cmdSaveRecord);
    QVERIFY(browsing(f));
  }

  // The delete question names the first value control's text. It offers Yes and No with No as
  // default, and No leaves both rows and the position as they were.
  void deleteAnsweredNoChangesNothing() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    // The returned object records the title, text, icon, buttons and default button of the next
    // message box, which is answered with the given button.
    auto seen = answerNextMessageBox(QMessageBox::No);
    press(f, Form1::cmdDeleteRecord);
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QString("Question"));
    QCOMPARE(seen->text, QString("Do you really want to delete this Record ?\nFor: Bob"));
    QCOMPARE(seen->icon, QMessageBox::Question);
    QCOMPARE(seen->buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen->defaultButton, QMessageBox::No);
    QCOMPARE(app.records().size(), 2);
    QCOMPARE(counter(f), QString("Record 2 of 2"));
    QCOMPARE(f->Text1[0]->text(), QString("Bob"));
  }

  // After the last of three records is deleted, the editor moves to the first record rather than
  // to a neighbour.
  void deleteYesShowsTheFirst() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}, {"Cid"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdLast);
    answerNextMessageBox(QMessageBox::Yes);
    press(f, Form1::cmdDeleteRecord);
    QCOMPARE(app.records().size(), 2);
    QCOMPARE(counter(f), QString("Record 1 of 2"));
    QCOMPARE(f->Text1[0]->text(), QString("Ann"));
    QCOMPARE(f->mIndex, 1);
  }

  // Deleting the only record leaves an empty page: the text box is blank and the checkbox reads 0.
  void deletingTheLastRecordEmptiesThePage() {
    AppFixture app;
    app.addFields({text("Name"), {"Ok", "Checkbox", "8", ""}});
    app.addRecords({{"Ann", "1"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    answerNextMessageBox(QMessageBox::Yes);
    press(f, Form1::cmdDeleteRecord);
    QCOMPARE(counter(f), QString("Record 0 of 0"));
    QCOMPARE(f->Text1[0]->text(), QString());
    QCOMPARE(f->Check2[0]->value(), 0);
    QVERIFY(app.records().isEmpty());
  }

  // With no value control to name, the question names the counter text instead.
  void deleteQuestionWithoutValueControl() {
    AppFixture app;
    app.addRecords({{}, {}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    auto seen = answerNextMessageBox(QMessageBox::No);
    press(f, Form1::cmdDeleteRecord);
    QCOMPARE(seen->text, QString("Do you really want to delete this Record ?\nFor: Record 1 of 2"));
  }

  // With a checkbox as the first value control, the question names its stored value, "1".
  void deleteQuestionNamesCheckBoxValue() {
    AppFixture app;
    app.addFields({{"Ok", "Checkbox", "8", ""}});
    app.addRecords({{"1"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    auto seen = answerNextMessageBox(QMessageBox::No);
    press(f, Form1::cmdDeleteRecord);
    QVERIFY(seen->text.endsWith("For: 1"));
  }

  // Save on an empty table inserts a new row rather than updating one.
  void saveWithNoRecordCreatesOne() {
    AppFixture app;
    app.addFields({text("Name")});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("typed on an empty table");
    press(f, Form1::cmdSaveRecord);
    QVERIFY(browsing(f));
    QCOMPARE(app.records().size(), 1);
    QCOMPARE(app.records().first()[1].toString(), QString("typed on an empty table"));
    QCOMPARE(counter(f), QString("Record 1 of 1"));
  }

  // The busy timeout is cut to 100 ms so that the save fails quickly while DatabaseLock holds the
  // file; it is set back to 2000 at the end.
  void refusedSaveKeepsEditing() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    adodb::Connection::setBusyTimeoutMs(100);
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("Anna");
    DatabaseLock locker(app);
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    // The refused save shows a message but keeps edit mode and what was typed; after the lock is
    // released, the same save succeeds.
    press(f, Form1::cmdSaveRecord);
    QVERIFY(seen->seen);
    QVERIFY(!seen->text.isEmpty());
    QVERIFY(editing(f));
    QCOMPARE(f->Text1[0]->text(), QString("Anna"));
    QVERIFY(f->Text1[0]->isEnabled());
    locker.release();
    press(f, Form1::cmdSaveRecord);
    QVERIFY(browsing(f));
    QCOMPARE(app.records().first()[1].toString(), QString("Anna"));
    adodb::Connection::setBusyTimeoutMs(2000);
  }

  // Refresh rebuilds the whole form once, which fullBuilds counts, and returns to record 1 even
  // from record 2.
  void refreshFieldsRebuilds() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    const int builds = f->fullBuilds();
    press(f, Form1::cmdRefreshFields);
    QCOMPARE(f->fullBuilds(), builds + 1);
    QCOMPARE(counter(f), QString("Record 1 of 2"));
  }

  // Five fields of four kinds: starting from the focused first control, four Tab presses must
  // visit mControls in field order.
  void tabWalksFieldsInOrder() {
    AppFixture app;
    app.addFields({text("A"), {"B", "Dropdown", "8", "x"}, {"C", "Multiline Textfield", "8", ""},
                   text("D"), {"E", "Checkbox", "8", ""}});
    app.addRecords({{}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, f->mControls);
    // Tab in the multiline box moves focus instead of inserting a tab character.
    QVERIFY(!f->Text2[0]->toPlainText().contains('\t'));
  }

  // --- tab change ----------------------------------------------------------------------------

  void pageChangeWhileBrowsingKeepsRecord() {
    // With 30 fields there is a second page; changing pages while browsing keeps record 2 and
    // leaves the controls disabled.
    AppFixture app;
    app.addFields(textFields(30));
    app.addRecords({{"a"}, {"b"}, {"c"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    f->SSTab1->bar()->setCurrentIndex(1);
    QCOMPARE(counter(f), QString("Record 2 of 3"));
    QVERIFY(!f->Text1[0]->isEnabled());
    f->SSTab1->bar()->setCurrentIndex(0);
    QCOMPARE(f->Text1[0]->text(), QString("b"));
  }

  // When gFieldsChanged is set, a page change reopens the editor at record 1 instead of keeping
  // record 2.
  void pageChangeAfterFieldsChangedReopens() {
    AppFixture app;
    app.addFields(textFields(30));
    app.addRecords({{"a"}, {"b"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    Globals::gFieldsChanged = Globals::vbTrue;
    f->SSTab1->bar()->setCurrentIndex(1);
    QCOMPARE(counter(f), QString("Record 1 of 2"));
    QCOMPARE(f->mIndex, 1);
  }

  // A new record is inserted at the first page change. The later save updates that same row, with
  // page 2's text in column 27, and adds no second insert.
  void createThenPageChangeInsertsOnce() {
    AppFixture app;
    app.addFields(textFields(27));
    app.addRecords({{"old"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdCreateRecord);
    f->Text1[0]->setText("new one");
    f->SSTab1->bar()->setCurrentIndex(1);
    QCOMPARE(app.records().size(), 2);  // inserted at the page change
    QCOMPARE(counter(f), QString("Record 2 of 2"));
    f->Text1[0]->setText("page two");
    f->SSTab1->bar()->setCurrentIndex(0);
    QCOMPARE(f->Text1[0]->text(), QString("new one"));
    f->Text1[0]->setText("new one, edited");
    press(f, Form1::cmdSaveRecord);
    const auto rows = app.records();
    QCOMPARE(rows.size(), 2);  // the same record written again
    QCOMPARE(rows[1][1].toString(), QString("new one, edited"));
    QCOMPARE(rows[1][27].toString(), QString("page two"));
  }

  // With the file locked, the page change fails and the tab stays at 0, still with page 1's 26
  // controls and the typed text; once released, a save stores it.
  void refusedPageChangeStaysOnPage() {
    AppFixture app;
    app.addFields(textFields(27));
    app.addRecords({{"a"}});
    adodb::Connection::setBusyTimeoutMs(100);
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("kept");
    DatabaseLock locker(app);
    answerNextMessageBox(QMessageBox::Ok);
    f->SSTab1->bar()->setCurrentIndex(1);
    QCOMPARE(f->SSTab1->tab(), 0);
    QCOMPARE(f->Text1[0]->text(), QString("kept"));
    QCOMPARE(f->mControls.size(), 26);
    locker.release();
    press(f, Form1::cmdSaveRecord);
    QCOMPARE(app.records().first()[1].toString(), QString("kept"));
    adodb::Connection::setBusyTimeoutMs(2000);
  }

  // Closing while editing asks first: Yes saves, No drops what was typed, Cancel keeps editing.
  void closingWhileEditingAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "typed" << true;
    QTest::newRow("No") << int(QMessageBox::No) << "Ann" << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "Ann" << false;
  }
  // Closing during an edit asks whether to save. applicationEnds counts how often the editor ended
  // the application: 1 for Yes or No, 0 for Cancel, which keeps the window and edit mode.
  void closingWhileEditingAsks() {
    QFETCH(int, answer);
    QFETCH(QString, stored);
    QFETCH(bool, closed);
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("typed");
    auto question = answerNextMessageBox(QMessageBox::StandardButton(answer));
    f->close();
    QVERIFY(question->seen);
    QCOMPARE(question->text, QString("Save the record you are editing?"));
    QCOMPARE(question->title, QString("Question"));  // as every other question
    QCOMPARE(question->defaultButton, QMessageBox::Yes);
    QCOMPARE(question->buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(app.records().first()[1].toString(), stored);
    QCOMPARE(app.applicationEnds, closed ? 1 : 0);
    QCOMPARE(f->isVisible(), !closed);
    if (!closed) {
      QCOMPARE(f->mEditMode, Globals::vbTrue);
      QCOMPARE(f->Text1[0]->text(), QString("typed"));
    }
  }

  // No message box is prepared, so a question here would block; closing while browsing ends the
  // application once.
  void closingWhileBrowsingAsksNothing() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    f->close();
    QCOMPARE(app.applicationEnds, 1);
  }
};

QTEST_MAIN(TestForm1Records)
#include "tst_form1_records.moc"
