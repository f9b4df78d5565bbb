// What the field editor writes: adding a field (its column, definition and list row), the
// values' text, quotes as typed, a refused save changing nothing, and updates of one definition.

#include "designer_fixture.h"

#include "ui/pointer.h"

#include <QGroupBox>

using namespace designer_test;

class TestDesignerSave : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before the first slot, so the store check guards every test below.
  void initTestCase() { PELMORA_NEED_STORE(); }

  void addWritesColumnDefinitionAndRow() {
    FieldListFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setFocus();
      QTest::keyClicks(d->Text1, "2024");
      d->Check2->press();  // the caption box still has the focus: its rule runs first
      QVERIFY(!d->isVisible());
      // The field editor's own connection must be closed once its dialog has gone.
      QCOMPARE(d->mConnection.State(), adodb::adStateClosed);
    }));
    // A caption typed as "2024" is saved as "_2024"; the column, definition and list row all use
    // that form.
    const QList<QStringList> expected = {{"Name", "Textfield", "8", ""},
                                         {"_2024", "Textfield", "8", ""}};
    QCOMPARE(listRows(list), expected);  // appended without a reload
    QCOMPARE(catalogue(app), expected);
    // The new column is added after the existing ones, and the record's old value survives.
    QCOMPARE(columns(app), (QStringList{"ID", "Name", "_2024"}));
    QCOMPARE(app.records().first()[1].toString(), QString("Ann"));
    QCOMPARE(Globals::gFieldsChanged, Globals::vbTrue);
    // Reloading from the store must give the same rows as the append did.
    list->listFields();
    QCOMPARE(listRows(list), expected);  // and in the same place after one
  }

  // type is the combo index: 0 check box, 1 drop-down, 3 multi-line. picked -1 picks nothing; a
  // picked item is written in brackets.
  void valuesStrings_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<int>("picked");
    QTest::addColumn<QString>("values");
    // A check box needs no added items; its values still come out as "Yes,No".
    QTest::newRow("check box, nothing picked") << 0 << QStringList{} << -1 << "Yes,No";
    QTest::newRow("check box, No picked") << 0 << QStringList{} << 1 << "Yes,[No]";
    QTest::newRow("drop-down, middle picked")
        << 1 << QStringList{"Red", "Green", "Blue"} << 1 << "Red,[Green],Blue";
    QTest::newRow("drop-down, nothing picked") << 1 << QStringList{"a", "b"} << -1 << "a,b";
    // A drop-down with no items saves an empty values string.
    QTest::newRow("drop-down, empty") << 1 << QStringList{} << -1 << "";
    QTest::newRow("drop-down, quote") << 1 << QStringList{"Rock 'n' Roll"} << 0
                                      << "[Rock 'n' Roll]";
    QTest::newRow("multi-line text") << 3 << QStringList{} << -1 << "";
  }
  void valuesStrings() {
    QFETCH(int, type);
    QFETCH(QStringList, added);
    QFETCH(int, picked);
    QFETCH(QString, values);
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setText("F");
      d->cboFieldType->setCurrentIndex(type);
      for (const QString& v : added) addValue(d, v);
      d->cboFieldValues->setCurrentIndex(picked);
      // The string is checked before saving, so a mismatch points at how it is built rather than
      // how it is stored.
      QCOMPARE(d->valuesString(), values);
      d->Check2->press();
      QVERIFY(!d->isVisible());
    }));
    // kTypes turns the combo index into the type name stored in the catalogue.
    const QStringList row = {"F", kTypes[type], "8", values};
    QCOMPARE(catalogue(app), QList<QStringList>{row});
    QCOMPARE(listRows(list), QList<QStringList>{row});
  }

  void quotesAreStoredAsTyped() {
    FieldListFixture app;
    // One record with no values, so the new column is added to a table that already holds a row.
    app.addRecords({{}});
    Form6* list = app.open();
    // Type 2 is Textfield; the caption keeps its quote in the column name and the catalogue.
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) { fillAndPressOk(d, "O'Brien", 2); }));
    QCOMPARE(columns(app), (QStringList{"ID", "O'Brien"}));
    QCOMPARE(catalogue(app), (QList<QStringList>{{"O'Brien", "Textfield", "8", ""}}));
    // The update finds it by that caption.
    QVERIFY(withFieldEditor(list->Check5, [&](Form2* d) {
      d->cboFieldType->setCurrentIndex(Form2::typeDropdown);
      addValue(d, "it's");
      d->Check2->press();
      QVERIFY(!d->isVisible());
    }));
    QCOMPARE(catalogue(app), (QList<QStringList>{{"O'Brien", "Dropdown", "8", "it's"}}));
  }

  // A statement the database refuses: shown without an icon, nothing written, the dialog open.
  void refusedSaveChangesNothing_data() {
    // message is a regular expression; in the second row the alternation accepts either wording of
    // the duplicate-column error.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::newRow("definition insert refused")
        << "CREATE TRIGGER refuse BEFORE INSERT ON FieldControl BEGIN SELECT RAISE(ABORT,'no "
           "more fields'); END"
        << "Phone" << "no more fields";
    // The records already hold Stray, so saving a field captioned "stray" clashes with it.
    QTest::newRow("column already in the records")
        << "ALTER TABLE CustomTable ADD COLUMN Stray TEXT" << "stray"
        << "duplicate column|already exists";
  }
  void refusedSaveChangesNothing() {
    QFETCH(QString, setup);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    // The trigger row needs the file store; the other row runs on any store.
    if (setup.startsWith("CREATE TRIGGER")) PELMORA_FILE_ONLY("the trigger is the file engine's");
    FieldListFixture app;
    app.addFields({text("Name")});
    if (setup.startsWith("CREATE TRIGGER"))
      ADO_VERIFY(fixture::engineExecute(app.connect(), setup));  // the file engine's own
    else
      ADO_VERIFY(app.connect().Execute(setup));
    // Column list taken before the save, to prove the refused save added none.
    const QStringList columnsBefore = columns(app);
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      auto seen = answerNextMessageBox(QMessageBox::Ok);
      fillAndPressOk(d, caption, Form2::typeTextfield);
      QVERIFY(seen->seen);
      QCOMPARE(seen->title, QString("Pelmora"));
      QCOMPARE(seen->icon, QMessageBox::NoIcon);
      QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
      QVERIFY2(seen->text.contains(QRegularExpression(message)), qPrintable(seen->text));
      QVERIFY(d->isVisible());
    }));
    QCOMPARE(columns(app), columnsBefore);
    QCOMPARE(catalogue(app), (QList<QStringList>{{"Name", "Textfield", "8", ""}}));
    // The list must still match the stored catalogue: no row appended for the refused field.
    QCOMPARE(listRows(list), catalogue(app));
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
  }

  void updateRewritesTheDefinitionOnly_data() {
    QTest::addColumn<int>("picked");
    QTest::addColumn<QString>("values");
    // With nothing picked the stored "[Yes],No" is kept as it was.
    QTest::newRow("nothing picked keeps it") << -1 << "[Yes],No";
    // Picking the already bracketed item wraps it again: "[Yes]" becomes "[[Yes]]".
    QTest::newRow("bracketed item picked") << 0 << "[[Yes]],No";
    QTest::newRow("other item picked") << 1 << "[Yes],[No]";
  }
  void updateRewritesTheDefinitionOnly() {
    QFETCH(int, picked);
    QFETCH(QString, values);
    FieldListFixture app;
    // The updated field has a field on each side, so any change spilling onto a neighbour shows.
    app.addFields({text("Name"), {"Ok", "Checkbox", "8", "[Yes],No"}, text("Last")});
    app.addRecords({{"Ann", "1", "z"}});
    Form6* list = app.open();
    list->ListView1->selectRow(1);
    QVERIFY(withFieldEditor(list->Check5, [&](Form2* d) {
      d->cboFieldValues->setCurrentIndex(picked);
      d->Check2->press();
      QVERIFY(!d->isVisible());
    }));
    const QList<QStringList> expected = {{"Name", "Textfield", "8", ""},
                                         {"Ok", "Checkbox", "8", values},
                                         {"Last", "Textfield", "8", ""}};
    QCOMPARE(catalogue(app), expected);
    QCOMPARE(listRows(list), expected);
    QCOMPARE(columns(app), (QStringList{"ID", "Name", "Ok", "Last"}));
    // The update rewrites the definition only: no column is touched and the record's values stay.
    QCOMPARE(app.records().first().mid(1), (QVariantList{"Ann", "1", "z"}));
    QCOMPARE(Globals::gFieldsChanged, Globals::vbTrue);
  }

  // Captions compare by one rule on both stores: ASCII letters in either case, every other
  // character as it is. A definition saved changes its own catalogue row, never one whose
  // caption only folds to the same letters (a ligature, a full-width letter, an accented capital).
  void updateChangesOnlyItsOwnDefinition_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("other");
    QTest::newRow("ligature") << "file" << QString::fromUtf8("ﬁle");
    QTest::newRow("full width") << "a" << QString::fromUtf8("Ａ");
    QTest::newRow("accented capital") << QString::fromUtf8("ä") << QString::fromUtf8("Ä");
  }
  void updateChangesOnlyItsOwnDefinition() {
    QFETCH(QString, caption);
    QFETCH(QString, other);
    FieldListFixture app;
    // The second caption differs from the first only in ways the rule keeps apart; only the first
    // is updated.
    app.addFields({text(caption), text(other)});
    Form6* list = app.open();
    list->ListView1->selectRow(0);
    QVERIFY(withFieldEditor(list->Check5, [&](Form2* d) {
      d->Text2->setText("5");
      d->Check2->press();
      QVERIFY(!d->isVisible());
    }));
    // Only the updated row takes size 5; the other keeps 8.
    const QList<QStringList> expected = {{caption, "Textfield", "5", ""}, {other, "Textfield", "8", ""}};
    QCOMPARE(catalogue(app), expected);
    QCOMPARE(listRows(list), expected);
  }

  void updateChangesTypeAndSize() {
    FieldListFixture app;
    app.addFields({{"Colour", "Dropdown", "8", "Red,Blue"}});
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check5, [&](Form2* d) {
      d->cboFieldType->setCurrentIndex(Form2::typeTextfield);
      d->Text2->setText("5");
      d->Check2->press();
    }));
    // Switching a drop-down to Textfield saves empty values, and the new size replaces the old.
    QCOMPARE(catalogue(app), (QList<QStringList>{{"Colour", "Textfield", "5", ""}}));
    QCOMPARE(listRows(list), catalogue(app));
  }

  void updateWithUnknownTypeAsksForOne() {
    FieldListFixture app;
    app.addFields({{"Odd", "Slider", "3", ""}});
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check5, [&](Form2* d) {
      auto seen = answerNextMessageBox(QMessageBox::Ok);
      // The unknown type leaves none selected, so the first save is refused with a message.
      d->Check2->press();
      QCOMPARE(seen->text, QString("You forgot to select field type."));
      d->cboFieldType->setCurrentIndex(Form2::typeTextfield);
      d->Check2->press();
      QVERIFY(!d->isVisible());
    }));
    // Once a type is picked the save goes through, keeping the stored size 3.
    QCOMPARE(catalogue(app), (QList<QStringList>{{"Odd", "Textfield", "3", ""}}));
  }

  void updateOfAVanishedFieldIsReported() {
    FieldListFixture app;
    app.addFields({text("Gone")});
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check5, [&](Form2* d) {
      // The definition is deleted behind the open dialog's back.
      ADO_VERIFY(app.connect().Execute("delete from FieldControl"));
      auto seen = answerNextMessageBox(QMessageBox::Ok);
      d->Check2->press();
      QVERIFY(seen->seen);
      // The report quotes the missing caption, and the dialog stays open.
      QVERIFY2(seen->text.contains("\"Gone\""), qPrintable(seen->text));
      QVERIFY(d->isVisible());
    }));
    // The list is not reloaded: it still shows the vanished row, and the flag stays false.
    QCOMPARE(listRows(list), (QList<QStringList>{{"Gone", "Textfield", "8", ""}}));
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
  }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class lives in this
// .cpp.
QTEST_MAIN(TestDesignerSave)
#include "tst_designer_save.moc"
