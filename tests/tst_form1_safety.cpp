// The record editor when things go wrong: another program holding the database, catalogue rows
// that do not match the table, sizes from a file that no control can take. Nothing shown may
// belong to another record than the one the editor stands on, and nothing typed is lost.

#include "app_fixture.h"
#include "odd_files.h"
#include "search_fixture.h"

#include "ui/twips.h"

namespace {

// Checks that failures leave the record editor consistent and lose nothing typed: the database
// locked by another connection, catalogue rows whose columns are missing, a damaged catalogue
// table, and field sizes no control can hold. The Shown snapshot captures the counter, the first
// two text boxes, mIndex and the recordset's position, so that a move or a page change can be
// compared before and after. init sets the busy timeout to 50 ms so that locked operations fail
// quickly, and cleanup sets it back to 2000 after each test. Message boxes are answered in
// advance, and qWaitFor waits until they have appeared.
void press(Form1* f, int command) { f->Check1[command]->press(); }

// Equality needs every member to match, so a label, control, index or recordset cursor that drifts
// apart from the others is caught.
struct Shown {
  QString counter, first, second;
  qint32 index;
  long position;
  bool operator==(const Shown& o) const {
    return counter == o.counter && first == o.first && second == o.second && index == o.index &&
           position == o.position;
  }
};

// Reads Text1[0] and Text1[1], so every test that uses it defines at least two text fields.
Shown shown(Form1* f) {
  return {f->lblRecord->text(), f->Text1[0]->text(), f->Text1[1]->text(), f->mIndex,
          f->mRSRecords.AbsolutePosition()};
}

}  // namespace

