// The record editor beside other users of the same database: the records they add, change and
// delete are seen, a save never writes over another user's change unasked, and nothing typed is
// lost unless the user says so. Fields others add or delete: tst_form1_otherfields.

#include "users_fixture.h"
#include "search_fixture.h"
#include "stalling_proxy.h"

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>

using namespace users_test;

class TestForm1Users : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }
  void init() { adodb::Connection::setBusyTimeoutMs(50); }
  void cleanup() { adodb::Connection::setBusyTimeoutMs(2000); }

  // --- records other users add, change and delete -------------------------------------------

  void anotherUsersNewRecordIsReached_data() {
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<QString>("counter");
    QTest::newRow("Next on the last") << QList<int>{Form1::cmdNext} << "Record 3 of 3";
    QTest::newRow("Last") << QList<int>{Form1::cmdLast} << "Record 3 of 3";
    QTest::newRow("Refresh Fields, Last")
        << QList<int>{Form1::cmdRefreshFields, Form1::cmdLast} << "Record 3 of 3";
    QTest::newRow("Refresh Fields") << QList<int>{Form1::cmdRefreshFields} << "Record 1 of 3";
  }
  void anotherUsersNewRecordIsReached() {
    QFETCH(QList<int>, commands);
    QFETCH(QString, counter);
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"R1"}, {"R2"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdLast);
    QCOMPARE(::counter(f), QString("Record 2 of 2"));
    app.addRecords({{"R3"}});
    for (int command : commands) press(f, command);
    QCOMPARE(::counter(f), counter);
    const int position = counter.section(' ', 1, 1).toInt();
    QCOMPARE(f->mIndex, position);
    QCOMPARE(f->Text1[0]->text(), QStringLiteral("R%1").arg(position));
  }

  // A table that was empty when the editor opened it: the first move finds what others added.
  void anotherUsersRecordsReachAnEmptyEditor_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("shown");
    QTest::newRow("First") << int(Form1::cmdFirst) << "R1";
    QTest::newRow("Next") << int(Form1::cmdNext) << "R1";
    QTest::newRow("Previous") << int(Form1::cmdPrevious) << "R2";
    QTest::newRow("Last") << int(Form1::cmdLast) << "R2";
  }
  void anotherUsersRecordsReachAnEmptyEditor() {
    QFETCH(int, command);
    QFETCH(QString, shown);
    AppFixture app;
    app.addFields({text("Name")});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QCOMPARE(counter(f), QString("Record 0 of 0"));
    app.addRecords({{"R1"}, {"R2"}});
    press(f, command);
    QCOMPARE(f->Text1[0]->text(), shown);
    QCOMPARE(counter(f), QStringLiteral("Record %1 of 2").arg(shown.mid(1)));
  }

  // The record on show changed and one before it deleted: the next move shows the values as they
  // are now, and the counter counts the records that are left.
  void anotherUsersChangesFollowTheMoves() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"R1"}, {"R2"}, {"R3"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    QCOMPARE(counter(f), QString("Record 2 of 3"));
    app.changeRecord(2, 1, "R2, changed");
    app.deleteRecord(1);
    press(f, Form1::cmdPrevious);  // nothing is before it now: it stays, read afresh
    QCOMPARE(f->Text1[0]->text(), QString("R2, changed"));
    QCOMPARE(counter(f), QString("Record 1 of 2"));
    QCOMPARE(f->mIndex, 1);
    press(f, Form1::cmdNext);
    QCOMPARE(f->Text1[0]->text(), QString("R3"));
    QCOMPARE(counter(f), QString("Record 2 of 2"));
  }

  // The record on show deleted elsewhere: a move goes on from where it stood.
  void movingOnFromARecordDeletedElsewhere_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("counter");
    QTest::newRow("Next") << int(Form1::cmdNext) << "R3" << "Record 2 of 3";
    QTest::newRow("Previous") << int(Form1::cmdPrevious) << "R1" << "Record 1 of 3";
    QTest::newRow("First") << int(Form1::cmdFirst) << "R1" << "Record 1 of 3";
    QTest::newRow("Last") << int(Form1::cmdLast) << "R4" << "Record 3 of 3";
  }
  void movingOnFromARecordDeletedElsewhere() {
    QFETCH(int, command);
    QFETCH(QString, shown);
    QFETCH(QString, counter);
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"R1"}, {"R2"}, {"R3"}, {"R4"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    app.deleteRecord(2);
    const QList<MessageBoxSeen> seen = pressAnswering(f, command, {"OK"});
    QVERIFY2(seen.isEmpty(), qPrintable(seen.value(0).text));
    QCOMPARE(f->Text1[0]->text(), shown);
    QCOMPARE(::counter(f), counter);
    QCOMPARE(f->mIndex, counter.section(' ', 1, 1).toInt());
  }

  // The record on show deleted, then every record: the page empties rather than show any of them.
  void recordsAllDeletedElsewhere() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"R1"}, {"R2"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    app.deleteRecord(1);
    app.deleteRecord(1);
    press(f, Form1::cmdNext);
    QCOMPARE(counter(f), QString("Record 0 of 0"));
    QCOMPARE(f->Text1[0]->text(), QString());
    QCOMPARE(f->mIndex, 0);
    QVERIFY(browsing(f));
  }

  // --- two users saving the same record --------------------------------------------------------

  void twoUsersSaveTheSameRecord_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("stillEditing");
    QTest::newRow("Overwrite") << "Overwrite" << "Anna" << false;
    QTest::newRow("Reload") << "Reload" << "Annie" << false;
    QTest::newRow("Cancel") << "Cancel" << "Annie" << true;
  }
  void twoUsersSaveTheSameRecord() {
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    QFETCH(bool, stillEditing);
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    std::unique_ptr<Form1> other = app.openAnotherEditor();
    QVERIFY(other);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("Anna");
    press(other.get(), Form1::cmdEditRecord);
    other->Text1[0]->setText("Annie");
    other->Text1[1]->setText("Bergen");
    press(other.get(), Form1::cmdSaveRecord);
    QVERIFY(browsing(other.get()));

    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdSaveRecord, {answer});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kChanged);
    QCOMPARE(seen[0].title, QString("Pelmora"));
    QCOMPARE(seen[0].captions, QStringList({"Cancel", "Overwrite", "Reload"}));
    QCOMPARE(seen[0].defaultCaption, QString("Cancel"));
    QCOMPARE(app.records()[0], (QVariantList{1, stored, "Bergen"}));
    QCOMPARE(editing(f), stillEditing);
    QVERIFY(stillEditing || browsing(f));
    // Saved or reloaded, the record is shown as stored; Cancel goes on editing the page as it was.
    QCOMPARE(f->Text1[0]->text(), stillEditing ? QString("Anna") : stored);
    QCOMPARE(f->Text1[1]->text(), stillEditing ? QString("Oslo") : QString("Bergen"));
    if (!stillEditing) return;
    const QList<MessageBoxSeen> again = pressAnswering(f, Form1::cmdSaveRecord, {"Overwrite"});
    QCOMPARE(again.size(), 1);
    QCOMPARE(again[0].text, kChanged);
    QCOMPARE(app.records()[0], (QVariantList{1, "Anna", "Bergen"}));
    QVERIFY(browsing(f));
    QCOMPARE(f->Text1[1]->text(), QString("Bergen"));
  }

  // Another user's change to a field this user did not touch is no conflict: both are kept.
  void changesToOtherFieldsAreBothKept() {
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("Anna");
    app.changeRecord(1, 2, "Rome");
    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdSaveRecord, {"OK"});
    QVERIFY2(seen.isEmpty(), qPrintable(seen.value(0).text));
    QCOMPARE(app.records()[0], (QVariantList{1, "Anna", "Rome"}));
    QCOMPARE(f->Text1[1]->text(), QString("Rome"));
  }

  // Edit starts from the record as stored now, so a change made meanwhile is neither hidden nor
  // a conflict.
  void editShowsTheRecordAsStoredNow() {
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    app.changeRecord(1, 1, "Annie");
    press(f, Form1::cmdEditRecord);
    QVERIFY(editing(f));
    QCOMPARE(f->Text1[0]->text(), QString("Annie"));
    f->Text1[1]->setText("Bergen");
    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdSaveRecord, {"OK"});
    QVERIFY2(seen.isEmpty(), qPrintable(seen.value(0).text));
    QCOMPARE(app.records()[0], (QVariantList{1, "Annie", "Bergen"}));
  }

  // The write of a page change meets the same question; the page stays unless it was written.
  void pageChangeAsksAboutAnotherUsersChange_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Overwrite") << "Overwrite" << 1 << "mine";
    QTest::newRow("Reload") << "Reload" << 0 << "theirs";
    QTest::newRow("Cancel") << "Cancel" << 0 << "theirs";
  }
  void pageChangeAsksAboutAnotherUsersChange() {
    QFETCH(QString, answer);
    QFETCH(int, page);
    QFETCH(QString, stored);
    AppFixture app;
    QList<Field> fields;
    for (int i = 1; i <= 27; ++i) fields << text(QStringLiteral("F%1").arg(i));
    app.addFields(fields);
    app.addRecords({{"a1"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("mine");
    app.changeRecord(1, 1, "theirs");
    const QList<MessageBoxSeen> seen =
        answeringBoxesWith({answer}, [f] { f->SSTab1->bar()->setCurrentIndex(1); });
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kChanged);
    QCOMPARE(f->SSTab1->tab(), page);
    QCOMPARE(app.records()[0][1].toString(), stored);
    QCOMPARE(f->mControls.size(), page == 0 ? 26 : 1);
    if (page == 0) QCOMPARE(f->Text1[0]->text(), answer == "Cancel" ? QString("mine") : stored);
    QCOMPARE(editing(f), answer != "Reload");
  }

  // --- a record another user deleted ----------------------------------------------------------

  void recordDeletedUnderAnOpenEdit_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("stored");  // names, in key order
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("counter");
    QTest::newRow("Yes") << 2 << "Yes" << QStringList{"Ann", "Cy", "Bobby"} << "Bobby"
                         << "Record 3 of 3";
    QTest::newRow("No") << 2 << "No" << QStringList{"Ann", "Cy"} << "Cy" << "Record 2 of 2";
    QTest::newRow("No, the last") << 3 << "No" << QStringList{"Ann", "Bob"} << "Bob"
                                  << "Record 2 of 2";
  }
  void recordDeletedUnderAnOpenEdit() {
    QFETCH(int, position);
    QFETCH(QString, answer);
    QFETCH(QStringList, stored);
    QFETCH(QString, shown);
    QFETCH(QString, counter);
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}, {"Bob", "Rome"}, {"Cy", "Kyiv"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    for (int i = 1; i < position; ++i) press(f, Form1::cmdNext);
    press(f, Form1::cmdEditRecord);
    const QString city = f->Text1[1]->text();
    f->Text1[0]->setText(f->Text1[0]->text() + "by");
    app.deleteRecord(position);
    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdSaveRecord, {answer});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kDeletedSave);
    QCOMPARE(seen[0].defaultCaption, QString("Yes"));
    QVERIFY(browsing(f));
    QCOMPARE(names(app.records(), 1), stored);
    QCOMPARE(f->Text1[0]->text(), shown);
    QCOMPARE(::counter(f), counter);
    // Saved as new: the page as it stood, what was typed and what was shown.
    if (answer == "Yes") QCOMPARE(app.records().last().mid(1), (QVariantList{"Bobby", city}));
  }

  void editOfARecordDeletedMeanwhile() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}, {"Cy"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdNext);
    app.deleteRecord(2);
    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdEditRecord, {"OK"});
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, kDeleted);
    QVERIFY(browsing(f));
    QCOMPARE(f->Text1[0]->text(), QString("Cy"));
    QCOMPARE(counter(f), QString("Record 2 of 2"));
    QCOMPARE(f->mIndex, 2);
  }

  // --- faults while others hold the database -------------------------------------------------

  // An overwrite refused by a lock keeps editing and what was typed; the next save asks again.
  void refusedOverwriteIsTriedAgain() {
    AppFixture app;
    Form1* f = editAgainstAnotherUser(app);
    QVERIFY(f);
    std::unique_ptr<DatabaseLock> lock;
    const QList<MessageBoxSeen> seen = answeringBoxesWith(
        {"Overwrite", "OK"}, [f] { press(f, Form1::cmdSaveRecord); },
        [&](int box) {
          if (box == 0) lock = std::make_unique<DatabaseLock>(app);  // while the user thinks
        });
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].text, kChanged);
    QVERIFY2(saysDatabaseInUse(seen[1].text) &&
                 seen[1].text.endsWith("What you typed is kept: press Save Record to try "
                                       "again, or Escape to stop editing."),
             qPrintable(seen[1].text));
    QVERIFY(editing(f));
    QCOMPARE(f->Text1[0]->text(), QString("Anna"));
    lock.reset();
    QCOMPARE(app.records()[0][1].toString(), QString("Annie"));
    const QList<MessageBoxSeen> again = pressAnswering(f, Form1::cmdSaveRecord, {"Overwrite"});
    QCOMPARE(again.size(), 1);
    QCOMPARE(again[0].text, kChanged);
    QVERIFY(browsing(f));
    QCOMPARE(app.records()[0][1].toString(), QString("Anna"));
  }

  // A move refused by a lock leaves the record on show and goes on once the lock is gone,
  // seeing what others did meanwhile.
  void refusedMoveIsTriedAgain() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"R1"}, {"R2"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    {
      DatabaseLock lock(app);
      const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdLast, {"OK"});
      QCOMPARE(seen.size(), 1);
      QVERIFY2(saysDatabaseInUse(seen[0].text),
               qPrintable(seen[0].text));
      QCOMPARE(counter(f), QString("Record 1 of 2"));
      QCOMPARE(f->Text1[0]->text(), QString("R1"));
    }
    app.addRecords({{"R3"}});
    press(f, Form1::cmdLast);
    QCOMPARE(counter(f), QString("Record 3 of 3"));
    QCOMPARE(f->Text1[0]->text(), QString("R3"));
  }

  // Closing while editing, Yes: a save the user then leaves undone keeps the window open.
  void closingKeepsTheWindowWhileTheSaveIsUndone() {
    AppFixture app;
    Form1* f = editAgainstAnotherUser(app);
    QVERIFY(f);
    const QList<MessageBoxSeen> seen = answeringBoxesWith({"Yes", "Cancel"}, [f] { f->close(); });
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[1].text, kChanged);
    QVERIFY(f->isVisible());
    QCOMPARE(app.applicationEnds, 0);
    QVERIFY(editing(f));
    QCOMPARE(f->Text1[0]->text(), QString("Anna"));
  }

  // The server drops the editor's connection (stopped, restarted, or the network gone) while a
  // record is being edited: Save says so naming the server, keeps what was typed and the edit
  // mode, and the next Save goes through on a new connection.
  void theServerGoingAwayKeepsWhatWasTyped() {
    if (!onServer()) QSKIP("about a database server");
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("Anna");
    test_server::run(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                    "where datname = '%1' and pid <> pg_backend_pid()")
                         .arg(app.databaseName()));
    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdSaveRecord, {"OK"});
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.contains(app.databaseName()) && !seen[0].text.contains("postgresql://"),
             qPrintable(seen[0].text));
    QVERIFY(editing(f));
    QCOMPARE(f->Text1[0]->text(), QString("Anna"));
    QCOMPARE(app.records()[0][1].toString(), QString("Ann"));
    const QList<MessageBoxSeen> again = pressAnswering(f, Form1::cmdSaveRecord, {"OK"});
    QVERIFY2(again.isEmpty(), qPrintable(again.value(0).text));
    QVERIFY(browsing(f));
    QCOMPARE(app.records()[0][1].toString(), QString("Anna"));
    QCOMPARE(app.records()[0][2].toString(), QString("Oslo"));
  }
  // Help > About names the database as connected: on a server the database, the server and the
  // user once libpq applied the address's settings, never an address or a password.
  void aboutNamesTheDatabaseAsConnected() {
    AppFixture app;
    app.addFields({text("Name")});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QString shown;
    onNextModal([&](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        shown = box->informativeText();
        box->accept();
      }
    });
    f->findChild<QAction*>("actionAbout")->trigger();
    if (onServer()) {
      QVERIFY2(shown.contains(QStringLiteral("the database %1 on the server ").arg(app.databaseName())) &&
                   shown.contains(QStringLiteral(", as %1").arg(qEnvironmentVariable("PGUSER", "postgres"))) &&
                   !shown.contains("postgresql://"),
               qPrintable(shown));
    } else {
      QVERIFY2(shown.contains(app.databasePath()), qPrintable(shown));
    }
  }

  // The network stalls during Save (a proxy stops forwarding and closes nothing): after half a
  // second the window shows that it waits for the server, with Cancel; Cancel gives control back
  // within a second whatever the network does, the message says the save was cancelled, what was
  // typed stays, and once the network is back the next Save goes through.
  void aStalledNetworkDuringSave() {
    if (!onServer()) QSKIP("about a database server");
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Oslo"}});
    test_server::StallingProxy proxy(test_server::serverHost(), test_server::serverPort());
    app.useServer(proxy.through(app.databasePath()));
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->setText("Anna");
    proxy.stall();
    QElapsedTimer cancelled;
    qint64 answeredAfter = -1;
    QTimer cancelling;
    QObject::connect(&cancelling, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(w);
        if (dialog && dialog->isVisible() && !cancelled.isValid()) {
          QVERIFY(dialog->labelText().contains("Waiting for the database server"));
          cancelled.start();
          dialog->findChild<QPushButton*>()->click();  // Cancel, as the user presses it
        }
        if (qobject_cast<QMessageBox*>(w) && w->isVisible() && cancelled.isValid() && answeredAfter < 0)
          answeredAfter = cancelled.elapsed();
      }
    });
    cancelling.start(5);
    const QList<MessageBoxSeen> seen = pressAnswering(f, Form1::cmdSaveRecord, {"OK"});
    cancelling.stop();
    QVERIFY(cancelled.isValid());
    QVERIFY2(answeredAfter >= 0 && answeredAfter < 1000, qPrintable(QString::number(answeredAfter)));
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.contains("cancelled"), qPrintable(seen[0].text));
    QVERIFY(editing(f));
    QCOMPARE(f->Text1[0]->text(), QString("Anna"));
    proxy.resume();
    QCOMPARE(app.records()[0][1].toString(), QString("Ann"));
    const QList<MessageBoxSeen> again = pressAnswering(f, Form1::cmdSaveRecord, {"OK"});
    QVERIFY2(again.isEmpty(), qPrintable(again.value(0).text));
    QVERIFY(browsing(f));
    QCOMPARE(app.records()[0][1].toString(), QString("Anna"));
  }
};

QTEST_MAIN(TestForm1Users)
#include "tst_form1_users.moc"
