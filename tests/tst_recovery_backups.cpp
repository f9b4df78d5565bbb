// Backups as the user meets them: File > Restore from Backup... lists the copies and restores the
// chosen one into the record editor; a damaged database at start is not opened, and the newest
// copy is offered in its place; damage found by the daily copy's check is offered the same way; a
// copy that cannot be written is told once while the work goes on; a field delete copies first.

#include "designer_fixture.h"

#include "backup/backup.h"
#include "backup/daily.h"
#include "editor/startup.h"
#include "raw_sqlite.h"
#include "recovery/restore_offer.h"
#include "recovery/restore_window.h"
#include "ui/listview.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

QString counter(Form1* f) { return f->lblRecord->text(); }

// A copy of the database as it is now.
backup::Copy copyNow(const AppFixture& app) {
  adodb::Connection c = app.connect();
  return backup::makeCopy(c, 7);
}

// The files beside the database whose names say they were kept by a restore.
QStringList keptFiles(const AppFixture& app, const QString& kind) {
  return QDir(app.path()).entryList({QStringLiteral("Viruvezadi.%1-*.mdb").arg(kind)}, QDir::Files);
}

// The non-modal messages of copies that could not be made, on show.
int copyFailedMessages() {
  int shown = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("copyFailedMessage") && w->isVisible()) ++shown;
  return shown;
}

}  // namespace

