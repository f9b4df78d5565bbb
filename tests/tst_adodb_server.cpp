// The server engine's own cost per call: what a move asks of the server, on a table large enough
// for the server's planner to weigh its plans. On a file every case skips.
#include "tst_adodb_fixture.h"

#include <QtTest>

using namespace adodb;

class TestAdodbServer : public QObject {
  Q_OBJECT

 private:
  // Enough records that the planner, not knowing which keys a range names, takes a range of keys
  // for hundreds of records and would plan each read anew for the one it reads.
  static constexpr int kRecords = 50000;

  struct Records {
    fixture::Database db;
    Connection connection = db.openWithTables();
    Records() {
      fixture::addNumberedPeople(connection, kRecords);
      fixture::engineExecute(connection, QStringLiteral("ANALYZE \"customtable\""));
    }
  };

  // The plans the server made for this connection's prepared statements: custom ones (planned
  // for the values of one run) and generic ones (planned once, kept).
  static std::pair<qint64, qint64> plans(const Connection& connection) {
    const QString counts = fixture::engineValue(connection, QStringLiteral(
        "SELECT coalesce(sum(custom_plans), 0) || ' ' || coalesce(sum(generic_plans), 0) FROM pg_prepared_statements"))
                               .toString();
    return {counts.section(QLatin1Char(' '), 0, 0).toLongLong(), counts.section(QLatin1Char(' '), 1, 1).toLongLong()};
  }

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // A read by key run again and again (each move) is planned once on the server, not at each run:
  // planning it took the server eight times as long as running it.
  void movesAreNotPlannedAgain_data() {
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("moves");
    QTest::newRow("keyset, a record a move") << int(adOpenKeyset) << 40;
    QTest::newRow("static, a block of records a read") << int(adOpenStatic) << 1000;
  }

  void movesAreNotPlannedAgain() {
    PELMORA_SERVER_ONLY("the server's planner");
    QFETCH(int, cursor);
    QFETCH(int, moves);
    Records records;
    Recordset rs;
    rs.Open(QStringLiteral("select * from CustomTable"), records.connection, CursorTypeEnum(cursor),
            cursor == adOpenKeyset ? adLockOptimistic : adLockReadOnly);
    for (int i = 0; i < moves; ++i) {
      QCOMPARE(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("n%1").arg(i + 1));
      rs.MoveNext();
    }
    const auto [custom, generic] = plans(records.connection);
    QVERIFY2(generic > 0, "the moves' read was not kept prepared on the server");
    QCOMPARE(custom, 0);
  }
};

QTEST_GUILESS_MAIN(TestAdodbServer)
#include "tst_adodb_server.moc"
