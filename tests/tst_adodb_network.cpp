// The database server on real networks: a network that stalls, a database made read-only, a
// standby, a login refused. Every case is the server's alone: on a file they skip.
#include "stalling_proxy.h"
#include "test_cluster.h"
#include "tst_adodb_fixture.h"

#include <QElapsedTimer>
#include <QtTest>

#include <optional>

using namespace adodb;
using fixture::errorNumber;
using fixture::errorOf;

class TestAdodbNetwork : public QObject {
  Q_OBJECT

 private:
  static QVariant firstValue(Connection& connection, const QString& sql) {
    Recordset rs;
    rs.Open(sql, connection, adOpenStatic, adLockReadOnly);
    return rs.Fields(0).Value();
  }

  static long records(Connection& connection) {
    return long(firstValue(connection, QStringLiteral("select count(*) from CustomTable")).toLongLong());
  }

  // What the application's wait dialog does, as a test plays it: the user presses Cancel at the
  // dialog's first look (pressed starts then), or never.
  struct WaitDialog {
    explicit WaitDialog(bool cancel) {
      Connection::setServerWait([this, cancel](const QString& server) {
        shownFor = server;
        return std::function<bool()>([this, cancel] {
          if (!pressed.isValid()) pressed.start();
          return !cancel;
        });
      });
    }
    ~WaitDialog() { Connection::setServerWait({}); }
    QElapsedTimer pressed;
    QString shownFor;
  };

 private slots:
  void initTestCase() {
    PELMORA_NEED_STORE();
    if (!fixture::onServer()) QSKIP("On a file: the network is the server's matter");
  }

