// The database server on real networks: a network that stalls, a database made read-only, a
// standby, a login refused. Every case is the server's alone: on a file they skip.
#include "stalling_proxy.h"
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
    const fixture::StatementTimeout limit(cancel ? 60000 : 300);
    fixture::Database db;
    Connection setup = db.openWithTables();
    fixture::addPeople(setup, {{"Smith", "Paris"}, {"Jones", "Oslo"}});
    test_server::StallingProxy proxy(test_server::serverHost(), test_server::serverPort());
    Connection connection;
    connection.Open(fixture::connectionString(proxy.through(db.source())));
    QCOMPARE(records(connection), 2L);
    if (call == "commit") {
      connection.BeginTrans();
      connection.Execute("update CustomTable set [City] = 'x'");
    }
    if (call == "reconnect") {  // the connection is lost, and the network with it
      const QString pid = firstValue(connection, "select pg_backend_pid()").toString();
      test_server::run(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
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
    QCOMPARE(records(connection), 2L);
    // What was sent before the stall reaches the server now: the write was in a transaction of
    // its own, never committed.
    if (call != "commit")
      QCOMPARE(firstValue(connection, "select count(*) from CustomTable where [City] = 'x'"), QVariant(0LL));
    connection.Execute("update CustomTable set [City] = 'y' where ID = 1");
    QCOMPARE(firstValue(setup, "select [City] from CustomTable where ID = 1"), QVariant("y"));
  }

  // A progress function of the call's own (a field delete's) is asked as before: its Cancel gives
  // control back within a second on a stalled network too.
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
    const auto error = errorOf([&] { connection.Execute("ALTER TABLE CustomTable DROP COLUMN [City]"); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::OperationCancelled);
    QVERIFY2(pressed.elapsed() < 1000, qPrintable(QString::number(pressed.elapsed())));
    connection.setProgress({});
    proxy.resume();
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.FieldCount(), 3);
  }
};

QTEST_GUILESS_MAIN(TestAdodbNetwork)
#include "tst_adodb_network.moc"