class TestForm1Safety : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void init() { adodb::Connection::setBusyTimeoutMs(50); }
  void cleanup() { adodb::Connection::setBusyTimeoutMs(2000); }

  // --- another program holds the file ----------------------------------------------------

  void failedMoveLeavesEditorAsItWas_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("First") << int(Form1::cmdFirst);
    QTest::newRow("Previous") << int(Form1::cmdPrevious);
    QTest::newRow("Next") << int(Form1::cmdNext);
    QTest::newRow("Last") << int(Form1::cmdLast);
  }
  // On record 2 of 3, each move under the lock must show a box and change nothing in the snapshot.
  void failedMoveLeavesEditorAsItWas() {
    QFETCH(int, command);
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}, {"Bob", "Rome"}, {"Cy", "Kyiv"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    const Shown before = shown(f);
    QCOMPARE(before.first, QString("Bob"));
    {
      DatabaseLock lock(app);
      auto seen = answerNextMessageBox(QMessageBox::Ok);
      press(f, command);
      QVERIFY(QTest::qWaitFor([&] { return seen->seen; }));
      QVERIFY(shown(f) == before);
    }
    // Editing now changes the record on show and no other.
    press(f, Form1::cmdEditRecord);
    f->Text1[1]->setText("Bern");
    press(f, Form1::cmdSaveRecord);
    const QList<QVariantList> rows = app.records();
    QCOMPARE(rows[0][1].toString(), QString("Ann"));
    QCOMPARE(rows[1][1].toString(), QString("Bob"));
    QCOMPARE(rows[1][2].toString(), QString("Bern"));
    QCOMPARE(rows[2][2].toString(), QString("Kyiv"));
  }

  // Twenty-seven fields make a page 2; the failed page change keeps tab 0 with page 1's labels and
  // the same record.
  void failedPageChangeKeepsThePage() {
    AppFixture app;
    QList<Field> fields;
    for (int i = 1; i <= 27; ++i) fields << text(QStringLiteral("F%1").arg(i));
    app.addFields(fields);
    app.addRecords({{"a1", "a2"}, {"b1", "b2"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    const Shown before = shown(f);
    {
      DatabaseLock lock(app);
      auto seen = answerNextMessageBox(QMessageBox::Ok);
      f->SSTab1->bar()->setCurrentIndex(1);
      QVERIFY(QTest::qWaitFor([&] { return seen->seen; }));
    }
    QCOMPARE(f->SSTab1->tab(), 0);
    QCOMPARE(f->Label1[0]->text(), QString("F1"));
    QVERIFY(shown(f) == before);
  }

  // The refusal message must say the typed text is kept; edit mode and the Save button stay, and a
  // second save stores "Anna".
  void failedSaveKeepsWhatWasTyped() {
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("Anna");
    {
      DatabaseLock lock(app);
      auto seen = answerNextMessageBox(QMessageBox::Ok);
      press(f, Form1::cmdSaveRecord);
      QVERIFY(QTest::qWaitFor([&] { return seen->seen; }));
      QVERIFY2(seen->text.contains("kept"), qPrintable(seen->text));
    }
    QCOMPARE(f->mEditMode, Globals::vbTrue);
    QVERIFY(f->Check1[Form1::cmdSaveRecord]->isEnabled());
    QCOMPARE(f->Text1[0]->text(), QString("Anna"));
    press(f, Form1::cmdSaveRecord);
    QCOMPARE(f->mEditMode, Globals::vbFalse);
    QCOMPARE(app.records()[0][1].toString(), QString("Anna"));
  }

  // Another connection drops the Notes column and its catalogue row in one transaction while the
  // editor is still editing.
  void fieldDeletedElsewhereWhileEditing() {
    AppFixture app;
    app.addFields({text("Name"), {"Notes", "Multiline Textfield", "8", ""}});
    app.addRecords({{"Ann", "n1"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("Anna");
    {
      adodb::Connection other = app.connect();
      adodb::Transaction t(other);
      other.Execute(sql::columnDrop("Notes"));
      other.Execute(sql::definitionDelete("Notes"));
      t.commit();
    }
    app.editorHears();
    auto refused = answerNextMessageBox(QMessageBox::Ok);
    // Saving now fails with a message naming "Notes" and saying what was typed is kept, and edit
    // mode stays.
    press(f, Form1::cmdSaveRecord);
    QVERIFY(QTest::qWaitFor([&] { return refused->seen; }));
    QVERIFY2(refused->text.contains("\"Notes\"") && refused->text.contains("kept"),
             qPrintable(refused->text));
    QCOMPARE(f->mEditMode, Globals::vbTrue);
    QCOMPARE(f->Text1[0]->text(), QString("Anna"));
    // A way out: Escape (the typed text is dropped only when the user says so), then a rebuild.
    auto question = answerNextMessageBox(QMessageBox::Yes);
    QTest::keyClick(f->Text1[0], Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return question->seen; }));
    QCOMPARE(f->mEditMode, Globals::vbFalse);
    QVERIFY(f->Check1[Form1::cmdRefreshFields]->isEnabled());
    press(f, Form1::cmdRefreshFields);
    QCOMPARE(f->mControls.size(), 1);
    QCOMPARE(f->Text1[0]->text(), QString("Ann"));
    QCOMPARE(app.records()[0], (QVariantList{1, "Ann"}));
  }

  // Escape while editing: asked only when something would be dropped; No keeps editing.
  void escapeStopsEditing_data() {
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("typed");  // null: nothing typed
    QTest::addColumn<int>("answer");     // to the question, if one comes
    QTest::addColumn<bool>("stillEditing");
    QTest::newRow("nothing typed") << false << QString() << int(QMessageBox::NoButton) << false;
    QTest::newRow("typed, Yes") << false << "Anna" << int(QMessageBox::Yes) << false;
    QTest::newRow("typed, No") << false << "Anna" << int(QMessageBox::No) << true;
    QTest::newRow("typed back") << false << "Ann" << int(QMessageBox::NoButton) << false;
    QTest::newRow("new record, Yes") << true << "Zed" << int(QMessageBox::Yes) << false;
    QTest::newRow("new record, nothing typed") << true << QString() << int(QMessageBox::NoButton) << false;
    QTest::newRow("new record, typed away") << true << "" << int(QMessageBox::NoButton) << false;
  }
  // Typing "x" first makes sure the box sees a change even when the final text equals the stored
  // one. "typed back" ("Ann") and "typed away" ("" on a new record) end where they began, so no
  // question comes.
  void escapeStopsEditing() {
    QFETCH(bool, create);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, stillEditing);
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, create ? Form1::cmdCreateRecord : Form1::cmdEditRecord);
    if (!typed.isNull()) {
      f->Text1[0]->setText("x");
      f->Text1[0]->setText(typed);
    }
    const bool asked = answer != QMessageBox::NoButton;
    // A question that should not come is answered No, and seen.
    auto question = answeringBoxes([&] { QTest::keyClick(f->Text1[0], Qt::Key_Escape); },
                                   asked ? QMessageBox::StandardButton(answer) : QMessageBox::No);
    QCOMPARE(question->seen, asked);
    QCOMPARE(f->mEditMode != 0, stillEditing);
    QCOMPARE(f->Check1[Form1::cmdSaveRecord]->isEnabled(), stillEditing);
    QCOMPARE(f->Text1[0]->text(), stillEditing ? typed : QString("Ann"));
    // In every case Escape leaves record 1 of 2 on show and inserts no row, even after Create.
    QCOMPARE(f->lblRecord->text(), QString("Record 1 of 2"));
    QCOMPARE(app.records().size(), 2);
    QCOMPARE(app.records()[0][1].toString(), QString("Ann"));
  }

  // --- catalogue rows the table does not match ------------------------------------------

  void brokenFieldIsNamedAndTheOthersShowTheirOwn_data() {
    QTest::addColumn<QString>("caption");  // of the field whose column is missing
    QTest::addColumn<QString>("named");
    QTest::newRow("column gone") << "Gone" << "\"Gone\"";
    QTest::newRow("empty caption") << "" << "without a caption";
    QTest::newRow("null caption") << QString() << "without a caption";
  }
  // The Gone column is dropped and its catalogue caption is changed to the test's value, so no
  // column matches that catalogue row.
  void brokenFieldIsNamedAndTheOthersShowTheirOwn() {
    QFETCH(QString, caption);
    QFETCH(QString, named);
    AppFixture app;
    app.addFields({text("Name"), text("Gone"), text("City")});
    app.addRecords({{"Ann", "x", "Oslo"}});
    looseCatalogue(app);
    {
      adodb::Connection c = app.connect();
      c.Execute(sql::columnDrop("Gone"));
      const QString value = caption.isNull() ? QStringLiteral("NULL") : sql::quoteText(caption);
      c.Execute(QStringLiteral("update FieldControl set fieldname=%1 where fieldname='Gone'").arg(value));
    }
    // Opening shows one message naming the field, or "without a caption" for an empty or Null
    // caption.
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    Form1* f = app.openEditor();
    QVERIFY(f);
    QVERIFY(seen->seen);
    QVERIFY2(seen->text.contains(named), qPrintable(seen->text));
    QVERIFY2(!seen->text.contains("Item cannot be found"), qPrintable(seen->text));
    QCOMPARE(f->Text1[0]->text(), QString("Ann"));
    // City still reads its own column, so the broken field did not shift the others by one.
    QCOMPARE(f->Text1[2]->text(), QString("Oslo"));  // City's own column, not the one after
    // The broken field can be neither shown nor typed into; the others save where they belong.
    press(f, Form1::cmdEditRecord);
    QVERIFY(!f->Text1[1]->isEnabled());
    QVERIFY(f->Text1[2]->isEnabled());
    f->Text1[2]->setText("Rome");
    press(f, Form1::cmdSaveRecord);
    QCOMPARE(f->mEditMode, Globals::vbFalse);
    const QVariantList row = app.records()[0];
    QCOMPARE(row.size(), 3);
    QCOMPARE(row[1].toString(), QString("Ann"));
    QCOMPARE(row[2].toString(), QString("Rome"));
  }

  // A damaged catalogue leaves the page empty: the report and the search must say why rather
  // than "no fields" or nothing.
  void damagedFileIsSaidWherever() {
    // The catalogue table FieldControl is damaged before the editor opens. Opening, the report
    // command and a search must each report the damage and name the database path.
    PELMORA_FILE_ONLY("a damaged file");
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    odd_files::DamagedTable damage(Access1::buildConnectionString(app.databasePath()),
                                   app.databasePath(), "FieldControl");
    QVERIFY(damage.damaged());
    Form1* f = nullptr;
    const auto built = answeringBoxes([&] { f = app.openEditor(); });
    QVERIFY(f);
    auto damaged = [&](const std::shared_ptr<MessageBoxSeen>& box) {
      return box->seen && box->text.contains("damaged") && box->text.contains(app.databasePath());
    };
    QVERIFY2(damaged(built), qPrintable(built->text));
    const auto report = pressAndAnswer(f->Check1[Form1::cmdGenerateReports]);
    QVERIFY2(damaged(report), qPrintable(report->text));
    withSearchWindow(f, [&](Form4* w) {
      const auto search = answeringBoxes([w] { searchFor(w, "A"); });
      QVERIFY2(damaged(search), qPrintable(search->text));
      // The file is repaired inside the search window's callback, before that window is closed.
      damage.repair();
    });
  }

  // --- sizes no control can take ---------------------------------------------------------

  void oddSizesStayWithinTheFrame_data() {
    QTest::addColumn<QString>("length");
    QTest::newRow("1e308") << "1e308";
    QTest::newRow("2147483648") << "2147483648";
    QTest::newRow("1e-300") << "1e-300";
    QTest::newRow("99999") << "99999";
  }
  // Fourteen text fields get a size that is huge, tiny or out of int range; the first and last
  // boxes must be at least 8 pixels wide and end inside Frame1.
  void oddSizesStayWithinTheFrame() {
    QFETCH(QString, length);
    AppFixture app;
    QList<Field> fields;
    for (int i = 0; i < 14; ++i) fields << text(QStringLiteral("F%1").arg(i), length);
    app.addFields(fields);
    Form1* f = app.openEditor();
    QVERIFY(f);
    for (int k : {0, 13}) {
      QLineEdit* box = f->Text1[k];
      QVERIFY2(box->width() >= 8, qPrintable(QString::number(box->width())));
      QVERIFY(box->geometry().right() <= f->Frame1->width());
    }
  }
};

QTEST_MAIN(TestForm1Safety)
#include "tst_form1_safety.moc"