class TestRecoveryBackups : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }
  void init() { backup::copyMade(); }

  void fileMenuOffersRestoreBeforeExit() {
    AppFixture app;
    Form1 form;
    auto* file = form.findChild<QMenu*>("fileMenu");
    QVERIFY(file);
    QStringList items;
    for (QAction* action : file->actions()) items << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(items.mid(items.size() - 3), QStringList({"&Restore from Backup...", "-", "E&xit"}));
  }

  // The window lists the copies, newest first, with their dates and record counts; the one
  // chosen takes the database's place, the editor works on it, and the database as it was is
  // kept beside it.
  void restoreWindowRestoresTheChosenCopy() {
    PELMORA_FILE_ONLY("a server's records are the server's to back up");
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}});
    const backup::Copy older = copyNow(app);
    app.addRecords({{"Cid"}});
    const backup::Copy newer = copyNow(app);
    app.addRecords({{"Dee"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QCOMPARE(counter(f), QString("Record 1 of 4"));

    QList<QStringList> listed;
    QString title, said;
    QList<MessageBoxSeen> boxes;
    onNextModal([&](QWidget* w) {
      auto* window = qobject_cast<RestoreWindow*>(w);
      if (!window) {
        w->close();
        return;
      }
      title = window->windowTitle();
      said = window->lblCopies->text();
      for (int r = 0; r < window->ListView1->rowCount(); ++r)
        listed << QStringList{window->ListView1->text(r), window->ListView1->subItem(r, 1)};
      window->ListView1->selectRow(1);
      boxes = answeringBoxesWith({"Yes", "OK"}, [&] { window->cmdRestore->press(); });
      if (window->isVisible()) window->close();
    });
    f->findChild<QAction*>("actionRestore")->trigger();

    QCOMPARE(title, QString("Restore from Backup"));
    QVERIFY2(said.contains(QDir::toNativeSeparators(backup::folderOf(app.databasePath()))), qPrintable(said));
    QCOMPARE(listed, (QList<QStringList>{{backup::shown(newer.made), "3"}, {backup::shown(older.made), "2"}}));
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes[0].text.contains(backup::shown(older.made)) && boxes[0].text.contains("2 records"),
             qPrintable(boxes[0].text));
    QCOMPARE(boxes[0].defaultButton, QMessageBox::No);
    const QStringList kept = keptFiles(app, "replaced");
    QCOMPARE(kept.size(), 1);
    QVERIFY2(boxes[1].text.contains(kept.front()), qPrintable(boxes[1].text));
    QCOMPARE(raw_sqlite::value(QDir(app.path()).filePath(kept.front()), sql::kRecordCount), QString("4"));

    // The editor is on the restored database, and what it saves goes there.
    QCOMPARE(counter(f), QString("Record 1 of 2"));
    f->Check1[Form1::cmdCreateRecord]->press();
    QTest::keyClicks(f->Text1[0], "Eve");
    f->Check1[Form1::cmdSaveRecord]->press();
    QCOMPARE(app.records().size(), 3);
    QCOMPARE(app.records().last()[1].toString(), QString("Eve"));
    QCOMPARE(raw_sqlite::value(QDir(app.path()).filePath(kept.front()), sql::kRecordCount), QString("4"));
  }

  // Restoring replaces every record: not in the middle of an edit.
  void restoreWaitsForTheRecordBeingEdited() {
    PELMORA_FILE_ONLY("a server's records are the server's to back up");
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    const backup::Copy copy = copyNow(app);
    app.addRecords({{"Bob"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    f->Check1[Form1::cmdEditRecord]->press();
    QList<MessageBoxSeen> seen;
    seen = answeringBoxesWith({"OK"}, [&] { QVERIFY(!recovery::restoreInto(f, copy, false)); });
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.contains("editing"), qPrintable(seen[0].text));
    QCOMPARE(app.records().size(), 2);
    QVERIFY(keptFiles(app, "replaced").isEmpty());
    QVERIFY(f->mEditMode);
  }

  // On a server the records are the server's to back up: said, with pg_dump.
  void onTheServerTheServerBacksUp() {
    PELMORA_SERVER_ONLY("a file's copies are Pelmora's");
    AppFixture app;
    Form1* f = app.openEditor();
    QVERIFY(f);
    const QList<MessageBoxSeen> seen =
        answeringBoxesWith({"OK"}, [&] { f->findChild<QAction*>("actionRestore")->trigger(); });
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.contains("pg_dump") && seen[0].text.contains(app.databaseName()),
             qPrintable(seen[0].text));
    QVERIFY(!QDir(QDir(app.path()).filePath("backups")).exists());
  }

  // A database the engine finds damaged at start is not opened: the newest copy is named with
  // its date and offered; Yes puts it in place (the damaged file kept) and the start goes on.
  void damagedAtStartOffersTheNewestCopy_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("answer");
    QTest::newRow("header, restored") << "header" << "Yes";
    QTest::newRow("schema page, restored") << "schema" << "Yes";
    QTest::newRow("header, not restored") << "header" << "No";
  }
  void damagedAtStartOffersTheNewestCopy() {
    PELMORA_FILE_ONLY("a damaged file is a file's matter");
    QFETCH(QString, damage);
    QFETCH(QString, answer);
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    copyNow(app);
    app.addRecords({{"Bob"}});
    const backup::Copy newest = copyNow(app);
    app.addRecords({{"Cid"}});
    if (damage == "header") fixture::damageHeader(app.databasePath());
    else fixture::damagePage(app.databasePath(), QByteArray());
    QFile file(app.databasePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray damaged = file.readAll();
    file.close();

    Form1 form;
    bool loaded = true;
    const QList<MessageBoxSeen> seen = answeringBoxesWith({answer, "OK"}, [&] { loaded = Main::loadEditor(form); });
    QVERIFY(seen.size() >= 1);
    QVERIFY2(seen[0].text.contains("damaged") && seen[0].text.contains(app.databasePath()) &&
                 seen[0].text.contains(backup::shown(newest.made)) && seen[0].text.contains("2 records"),
             qPrintable(seen[0].text));
    QCOMPARE(seen[0].icon, QMessageBox::Question);
    if (answer == "No") {
      QVERIFY(!loaded);
      QCOMPARE(seen.size(), 1);
      QVERIFY(keptFiles(app, "damaged").isEmpty());
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), damaged);
      return;
    }
    QVERIFY(loaded);
    QCOMPARE(seen.size(), 2);
    const QStringList kept = keptFiles(app, "damaged");
    QCOMPARE(kept.size(), 1);
    QVERIFY2(seen[1].text.contains(kept.front()), qPrintable(seen[1].text));
    QFile keptFile(QDir(app.path()).filePath(kept.front()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), damaged);  // kept as it was, never deleted
    form.show();
    QVERIFY(QTest::qWaitFor([&] { return form.activations() > 0 && form.mBuilding == 0; }, 5000));
    QCOMPARE(counter(&form), QString("Record 1 of 2"));
  }

  // When the newest copy is damaged too, the next one is offered; without a copy the start ends
  // saying so, the file left as it is.
  void damagedAtStartWithoutAGoodCopy() {
    PELMORA_FILE_ONLY("a damaged file is a file's matter");
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    const backup::Copy older = copyNow(app);
    app.addRecords({{"Bob"}});
    const backup::Copy newer = copyNow(app);
    fixture::damageHeader(app.databasePath());
    fixture::damagePage(newer.path, QByteArray());
    {
      Form1 form;
      bool loaded = false;
      const QList<MessageBoxSeen> seen =
          answeringBoxesWith({"Yes", "Yes", "OK"}, [&] { loaded = Main::loadEditor(form); });
      QVERIFY(loaded);
      QCOMPARE(seen.size(), 3);
      QVERIFY2(seen[1].text.contains("damaged too") && seen[1].text.contains(backup::shown(older.made)),
               qPrintable(seen[1].text));
      QCOMPARE(app.records().size(), 1);
    }
    for (const backup::Copy& copy : backup::copiesOf(app.databasePath())) QFile::remove(copy.path);
    fixture::damageHeader(app.databasePath());
    Form1 form;
    bool loaded = true;
    const QList<MessageBoxSeen> seen = answeringBoxesWith({"OK"}, [&] { loaded = Main::loadEditor(form); });
    QVERIFY(!loaded);
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.contains("no copy"), qPrintable(seen[0].text));
  }

  // The daily copy waits until the window is up, and when its check finds the database damaged
  // the newest good copy is offered; Yes restores it into the editor.
  void damageFoundByTheDailyCopyIsOffered() {
    PELMORA_FILE_ONLY("a damaged file is a file's matter");
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}});
    const backup::Copy good = copyNow(app);
    QFile::rename(good.path, QString(good.path).replace(good.made.toString("yyyy-MM-dd"),
                                                        good.made.addDays(-1).toString("yyyy-MM-dd")));
    app.addRecords({{QString(300, 'z')}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    fixture::damagePage(app.databasePath(), "zzzzzzzz", true);
    recovery::DailyCopies copies(f);
    QVERIFY(copies.daily());
    QVERIFY(!copies.daily()->copying());  // nothing before its first look
    QSignalSpy damage(copies.daily(), &backup::Daily::damageFound);
    QList<MessageBoxSeen> seen = answeringBoxesWith({"Yes", "OK"}, [&] {
      copies.daily()->look();
      QVERIFY(QTest::qWaitFor([&] { return !damage.isEmpty() && !QApplication::activeModalWidget(); }, 30000));
    });
    QCOMPARE(seen.size(), 2);
    QVERIFY2(seen[0].text.contains("damaged") && seen[0].text.contains("2 records"), qPrintable(seen[0].text));
    QCOMPARE(keptFiles(app, "damaged").size(), 1);
    QCOMPARE(counter(f), QString("Record 1 of 2"));
  }

  // A copy that cannot be written is told once, in a message that stops nothing: the editor
  // saves, and a field delete that cannot copy first goes on without a second message.
  void aCopyThatCannotBeWrittenIsToldOnce() {
    PELMORA_FILE_ONLY("a server's records are the server's to back up");
    FieldListFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Rome"}});
    QFile blocker(QDir(app.path()).filePath("backups"));  // a file where the folder would be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Form1* f = app.openEditor();
    QVERIFY(f);
    recovery::DailyCopies copies(f);
    QSignalSpy failed(copies.daily(), &backup::Daily::failed);
    copies.daily()->look();
    QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 30000));
    QCOMPARE(copyFailedMessages(), 1);
    QVERIFY(!QApplication::activeModalWidget());
    f->Check1[Form1::cmdCreateRecord]->press();
    QTest::keyClicks(f->Text1[0], "Bob");
    f->Check1[Form1::cmdSaveRecord]->press();
    QCOMPARE(app.records().size(), 2);

    Form6* list = app.open();
    list->ListView1->selectRow(1);
    answeringBoxesWith({"Yes"}, [&] { list->Check3->press(); });
    QCOMPARE(designer_test::columns(app), QStringList({"ID", "Name"}));
    QCOMPARE(copyFailedMessages(), 1);
  }

  // A field no record holds a value in (the question's count found none) goes without a copy
  // first; one holding only empty texts holds values all the same, and is copied first.
  void fieldDeleteCopiesOnlyAFieldThatHoldsValues_data() {
    QTest::addColumn<QString>("city");
    QTest::addColumn<int>("copies");
    QTest::newRow("every value Null") << QString() << 0;
    QTest::newRow("empty texts") << QString("") << 1;
  }
  void fieldDeleteCopiesOnlyAFieldThatHoldsValues() {
    PELMORA_FILE_ONLY("a server's records are the server's to back up");
    QFETCH(QString, city);
    QFETCH(int, copies);
    FieldListFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", city}, {"Bob", city}});
    Form6* list = app.open();
    list->ListView1->selectRow(1);
    answeringBoxesWith({"Yes"}, [&] { list->Check3->press(); });
    QCOMPARE(designer_test::columns(app), QStringList({"ID", "Name"}));
    QCOMPARE(backup::copiesOf(app.databasePath()).size(), copies);
  }

  // Deleting a field with values makes a copy first, which holds the field and its values.
  void fieldDeleteCopiesFirst() {
    PELMORA_FILE_ONLY("a server's records are the server's to back up");
    FieldListFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"Ann", "Rome"}, {"Bob", "Oslo"}});
    Form6* list = app.open();
    list->ListView1->selectRow(1);
    const QList<MessageBoxSeen> seen = answeringBoxesWith({"Yes"}, [&] { list->Check3->press(); });
    QCOMPARE(seen.size(), 1);  // the question; no message about a copy
    QCOMPARE(designer_test::columns(app), QStringList({"ID", "Name"}));
    const QList<backup::Copy> copies = backup::copiesOf(app.databasePath());
    QCOMPARE(copies.size(), 1);
    QCOMPARE(raw_sqlite::value(copies.front().path, "select group_concat(City) from CustomTable"),
             QString("Rome,Oslo"));
  }
};

QTEST_MAIN(TestRecoveryBackups)
#include "tst_recovery_backups.moc"
