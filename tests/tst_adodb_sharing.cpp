// A database shared: transactions of several connections and programs, locks held by others,
// a connection the server ends, time limits, progress and cancel, rollback, the transaction guard.
#include "connection_fixture.h"

#include "platform/adodb/adodb_p.h"
#include "platform/adodb/catalog.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <optional>

using namespace adodb;
using fixture::errorNumber;
using fixture::errorOf;
using namespace connection_test;

class TestAdodbSharing : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // "database is locked" after the busy wait says who holds the file and which file it is.
  void aFileLockedByAnotherProgramIsNamed_data() {
    QTest::addColumn<QString>("call");
    QTest::newRow("execute") << "execute";
    QTest::newRow("snapshot") << "snapshot";
    QTest::newRow("keyset") << "keyset";
    QTest::newRow("schema") << "schema";
    QTest::newRow("transaction") << "transaction";
    QTest::newRow("add column") << "add";
    QTest::newRow("drop column") << "drop";
  }

  void aFileLockedByAnotherProgramIsNamed() {
    PELMORA_FILE_ONLY("another program's lock on the file is a file's matter");
    QFETCH(QString, call);
    const fixture::BusyTimeout timeout(20);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::WriteLock lock(db);
    Recordset rs;
    const auto error = errorOf([&] {
      if (call == "execute") connection.Execute("insert into CustomTable ([Name]) values ('x')");
      if (call == "snapshot") rs.Open("select * from CustomTable where ID > 0", connection, adOpenStatic, adLockReadOnly);
      if (call == "keyset") rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
      if (call == "schema") connection.OpenSchema(adSchemaColumns);
      if (call == "transaction") connection.BeginTrans();
      if (call == "add") connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
      if (call == "drop") connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [City]");
    });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().startsWith(QStringLiteral("Another program is using the database file '%1'").arg(db.path())),
             qPrintable(error->Description()));
    QCOMPARE(rs.State(), adStateClosed);
    lock.release();
    QCOMPARE(customColumns(connection), 3);  // nothing changed, nothing left pending
    connection.Execute("insert into CustomTable ([Name]) values ('x')");
    QCOMPARE(records(connection), 1L);
  }

  // Two field designers: the second one's transaction waits for the first and, past the busy
  // timeout, says another is at work; once the first is done it begins.
  void transactionsOfTwoConnectionsNeverInterleave() {
    const fixture::BusyTimeout timeout(100);
    fixture::Database db;
    Connection first = db.openWithTables();
    Connection second = db.open();
    first.BeginTrans();
    first.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    const auto error = errorOf([&] { second.BeginTrans(); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    static const QRegularExpression inUse("another (program|user)|already in use",
                                          QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(inUse.match(error->Description()).hasMatch(), qPrintable(error->Description()));
    QCOMPARE(errorNumber([&] { second.CommitTrans(); }), errors::Unspecified);  // none began
    first.CommitTrans();
    second.BeginTrans();
    second.Execute("ALTER TABLE `CustomTable` DROP COLUMN [Phone]");
    second.CommitTrans();
    QCOMPARE(customColumns(first), 3);
  }

  // The catalogue's captions compare without regard to case, as its table declares.
  void aNocaseColumnComparesWithoutCase() {
    fixture::Database db;
    Connection connection = db.open();
    connection.Execute("CREATE TABLE FieldControl (fieldname TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                       "FieldType TEXT NOT NULL DEFAULT '', FieldLength TEXT NOT NULL DEFAULT '', "
                       "FieldValues TEXT NOT NULL DEFAULT '')");
    connection.Execute("insert into FieldControl values ('Notes','Multiline Textfield','8','')");
    QCOMPARE(firstValue(connection, "select count(*) from FieldControl where fieldname='notes'"), QVariant(1LL));
    QCOMPARE(firstValue(connection, "select fieldname from FieldControl where fieldname like 'NOT%'"), QVariant("Notes"));
    QCOMPARE(connection.Execute("update FieldControl set FieldLength='4' where fieldname='NOTES'"), 1L);
    QCOMPARE(connection.Execute("delete from FieldControl where fieldname='nOtEs'"), 1L);
  }

  // The first statement that names a case-insensitive column makes what the server needs for it.
  // Made inside a transaction that is then rolled back, that is gone again: the next statement
  // that names such a column makes it once more.
  void aNocaseColumnAfterOneRolledBack() {
    fixture::Database db;
    Connection connection = db.open();
    connection.BeginTrans();
    connection.Execute("CREATE TABLE Dropped (a TEXT COLLATE NOCASE)");
    connection.RollbackTrans();
    const auto error = errorOf([&] {
      connection.Execute("CREATE TABLE FieldControl (fieldname TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                         "FieldType TEXT NOT NULL DEFAULT '', FieldLength TEXT NOT NULL DEFAULT '', "
                         "FieldValues TEXT NOT NULL DEFAULT '')");
    });
    QVERIFY2(!error, qPrintable(error ? error->Description() : QString()));
    connection.Execute("insert into FieldControl values ('Notes','Multiline Textfield','8','')");
    QCOMPARE(firstValue(connection, "select count(*) from FieldControl where fieldname='notes'"), QVariant(1LL));
  }

  // The server's own matters: a connection the server ended, a row another user keeps locked,
  // the server's time limit, a transaction the server rolled back.

  // A connection ended by the server fails the call that meets it, changing nothing; the next
  // call connects again, and a keyset goes on from its record.
  void aConnectionEndedByTheServer_data() {
    QTest::addColumn<bool>("whileWorking");
    QTest::newRow("between calls") << false;
    QTest::newRow("during a statement") << true;
  }

  void aConnectionEndedByTheServer() {
    PELMORA_SERVER_ONLY("a file has no connection to lose");
    QFETCH(bool, whileWorking);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addNumberedPeople(connection, 1000);
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    rs.setAbsolutePosition(500);
    const QString pid = fixture::engineValue(connection, "select pg_backend_pid()").toString();
    auto end = [&] {
      test_server::run(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
      QTRY_COMPARE(test_server::value(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)),
                   QString("0"));
    };
    std::optional<Error> error;
    if (whileWorking) {
      const fixture::ProgressInterval interval(0);
      bool ended = false;
      connection.setProgress([&] {
        if (!ended) end();
        ended = true;
        return true;
      });
      error = errorOf([&] {
        connection.Execute("INSERT INTO CustomTable ([Name]) SELECT 'more' FROM CustomTable a, CustomTable b, "
                           "CustomTable c");
      });
      connection.setProgress({});
    } else {
      end();
      error = errorOf([&] { connection.Execute("update CustomTable set [City] = 'x'"); });
    }
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().startsWith(QStringLiteral("The database server %1 cannot be reached (").arg(db.shownName())),
             qPrintable(error->Description()));
    QCOMPARE(records(connection), 1000L);  // nothing half done; the connection is back
    QCOMPARE(firstValue(connection, "select count(*) from CustomTable where [City] = 'x'"), QVariant(0LL));
    rs.MoveNext();
    QCOMPARE(rs.AbsolutePosition(), 501L);
    QCOMPARE(rs.Fields("Name").Value(), QVariant("n501"));
  }

  // A row another user keeps locked: the write waits no longer than the busy timeout, says who
  // is in the way, and keeps what was typed; it goes through once the other is done.
  void aRowLockedByAnotherUser() {
    PELMORA_SERVER_ONLY("a file is locked whole, see aFileLockedByAnotherProgramIsNamed");
    const fixture::BusyTimeout timeout(100);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addPeople(connection, {{"Smith", "Paris"}, {"Jones", "Oslo"}});
    Connection other = db.open();
    other.BeginTrans();
    other.Execute("update CustomTable set [City] = 'Held' where ID = 1");
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    rs.Fields("City").setValue("Mine");
    const auto error = errorOf([&] { rs.Update(); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QCOMPARE(error->Description().left(error->Description().indexOf(" (")),
             QStringLiteral("Another user is changing the same records on the database server %1").arg(db.shownName()));
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Mine"));
    // Reading is never held up.
    QCOMPARE(firstValue(connection, "select [City] from CustomTable where ID = 1"), QVariant("Paris"));
    other.RollbackTrans();
    rs.Update();
    QCOMPARE(rs.Fields("City").Value(), QVariant("Mine"));
    QCOMPARE(rs.EditMode(), adEditNone);
  }

  void aStatementPastTheServersTimeLimit() {
    PELMORA_SERVER_ONLY("a file's statements are not limited in time");
    fixture::Database db;
    {
      // Made before the limit, which a busy machine could otherwise meet while setting up.
      Connection filler = db.openWithTables();
      fixture::appendRows(filler, "FieldControl", {"fieldname"}, 2000, [](int i) { return QStringList{QString::number(i)}; });
    }
    const fixture::StatementTimeout limit(200);
    Connection connection = db.open();
    Recordset rs;
    const auto error = errorOf([&] {
      rs.Open("select count(*) from FieldControl a, FieldControl b, FieldControl c", connection, adOpenStatic,
              adLockReadOnly);
    });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().startsWith(QStringLiteral("The database server %1 stopped the statement").arg(db.shownName())),
             qPrintable(error->Description()));
    QCOMPARE(rs.State(), adStateClosed);
    QCOMPARE(records(connection), 0L);
  }

  // The server rolls back a transaction in which a statement failed: committing it fails too,
  // rather than seeming to succeed.
  void aTransactionWithAFailedStatementDoesNotCommit() {
    PELMORA_SERVER_ONLY("the file engine keeps a transaction after a failed statement");
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.BeginTrans();
    connection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
    QCOMPARE(errorNumber([&] { connection.Execute("ALTER TABLE `Nowhere` ADD COLUMN [Phone] MEMO"); }), errors::NoTable);
    const auto error = errorOf([&] { connection.CommitTrans(); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().contains("rolled it back"), qPrintable(error->Description()));
    QCOMPARE(catalogue(connection), QStringList());
    QCOMPARE(errorNumber([&] { connection.RollbackTrans(); }), errors::Unspecified);  // none is left
  }

  // A column added and its definition inserted: both or neither.
  void rollbackUndoesColumnAndDefinition() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    QCOMPARE(connection.BeginTrans(), 1L);
    connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    connection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
    QCOMPARE(customColumns(connection), 4);
    connection.RollbackTrans();
    QCOMPARE(customColumns(connection), 3);
    QCOMPARE(catalogue(connection), QStringList());
    Connection other = db.open();
    QCOMPARE(customColumns(other), 3);

    connection.BeginTrans();
    connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    connection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
    connection.CommitTrans();
    QCOMPARE(customColumns(other), 4);
    QCOMPARE(catalogue(other), QStringList{"Phone"});
  }

  // A statement watched by a progress function that says stop: it is cancelled and, like any
  // failure, changes nothing; the connection goes on working.
  void progressCancelsALongStatement_data() {
    QTest::addColumn<QString>("call");
    QTest::newRow("insert") << "insert";
    QTest::newRow("drop column") << "drop";
    QTest::newRow("drop column in a transaction") << "drop in a transaction";
    QTest::newRow("query") << "query";
  }

  void progressCancelsALongStatement() {
    QFETCH(QString, call);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addNumberedPeople(connection, 20000);
    connection.Execute("create table Numbers (n INTEGER)");
    fixture::appendRows(connection, "Numbers", {"n"}, 20000, [](int i) { return QStringList{QString::number(i)}; });
    const fixture::ProgressInterval interval(0);  // whenever the engine looks
    int ticks = 0;
    connection.setProgress([&] {
      ++ticks;
      return false;
    });
    Recordset rs;
    std::optional<Transaction> transaction;
    const auto error = errorOf([&] {
      if (call == "insert")
        connection.Execute("INSERT INTO CustomTable ([Name]) SELECT 'more' FROM CustomTable a, CustomTable b");
      if (call == "drop") connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [City]");
      if (call == "drop in a transaction") {
        transaction.emplace(connection);
        connection.Execute("insert into FieldControl values ('Name', 'Textfield', '8', '')");
        connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [City]");
      }
      if (call == "query")
        rs.Open("SELECT count(*) FROM Numbers a, Numbers b", connection, adOpenStatic, adLockReadOnly);
    });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::OperationCancelled);
    QCOMPARE(error->Description(), QString("The operation was cancelled."));
    QCOMPARE(ticks, 1);
    transaction.reset();  // what a failure does: roll back (the engine may have done so already)
    connection.setProgress({});
    QCOMPARE(rs.State(), adStateClosed);
    QCOMPARE(records(connection), 20000L);
    QCOMPARE(columnsOf(connection, "CustomTable"), QStringList({"ID", "Name", "City"}));
    QCOMPARE(catalogue(connection), QStringList());
    Connection other = db.open();
    QCOMPARE(customColumns(other), 3);
    connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [City]");
    QCOMPARE(customColumns(other), 2);
  }

  // While a statement runs the progress function is called, and the connection refuses what it
  // would ask of it; a function that throws cancels; an empty one watches nothing.
  void progressWatchesWithoutChanging() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addNumberedPeople(connection, 20000);
    const fixture::ProgressInterval interval(0);
    int ticks = 0;
    std::optional<Error> refused;
    connection.setProgress([&] {
      ++ticks;
      if (!refused) refused = errorOf([&] { connection.Execute("update CustomTable set [Name] = 'x'"); });
      if (!refused) refused = Error(0, "ran");
      return true;
    });
    connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [City]");
    QVERIFY(ticks > 0);
    QVERIFY(refused);
    QCOMPARE(refused->Number(), errors::StillExecuting);
    QCOMPARE(columnsOf(connection, "CustomTable"), QStringList({"ID", "Name"}));
    Recordset rs;
    rs.Open("select [Name] from CustomTable where ID = 7", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.Fields(0).Value(), QVariant("n7"));

    connection.setProgress([]() -> bool { throw std::runtime_error("out of the tick"); });
    QCOMPARE(errorNumber([&] { connection.Execute("update CustomTable set [Name] = 'x'"); }),
             errors::OperationCancelled);
    // Every answer of a server takes longer than an interval of 0, so the function would cancel it.
    if (fixture::onServer()) connection.setProgress({});
    QCOMPARE(records(connection), 20000L);

    connection.setProgress({});
    connection.Execute("update CustomTable set [Name] = 'x'");
    Recordset changed;
    changed.Open("select count(*) from CustomTable where [Name] = 'x'", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(changed.Fields(0).Value(), QVariant(20000LL));
  }

  void transactionGuard() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    {
      Transaction transaction(connection);
      connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    }
    QCOMPARE(customColumns(connection), 3);
    {
      Transaction transaction(connection);
      connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
      transaction.commit();
    }
    QCOMPARE(customColumns(connection), 4);
    {
      Transaction transaction(connection);
      connection.Close();  // the guard must not throw from its destructor
    }
    QCOMPARE(connection.State(), adStateClosed);
  }

  void transactionMisuseRaises() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    QCOMPARE(errorNumber([&] { connection.CommitTrans(); }), errors::Unspecified);
    QCOMPARE(errorNumber([&] { connection.RollbackTrans(); }), errors::Unspecified);
    connection.BeginTrans();
    QCOMPARE(errorNumber([&] { connection.BeginTrans(); }), errors::Unspecified);
    connection.CommitTrans();
  }

  // The record editor keeps its keyset open while the field editor changes the table through
  // another connection: no lock may stand in the way, and no wrong column may come back.
  void threeConnectionsOnOneFile() {
    const fixture::BusyTimeout timeout(0);  // a write that has to wait fails at once
    fixture::Database db;
    Connection editorConnection = db.openWithTables();
    fixture::addPeople(editorConnection, {{"Smith", "Paris"}, {"Jones", "Oslo"}});
    Connection listConnection = db.open();
    Connection dialogConnection = db.open();

    Recordset editor;
    editor.setCursorLocation(adUseClient);
    editor.Open("select * from CustomTable", editorConnection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(editor.Fields(1).Value(), QVariant("Smith"));
    Recordset list;
    list.Open("select * from FieldControl", listConnection, adOpenStatic, adLockReadOnly);

    {
      Transaction transaction(dialogConnection);
      dialogConnection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
      dialogConnection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
      transaction.commit();
    }
    QCOMPARE(editor.FieldCount(), 3);
    editor.MoveNext();
    QCOMPARE(editor.Fields(1).Value(), QVariant("Jones"));
    QCOMPARE(editor.Fields(2).Value(), QVariant("Oslo"));
    editor.Fields(2).setValue("Bergen");
    editor.Update();
    QCOMPARE(catalogue(listConnection), QStringList{"Phone"});

    // Reopened, the editor sees Phone; then the column goes while it stands on a record.
    editor.Close();
    editor.Open("select * from CustomTable", editorConnection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(editor.FieldCount(), 4);
    dialogConnection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [Phone]");
    dialogConnection.Execute("delete from FieldControl where fieldname='Phone'");
    const auto error = errorOf([&] {
      editor.MoveNext();
      QCOMPARE(editor.Fields(1).Value(), QVariant("Jones"));  // never another column's data
      editor.Fields(3).Value();
    });
    QVERIFY(error);
    editor.Close();
    editor.Open("select * from CustomTable", editorConnection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(editor.FieldCount(), 3);
    editor.MoveLast();
    QCOMPARE(editor.Fields(2).Value(), QVariant("Bergen"));
  }

  void closingTheConnectionUnderOpenRecordsets() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addPeople(connection, {{"Smith", "Paris"}, {"Jones", "Oslo"}});
    Recordset keyset;
    keyset.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    Recordset snapshot;
    snapshot.Open("select [Name] from CustomTable order by [Name]", connection, adOpenStatic, adLockReadOnly);
    Connection copy = connection;
    copy.Close();
    QCOMPARE(connection.State(), adStateClosed);
    QCOMPARE(keyset.State(), adStateClosed);
    QCOMPARE(errorNumber([&] { keyset.MoveNext(); }), errors::ObjectClosed);
    QCOMPARE(errorNumber([&] { keyset.Fields(1).Value(); }), errors::ObjectClosed);
    keyset.Close();
    QCOMPARE(snapshot.State(), adStateOpen);
    snapshot.MoveNext();
    QCOMPARE(snapshot.Fields(0).Value(), QVariant("Smith"));
  }

  void aRecordsetKeepsItsConnection() {
    fixture::Database db;
    db.openWithTables().Execute("insert into FieldControl values ('Name','Textfield','8','')");
    Recordset rs;
    {
      Connection connection = db.open();
      rs.Open("select * from FieldControl", connection, adOpenStatic, adLockReadOnly);
    }
    QCOMPARE(rs.State(), adStateOpen);
    QCOMPARE(rs.Fields(0).Value(), QVariant("Name"));
  }
};

QTEST_GUILESS_MAIN(TestAdodbSharing)
#include "tst_adodb_sharing.moc"