  // A network that stalls under a call (the proxy stops forwarding and closes nothing): the
  // application's wait dialog comes, and Cancel gives control back within a second although the
  // cancel request cannot get through either; without Cancel the wait ends once the server's
  // time limit (and a margin) has passed. Either way nothing was changed, and once the network
  // is back the next call connects again and works.
  void aStalledNetworkNeverHangs_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("update, Cancel") << "update" << true;
    QTest::newRow("query, Cancel") << "query" << true;
    QTest::newRow("keyset, Cancel") << "keyset" << true;
    QTest::newRow("commit, Cancel") << "commit" << true;
    QTest::newRow("connect again, Cancel") << "reconnect" << true;
    QTest::newRow("update, no answer") << "update" << false;
  }

  void aStalledNetworkNeverHangs() {
    QFETCH(QString, call);
    QFETCH(bool, cancel);
    fixture::Database db;
    Connection setup = db.openWithTables();
    fixture::addPeople(setup, {{"Smith", "Paris"}, {"Jones", "Oslo"}});
    // Set after the set-up, which a busy machine could otherwise run past the limit.
    const fixture::StatementTimeout limit(cancel ? 60000 : 300);
    test_server::StallingProxy proxy(test_server::serverHost(), test_server::serverPort());
    Connection connection;
    connection.Open(fixture::connectionString(proxy.through(db.source())));
    QCOMPARE(records(connection), 2L);
    if (call == "commit") {
      connection.BeginTrans();
      connection.Execute("update CustomTable set [City] = 'x'");
    }
    if (call == "reconnect") {  // the connection is lost, and the network with it
      const QString pid = fixture::engineValue(connection, "select pg_backend_pid()").toString();
      test_server::run(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
      QElapsedTimer waited;  // until a call meets the loss (the server ends the session a moment later)
      for (waited.start(); errorNumber([&] { records(connection); }) == 0;) QVERIFY(waited.elapsed() < 10000);
    }
    proxy.stall();
    std::optional<Error> error;
    Recordset rs;
    QElapsedTimer took;
    took.start();
    {
      WaitDialog dialog(cancel);
      error = errorOf([&] {
        if (call == "update" || call == "reconnect") connection.Execute("update CustomTable set [City] = 'x'");
        if (call == "query") rs.Open("select * from CustomTable", connection, adOpenStatic, adLockReadOnly);
        if (call == "keyset") rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
        if (call == "commit") connection.CommitTrans();
      });
      QVERIFY(dialog.pressed.isValid());
      QCOMPARE(dialog.shownFor, db.shownName().replace(QStringLiteral("localhost:%1").arg(test_server::serverPort()),
                                                       QStringLiteral("127.0.0.1:%1").arg(proxy.port())));
      if (cancel) QVERIFY2(dialog.pressed.elapsed() < 1000, qPrintable(QString::number(dialog.pressed.elapsed())));
    }
    QVERIFY(error);
    if (call == "commit") {
      // The commit was sent: whether the server got it cannot be known, and that is said.
      QCOMPARE(error->Number(), errors::Unspecified);
      QVERIFY2(error->Description().contains("did not confirm the change"), qPrintable(error->Description()));
    } else if (cancel) {
      QCOMPARE(error->Number(), errors::OperationCancelled);
    } else {
      QCOMPARE(error->Number(), errors::Unspecified);
      QVERIFY2(error->Description().contains("cannot be reached (no answer for 5 seconds)"),
               qPrintable(error->Description()));
      QVERIFY2(took.elapsed() < 8000, qPrintable(QString::number(took.elapsed())));
    }
    proxy.resume();
    // The rest of the same action fails at once; the next action (after the event loop) connects.
    QCOMPARE(errorNumber([&] { records(connection); }), errors::Unspecified);
    QCoreApplication::processEvents();
    QCOMPARE(records(connection), 2L);
    // What was sent before the stall reaches the server now: the write was in a transaction of
    // its own, never committed.
    if (call != "commit")
      QCOMPARE(firstValue(connection, "select count(*) from CustomTable where [City] = 'x'"), QVariant(0LL));
    connection.Execute("update CustomTable set [City] = 'y' where ID = 1");
    QCOMPARE(firstValue(setup, "select [City] from CustomTable where ID = 1"), QVariant("y"));
  }

  // A progress function of the call's own (a field delete's) is asked about the call's work, the
  // application's wait dialog about the layer's own statements around it: either Cancel gives
  // control back within a second on a stalled network.
  void aStalledStatementWatchedByItsOwnProgress() {
    fixture::Database db;
    Connection setup = db.openWithTables();
    test_server::StallingProxy proxy(test_server::serverHost(), test_server::serverPort());
    Connection connection;
    connection.Open(fixture::connectionString(proxy.through(db.source())));
    proxy.stall();
    QElapsedTimer pressed;
    connection.setProgress([&] {
      if (!pressed.isValid()) pressed.start();
      return false;
    });
    std::optional<WaitDialog> dialog(std::in_place, true);
    const auto error = errorOf([&] { connection.Execute("ALTER TABLE CustomTable DROP COLUMN [City]"); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::OperationCancelled);
    const QElapsedTimer& first = pressed.isValid() ? pressed : dialog->pressed;
    QVERIFY(first.isValid());
    QVERIFY2(first.elapsed() < 1000, qPrintable(QString::number(first.elapsed())));
    dialog.reset();
    connection.setProgress({});
    proxy.resume();
    QCoreApplication::processEvents();
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.FieldCount(), 3);
  }
  // A database its administrator made read-only: opened read-only and said so; reading works
  // (a query, a keyset, the schema), every write is refused with a clear message, nothing is
  // changed. The session never turns the setting off.
  void aReadOnlyDatabaseIsNotWritten() {
    fixture::Database db;
    {
      Connection setup = db.openWithTables();
      fixture::addPeople(setup, {{"Smith", "Paris"}});
      setup.Execute("create table Notes (Line TEXT COLLATE NOCASE)");  // a collation of the layer's own
    }
    const QString name = QUrl(db.source()).path().mid(1);
    test_server::run(QStringLiteral("ALTER DATABASE \"%1\" SET default_transaction_read_only = on").arg(name));
    Connection connection = db.open();
    QVERIFY2(connection.ReadOnlyReason().contains("read-only"), qPrintable(connection.ReadOnlyReason()));
    QCOMPARE(records(connection), 1L);
    QCOMPARE(firstValue(connection, "select count(*) from Notes where Line = 'x'"), QVariant(0LL));
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(rs.Fields("Name").Value(), QVariant("Smith"));
    rs.Fields("City").setValue("Rome");
    auto refused = [&](const std::function<void()>& write) {
      const auto error = errorOf(write);
      QVERIFY(error);
      QCOMPARE(error->Number(), errors::Unspecified);
      QVERIFY2(error->Description().contains(QStringLiteral("%1 can only be read").arg(db.shownName())),
               qPrintable(error->Description()));
    };
    refused([&] { rs.Update(); });
    QCOMPARE(rs.Fields("City").Value(), QVariant("Rome"));  // what was typed stays
    rs.CancelUpdate();
    refused([&] { connection.Execute("update CustomTable set [City] = 'x'"); });
    refused([&] { connection.Execute("ALTER TABLE CustomTable ADD COLUMN [Phone] MEMO"); });
    refused([&] {
      Transaction transaction(connection);
      connection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
    });
    QCOMPARE(firstValue(connection, "select [City] from CustomTable"), QVariant("Paris"));
    // A database that can be written says nothing.
    test_server::run(QStringLiteral("ALTER DATABASE \"%1\" RESET default_transaction_read_only").arg(name));
    Connection writable = db.open();
    QCOMPARE(writable.ReadOnlyReason(), QString());
  }

  // A standby is opened read-only (it refuses LISTEN): browse and search work, writes are
  // refused. With both servers in a multi-host address and target_session_attrs=read-write the
  // primary is taken; when the primary stops and the standby is promoted, the next call connects
  // to it, and what was typed is saved there.
  void aStandbyAndAFailover() {
    QString missing;
    if (test_server::StandbyPair::programs(&missing).isEmpty()) {
      if (test_server::required()) QFAIL(qPrintable(missing));
      QSKIP(qPrintable(missing));
    }
    test_server::StandbyPair pair(QStringLiteral("records"));
    {
      Connection setup;
      setup.Open(fixture::connectionString(pair.primaryAddress()));
      setup.Execute("create table FieldControl (fieldname TEXT, FieldType TEXT, FieldLength TEXT, FieldValues TEXT)");
      setup.Execute("create table CustomTable (ID INTEGER PRIMARY KEY AUTOINCREMENT, [Name] MEMO, [City] MEMO)");
      fixture::addPeople(setup, {{"Smith", "Paris"}, {"Jones", "Oslo"}});
    }
    pair.waitForStandby();

    Connection standby;
    standby.Open(fixture::connectionString(pair.standbyAddress()));
    QVERIFY2(standby.ReadOnlyReason().contains("standby"), qPrintable(standby.ReadOnlyReason()));
    QCOMPARE(records(standby), 2L);
    QCOMPARE(firstValue(standby, "select [Name] from CustomTable where [City] like 'os%'"), QVariant("Jones"));
    const auto refused = errorOf([&] { standby.Execute("update CustomTable set [City] = 'x'"); });
    QVERIFY(refused);
    QVERIFY2(refused->Description().contains("can only be read"), qPrintable(refused->Description()));

    Connection connection;
    connection.Open(fixture::connectionString(pair.bothAddress()));
    QCOMPARE(connection.ReadOnlyReason(), QString());
    QVERIFY2(connection.ConnectedTo().contains(pair.primaryAddress().section(u'@', 1).section(u'/', 0, 0)),
             qPrintable(connection.ConnectedTo()));
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    rs.Fields("City").setValue("Typed");
    pair.stopPrimary();
    const auto lost = errorOf([&] { rs.Update(); });
    QVERIFY(lost);
    QVERIFY2(lost->Description().contains("cannot be reached"), qPrintable(lost->Description()));
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Typed"));
    pair.promoteStandby();
    QCoreApplication::processEvents();  // the next action
    rs.Update();
    QCOMPARE(pair.valueOnStandby("select \"city\" from \"customtable\" where \"id\" = 1"), QString("Typed"));
    QVERIFY2(connection.ConnectedTo().contains(pair.standbyAddress().section(u'@', 1).section(u'/', 0, 0)),
             qPrintable(connection.ConnectedTo()));
    QCOMPARE(connection.ReadOnlyReason(), QString());
  }

  // A login refused and a database missing are not a server out of reach: each is said as it is,
  // naming the user or the database, never a password.
  void aRefusedLoginAndAMissingDatabaseAreSaid() {
    fixture::Database db;
    test_server::run(QStringLiteral("DROP ROLE IF EXISTS pelmora_clerk"));
    test_server::run(QStringLiteral("CREATE ROLE pelmora_clerk LOGIN PASSWORD 'Right0ne'"));
    const QByteArray saved = qgetenv("PGPASSWORD");
    qputenv("PGPASSWORD", "Wr0ngOne");
    QUrl clerk(db.source());
    clerk.setUserName(QStringLiteral("pelmora_clerk"));
    clerk.setHost(QStringLiteral("127.0.0.1"));  // a password is asked over TCP
    Connection connection;
    const auto refused = errorOf([&] { connection.Open(fixture::connectionString(clerk.toString())); });
    qputenv("PGPASSWORD", saved);
    test_server::run(QStringLiteral("DROP ROLE pelmora_clerk"));
    QVERIFY(refused);
    QVERIFY2(refused->Description().contains("refused the login for user pelmora_clerk"),
             qPrintable(refused->Description()));
    QVERIFY(!refused->Description().contains("Wr0ngOne"));

    QUrl missing(db.source());
    missing.setPath(QStringLiteral("/pelmora_nowhere"));
    const auto gone = errorOf([&] { connection.Open(fixture::connectionString(missing.toString())); });
    QVERIFY(gone);
    QVERIFY2(gone->Description().startsWith("The database pelmora_nowhere does not exist on the database server "),
             qPrintable(gone->Description()));
  }
  // Two users adding the same field at once: the second is told so in words, not the server's.
  void theSameFieldAddedByTwoUsers() {
    fixture::Database db;
    Connection first = db.openWithTables();
    Connection second = db.open();
    first.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    const auto error = errorOf([&] { second.Execute("ALTER TABLE `CustomTable` ADD COLUMN [PHONE] MEMO"); });
    QVERIFY(error);
    QVERIFY2(error->Description().startsWith("The field \"PHONE\" already exists on the database server") &&
                 error->Description().contains("another user may have added it"),
             qPrintable(error->Description()));
  }
};

QTEST_GUILESS_MAIN(TestAdodbNetwork)
#include "tst_adodb_network.moc"
