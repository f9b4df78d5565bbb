// Choosing a record in the search window: the record editor shows it and keeps it when it is
// activated again; leaving without a choice makes the editor rebuild.

#include "odd_files.h"
#include "data/schema.h"
#include "search_fixture.h"
#include "stalling_proxy.h"

#include <QTabBar>

namespace {

QString counter(Form1* f) { return f->lblRecord->text(); }

// kPeople without record 2, so a record's ID and its position in the editor differ.
void addPeopleWithAGap(AppFixture& app) {
  addPeople(app);
  app.connect().Execute("delete from CustomTable where ID = 2");
}

// The record editor over kPeople, moved on to record 3 (Goldsmith); null when it did not come up.
Form1* openPeopleOnRecord3(AppFixture& app) {
  Form1* f = openPeople(app);
  if (!f) return nullptr;
  f->Check1[Form1::cmdNext]->press();
  f->Check1[Form1::cmdNext]->press();
  return f;
}

}  // namespace

class TestSearchChoose : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void okKeepsTheChosenRecordOnShow() {
    AppFixture app;
    addPeopleWithAGap(app);
    Form1* f = app.openEditor();
    QVERIFY(f);
    const int builds = f->fullBuilds();
    const int activations = f->activations();
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      QCOMPARE(rowIds(w), QStringList({"1", "6"}));
      w->ListView1->selectRow(1);
      w->Check1->press();
      QVERIFY(!w->isVisible());
      QCOMPARE(w->choices(), 1);
    });
    QCOMPARE(f->activations(), activations + 1);
    QCOMPARE(f->fullBuilds(), builds);  // the activation did not rebuild over the choice
    QCOMPARE(Globals::gSkipRebuild, Globals::vbFalse);
    QCOMPARE(counter(f), QString("Record 5 of 5"));
    QCOMPARE(f->mIndex, 5);
    QCOMPARE(f->Text1[0]->text(), QString("Jones"));
    QCOMPARE(f->Text1[1]->text(), QString("Smallville"));
    // The editor walks on from the chosen record.
    f->Check1[Form1::cmdPrevious]->press();
    QCOMPARE(counter(f), QString("Record 4 of 5"));
    QCOMPARE(f->Text1[0]->text(), QString("O'Brien"));
  }

  void doubleClickChoosesTheRowOnce() {
    AppFixture app;
    addPeopleWithAGap(app);
    Form1* f = app.openEditor();
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      ui::ListView* list = w->ListView1;
      const QRect row = list->visualRect(list->model()->index(1, 1));
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
      QVERIFY(!w->isVisible());
      QCOMPARE(w->choices(), 1);
    });
    QCOMPARE(counter(f), QString("Record 5 of 5"));
    QCOMPARE(f->Text1[0]->text(), QString("Jones"));
  }

  void okWithNoRowSelectedChoosesTheFirst() {
    AppFixture app;
    addPeopleWithAGap(app);
    Form1* f = app.openEditor();
    QVERIFY(f);
    f->Check1[Form1::cmdLast]->press();
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      w->ListView1->selectRow(-1);
      QCOMPARE(w->ListView1->selectedRow(), -1);
      w->Check1->press();
      QCOMPARE(w->choices(), 1);
    });
    QCOMPARE(counter(f), QString("Record 1 of 5"));
    QCOMPARE(f->Text1[0]->text(), QString("Smith"));
  }

  void okWithAnEmptyListLeavesTheWindowOpen() {
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      w->Check1->press();  // before any search
      QVERIFY(w->isVisible());
      searchFor(w, "zzz");
      w->Check1->press();
      QVERIFY(w->isVisible());
      QCOMPARE(w->choices(), 0);
    });
  }

  void leavingWithoutAChoiceRebuilds_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
  }
  void leavingWithoutAChoiceRebuilds() {
    QFETCH(bool, closeBox);
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    f->Check1[Form1::cmdLast]->press();
    const int builds = f->fullBuilds();
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      if (closeBox) w->close();
      else w->Check2->press();
      QVERIFY(!w->isVisible());
      QCOMPARE(w->choices(), 0);
    });
    QCOMPARE(f->fullBuilds(), builds + 1);
    QCOMPARE(counter(f), QString("Record 1 of 6"));  // the rebuild reopened the records
  }

  void choiceOnThePageOnShowKeepsThatPage() {
    AppFixture app;
    QList<Field> fields;
    QStringList first, second;
    for (int i = 1; i <= 30; ++i) {
      fields << text(QStringLiteral("F%1").arg(i));
      first << QStringLiteral("a%1").arg(i);
      second << QStringLiteral("b%1").arg(i);
    }
    app.addFields(fields);
    app.addRecords({first, second});
    Form1* f = app.openEditor();
    QVERIFY(f);
    f->SSTab1->bar()->setCurrentIndex(1);
    const int builds = f->fullBuilds();
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "b2");
      QCOMPARE(rowIds(w), QStringList{"2"});
      w->Check1->press();
    });
    QCOMPARE(f->fullBuilds(), builds);
    QCOMPARE(f->SSTab1->tab(), 1);
    QCOMPARE(counter(f), QString("Record 2 of 2"));
    QCOMPARE(f->Text1[0]->text(), QString("b27"));
  }

  // The search reads the file afresh, and choosing is a move of the editor's records, which
  // sees what others did since the editor last moved: a record another user added is chosen.
  void aRecordAnotherUserAddedIsChosen() {
    AppFixture app;
    Form1* f = openPeopleOnRecord3(app);
    QVERIFY(f);
    app.addRecords({{"Smithers", "Springfield"}});
    app.editorHears();
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Smithers");
      QCOMPARE(rowIds(w), QStringList{"7"});
      w->Check1->press();
      QVERIFY(!w->isVisible());
      QCOMPARE(w->choices(), 1);
    });
    QCOMPARE(counter(f), QString("Record 7 of 7"));
    QCOMPARE(f->mIndex, 7);
    QCOMPARE(f->Text1[0]->text(), QString("Smithers"));
  }

  // A record another user deleted after the search listed it is not chosen: the window says so
  // and stays open, and the editor stays on its record, its counter counting the records as they
  // are now.
  void aRecordDeletedSinceTheSearchIsNotChosen() {
    AppFixture app;
    Form1* f = openPeopleOnRecord3(app);
    QVERIFY(f);
    adodb::Connection other = app.connect();
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      QCOMPARE(rowIds(w), QStringList({"1", "2", "6"}));
      w->ListView1->selectRow(2);
      other.Execute("delete from CustomTable where ID = 6");
      app.editorHears();
      auto box = pressAndAnswer(w->Check1);
      QVERIFY(box->seen);
      QCOMPARE(box->icon, QMessageBox::Warning);
      QVERIFY2(box->text.contains("Record 6 is no longer"), qPrintable(box->text));
      QVERIFY(w->isVisible());
      QCOMPARE(w->choices(), 0);
      QCOMPARE(counter(f), QString("Record 3 of 5"));
      QCOMPARE(f->Text1[0]->text(), QString("Goldsmith"));
      QCOMPARE(f->mIndex, 3);
      QCOMPARE(f->mRSRecords.AbsolutePosition(), 3L);
      w->Check2->press();
    });
  }

  // A choice that fails leaves the editor as it was: counter, values, current record and mIndex
  // still belong to one record, and the search window stays open.
  void failedChoiceLeavesTheEditorAsItWas_data() {
    QTest::addColumn<bool>("locked");
    QTest::newRow("records locked by another program") << true;
  }
  void failedChoiceLeavesTheEditorAsItWas() {
    QFETCH(bool, locked);
    AppFixture app;
    odd_files::ShortBusyWait shortWait;
    Form1* f = openPeopleOnRecord3(app);
    QVERIFY(f);
    adodb::Connection other = app.connect();
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      QCOMPARE(rowIds(w), QStringList({"1", "2", "6"}));
      w->ListView1->selectRow(2);
      std::optional<DatabaseLock> lock;
      if (locked) lock.emplace(app);
      else other.Execute("delete from CustomTable where ID = 6");
      app.editorHears();
      auto box = pressAndAnswer(w->Check1);
      lock.reset();  // the other program is done
      QVERIFY(box->seen);
      QCOMPARE(box->icon, QMessageBox::Critical);
      if (locked)
        QVERIFY2(saysDatabaseInUse(box->text), qPrintable(box->text));
      QVERIFY(w->isVisible());
      QCOMPARE(w->choices(), 0);
      QCOMPARE(counter(f), QString("Record 3 of 6"));
      QCOMPARE(f->Text1[0]->text(), QString("Goldsmith"));
      QCOMPARE(f->mIndex, 3);
      QCOMPARE(f->mRSRecords.AbsolutePosition(), 3L);
      if (!locked) return;
      w->Check1->press();  // the same choice, with the lock gone, works
      QVERIFY(!w->isVisible());
    });
    QCOMPARE(counter(f), locked ? QString("Record 6 of 6") : QString("Record 1 of 5"));
    if (locked) QCOMPARE(f->Text1[0]->text(), QString("Jones"));
  }

  // Another user deletes a field while the search window is open: the next search says that the
  // field was deleted by another user and searches the fields that are left; a record another
  // user deleted meanwhile is then said to be deleted when it is chosen, never shown as current.
  void aFieldAndARecordDeletedByAnotherUser() {
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    f->Check1[Form1::cmdNext]->press();
    f->Check1[Form1::cmdNext]->press();
    adodb::Connection other = app.connect();
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      QCOMPARE(rowIds(w), QStringList({"1", "2", "6"}));
      schema::deleteField(other, 1, QStringLiteral("City"));
      app.editorHears();
      QList<MessageBoxSeen> seen = answeringBoxesWith({"OK", "OK"}, [&] { searchFor(w, "Sm"); });
      QCOMPARE(seen.size(), 1);
      QVERIFY2(seen[0].text.contains("Another user changed the fields") &&
                   seen[0].text.contains("The field \"City\" was deleted"),
               qPrintable(seen[0].text));
      QCOMPARE(rowIds(w), QStringList({"1", "2"}));
      other.Execute("delete from CustomTable where ID = 2");
      app.editorHears();
      w->ListView1->selectRow(1);
      seen = answeringBoxesWith({"OK"}, [&] { w->Check1->press(); });
      QCOMPARE(seen.size(), 1);
      QVERIFY2(seen[0].text.contains("deleted"), qPrintable(seen[0].text));
      QVERIFY(w->isVisible());
      QCOMPARE(w->choices(), 0);
      QVERIFY2(!counter(f).startsWith("Record 2 of"), qPrintable(counter(f)));
    });
  }

  // A search with the server gone says so once: one message naming the server, the window stays.
  void aSearchWithTheServerDownSaysSoOnce() {
    if (!onServer()) QSKIP("about a database server");
    AppFixture app;
    addPeople(app);
    std::optional<test_server::StallingProxy> proxy(std::in_place, test_server::serverHost(), test_server::serverPort());
    app.useServer(proxy->through(app.databasePath()));
    Form1* f = app.openEditor();
    QVERIFY(f);
    int boxes = 0;  // shown so far
    int boxesOfTheSearch = -1;
    const QList<MessageBoxSeen> seen = answeringBoxesWith(
        QStringList(10, QStringLiteral("OK")),
        [&] {
          withSearchWindow(f, [&](Form4* w) {
            proxy.reset();  // the server's port closes, and every connection through it
            w->Text1->setText("Sm");
            w->Check3->press();
            QVERIFY(QTest::qWaitFor([w] { return !w->searching(); }, 20000));
            boxesOfTheSearch = boxes;
            QVERIFY(w->isVisible());
          });
        },
        [&](int) { ++boxes; });
    QCOMPARE(boxesOfTheSearch, 1);
    QVERIFY2(seen[0].text.contains("cannot be reached"), qPrintable(seen[0].text));
  }

  // The smallest and the largest 64-bit key, chosen from either side.
  void extremeKeysAreChosen_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    QTest::newRow("smallest, from the last record") << 0 << "Record 1 of 3";
    QTest::newRow("largest, from the first record") << 2 << "Record 3 of 3";
  }
  void extremeKeysAreChosen() {
    QFETCH(int, row);
    QFETCH(QString, shown);
    AppFixture app;
    app.addFields({text("Name")});
    {
      adodb::Connection c = app.connect();
      for (const char* key : {"-9223372036854775808", "0", "9223372036854775807"})
        c.Execute(QStringLiteral("insert into CustomTable (ID, [Name]) values (%1, 'Key %1')").arg(key));
    }
    Form1* f = app.openEditor();
    QVERIFY(f);
    if (row == 0) f->Check1[Form1::cmdLast]->press();
    QString id;
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Key");
      QCOMPARE(w->ListView1->rowCount(), 3);
      id = w->ListView1->text(row);
      w->ListView1->selectRow(row);
      w->Check1->press();
      QVERIFY(!w->isVisible());
    });
    QCOMPARE(counter(f), shown);
    QCOMPARE(f->Text1[0]->text(), "Key " + id);
  }

  void okWhileStillReadingChoosesAndStops() {
    AppFixture app;
    whileReadingManyRows(app, [&](Form4* w) {
      w->ListView1->selectRow(2);
      w->Check1->press();
      QVERIFY(!w->searching());
      QVERIFY(!w->isVisible());
    });
    QCOMPARE(counter(app.editor()), QStringLiteral("Record 3 of %1").arg(kManyRows));
    QCOMPARE(app.editor()->Text1[0]->text(), QString("Row 3"));
  }
};

QTEST_MAIN(TestSearchChoose)
#include "tst_search_choose.moc"
