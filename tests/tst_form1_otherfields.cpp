// The record editor beside other users who add or delete fields: the form is built again, what
// was typed is kept (or shown when its field is gone), and the record on show stays.

#include "users_fixture.h"
#include "search_fixture.h"
#include "stalling_proxy.h"

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>

using namespace users_test;

class TestForm1OtherFields : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }
  void init() { adodb::Connection::setBusyTimeoutMs(50); }
  void cleanup() { adodb::Connection::setBusyTimeoutMs(2000); }

  void fieldDeletedUnderAnOpenEdit() {
    AppFixture app;
    app.addFields({text("Name"), {"Notes", "Multiline Textfield", "8", ""}, text("City")});
    app.addRecords({{"Ann", "n1", "Oslo"}, {"Bob", "n2", "Rome"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("Bobby");
    f->Text2[0]->setPlainText("typed\nnote");
    f->Text1[1]->setText("Bergen");
    app.deleteField(1, "Notes");
    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdSaveRecord, {"OK"});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kFieldsChanged +
                               "\n\nThe field \"Notes\" was deleted. What you typed in it:\n"
                               "typed\nnote\n\nWhat you typed in the other fields is kept: press "
                               "Save Record to save it.");
    // The user sees the new form before anything is written.
    QVERIFY(editing(f));
    QCOMPARE(f->mControls.size(), 2);
    QCOMPARE(f->Text1[0]->text(), QString("Bobby"));
    QCOMPARE(f->Text1[1]->text(), QString("Bergen"));
    QCOMPARE(counter(f), QString("Record 2 of 2"));
    QCOMPARE(app.records()[1], (QVariantList{2, "Bob", "Rome"}));
    const QList<MessageBoxSeen> saved = pressAnswering(f, Form1::cmdSaveRecord, {"OK"});
    QVERIFY2(saved.isEmpty(), qPrintable(saved.value(0).text));
    QVERIFY(browsing(f));
    QCOMPARE(app.records()[1], (QVariantList{2, "Bobby", "Bergen"}));
    QCOMPARE(app.records()[0], (QVariantList{1, "Ann", "Oslo"}));
  }

  // A field added elsewhere takes nothing from the page: the save goes on after the rebuild.
  void fieldAddedUnderAnOpenEdit_data() {
    QTest::addColumn<bool>("create");
    QTest::newRow("editing a record") << false;
    QTest::newRow("creating one") << true;
  }
  void fieldAddedUnderAnOpenEdit() {
    QFETCH(bool, create);
    AppFixture app;
    app.addFields({text("Name"), {"Done", "Checkbox", "8", "Yes,No"}});
    app.addRecords({{"Ann", "0"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, create ? Form1::cmdCreateRecord : Form1::cmdEditRecord);
    f->Text1[0]->setText("Zed");
    f->Check2[0]->setValue(1);
    app.addFields({text("Phone")});
    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdSaveRecord, {"OK"});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kFieldsChanged + "\n\nWhat you typed is kept.");
    QVERIFY(browsing(f));
    QCOMPARE(f->mControls.size(), 3);
    QCOMPARE(f->Label1[2]->text(), QString("Phone"));
    const QList<QVariantList> rows = app.records();
    QCOMPARE(rows.size(), create ? 2 : 1);
    // A new record stores every field of the page, the new one empty; an edit only what changed.
    QCOMPARE(rows.last(), (QVariantList{rows.size(), "Zed", "1", create ? QVariant("") : QVariant()}));
    QCOMPARE(counter(f), QStringLiteral("Record %1 of %1").arg(rows.size()));
  }

  // Browsing, the action that finds the change goes on from the record on show.
  void fieldAddedWhileBrowsing_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("nowEditing");
    QTest::newRow("Next") << int(Form1::cmdNext) << "Cy" << false;
    QTest::newRow("Previous") << int(Form1::cmdPrevious) << "Ann" << false;
    QTest::newRow("Edit") << int(Form1::cmdEditRecord) << "Bob" << true;
  }
  void fieldAddedWhileBrowsing() {
    QFETCH(int, command);
    QFETCH(QString, shown);
    QFETCH(bool, nowEditing);
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}, {"Cy"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    app.addFields({text("City")});
    for (int position : {1, 2, 3}) app.changeRecord(position, 2, QStringLiteral("c%1").arg(position));
    const QList<MessageBoxSeen> seen = pressAnswering(f, command, {"OK"});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kFieldsChanged);
    QCOMPARE(f->mControls.size(), 2);
    QCOMPARE(f->Text1[0]->text(), shown);
    const int position = shown == "Ann" ? 1 : shown == "Bob" ? 2 : 3;
    QCOMPARE(f->Text1[1]->text(), QStringLiteral("c%1").arg(position));
    QCOMPARE(counter(f), QStringLiteral("Record %1 of 3").arg(position));
    QCOMPARE(f->mIndex, position);
    QCOMPARE(editing(f), nowEditing);
  }

  // The record on show deleted along with the fields: browsing, the next record is shown and the
  // move stops there; editing, what was typed stays on the page as a new record.
  void fieldAddedAndRecordDeleted_data() {
    QTest::addColumn<bool>("edit");
    QTest::newRow("browsing") << false;
    QTest::newRow("editing") << true;
  }
  void fieldAddedAndRecordDeleted() {
    QFETCH(bool, edit);
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}, {"Bob", "Rome"}, {"Cy", "Kyiv"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    if (edit) {
      press(f, Form1::cmdEditRecord);
      f->Text1[0]->setText("Anna");
    }
    app.addFields({text("Phone")});
    app.deleteRecord(1);
    const QList<MessageBoxSeen> seen =
        pressAnswering(f, edit ? Form1::cmdSaveRecord : Form1::cmdNext, {"OK"});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(f->mControls.size(), 3);
    if (!edit) {
      QCOMPARE(seen[0].text, kFieldsChanged + "\n\nAnother user also deleted the record that "
                                              "was on show, so the next record is shown.");
      QCOMPARE(f->Text1[0]->text(), QString("Bob"));
      QCOMPARE(counter(f), QString("Record 1 of 2"));
      return;
    }
    QCOMPARE(seen[0].text, kFieldsChanged + "\n\nAnother user also deleted the record you were "
                                            "editing: what you typed is kept as a new record. "
                                            "Press Save Record to save it, or Escape to drop it.");
    QVERIFY(editing(f));
    QCOMPARE(f->Text1[0]->text(), QString("Anna"));
    QCOMPARE(f->Text1[1]->text(), QString("Oslo"));
    QCOMPARE(app.records().size(), 2);
    const QList<MessageBoxSeen> saved = pressAnswering(f, Form1::cmdSaveRecord, {"OK"});
    QVERIFY2(saved.isEmpty(), qPrintable(saved.value(0).text));
    QCOMPARE(app.records().last(), (QVariantList{4, "Anna", "Oslo", ""}));
    QCOMPARE(counter(f), QString("Record 3 of 3"));
  }

  // The records table dropped by another program: no form can be built on it, and what was typed
  // is shown rather than lost with the page.
  void recordTableDroppedUnderAnOpenEdit() {
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("Anna");
    app.connect().Execute("DROP TABLE CustomTable");
    app.editorHears();
    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdSaveRecord, {"OK", "OK"});
    QCOMPARE(seen.size(), 2);
    QVERIFY2(seen[0].text.contains("no table CustomTable"), qPrintable(seen[0].text));
    QCOMPARE(seen[1].text, kFieldsChanged + " The form could not be built again, so editing has "
                                            "stopped. What you typed:\n\"Name\": Anna");
    QVERIFY(!editing(f));
  }

  // A page change finds the new field too: browsing, the page asked for is built with it; editing,
  // the page being left is built again with what was typed, then written, then the change goes on.
  void fieldAddedBeforeAPageChange_data() {
    QTest::addColumn<bool>("edit");
    QTest::newRow("browsing") << false;
    QTest::newRow("editing") << true;
  }
  void fieldAddedBeforeAPageChange() {
    QFETCH(bool, edit);
    AppFixture app;
    QList<Field> fields;
    for (int i = 1; i <= 27; ++i) fields << text(QStringLiteral("F%1").arg(i));
    app.addFields(fields);
    app.addRecords({{"a1"}, {"b1"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    if (edit) {
      press(f, Form1::cmdEditRecord);
      f->Text1[0]->setText("typed");
    }
    app.addFields({text("F28")});
    app.changeRecord(2, 28, "b28");
    const QList<MessageBoxSeen> seen =
        answeringBoxesWith({"OK"}, [f] { f->SSTab1->bar()->setCurrentIndex(1); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, edit ? kFieldsChanged + "\n\nWhat you typed is kept." : kFieldsChanged);
    QCOMPARE(f->SSTab1->tab(), 1);
    QCOMPARE(f->mControls.size(), 2);
    QCOMPARE(f->Label1[1]->text(), QString("F28"));
    QCOMPARE(f->Text1[1]->text(), QString("b28"));
    QCOMPARE(counter(f), QString("Record 2 of 2"));
    QCOMPARE(editing(f), edit);
    QCOMPARE(app.records()[1][1].toString(), edit ? QString("typed") : QString("b1"));
  }

  // A field deleted elsewhere while a search is open: the record chosen is shown on the form
  // built again.
  void fieldDeletedBeforeASearchChoice() {
    AppFixture app;
    app.addFields({text("Name"), text("City"), text("Phone")});
    app.addRecords({{"Ann", "Oslo", "1"}, {"Bob", "Rome", "2"}, {"Cy", "Kyiv", "3"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    const auto told = answeringBoxes([&] {
      withSearchWindow(f, [&](Form4* w) {
        searchFor(w, "Bo");
        QCOMPARE(rowIds(w), QStringList({"2"}));
        app.deleteField(2, "Phone");
        w->Check1->press();
      });
    });
    QVERIFY(told->seen);
    QCOMPARE(told->text, kFieldsChanged + "\n\nThe field \"Phone\" was deleted.");
    QCOMPARE(f->mControls.size(), 2);
    QCOMPARE(f->Text1[0]->text(), QString("Bob"));
    QCOMPARE(f->Text1[1]->text(), QString("Rome"));
    QCOMPARE(counter(f), QString("Record 2 of 3"));
  }

  // A change of the schema that leaves the fields as they were costs no rebuild.
  void schemaChangeWithoutNewFieldsKeepsTheForm() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    const int builds = f->fullBuilds();
    app.connect().Execute("CREATE INDEX ByName ON FieldControl (fieldname)");
    app.editorHears();
    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdNext, {"OK"});
    QVERIFY2(seen.isEmpty(), qPrintable(seen.value(0).text));
    QCOMPARE(f->fullBuilds(), builds);
    QCOMPARE(f->Text1[0]->text(), QString("Bob"));
  }
};

QTEST_MAIN(TestForm1OtherFields)
#include "tst_form1_otherfields.moc"
