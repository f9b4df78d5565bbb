// The statement model on both stores: what is outside it is refused on each, texts order by
// their bytes on each, and the server's silent cases speak.
#include "tst_adodb_fixture.h"

#include <QtTest>

using namespace adodb;

class TestAdodbModel : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // Each construct that one engine reads and the other does not, and what is no statement of
  // the model: refused before anything runs, naming what it met, on both stores alike.
  void outsideTheModelIsRefused_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("named");
    QTest::newRow("NULLS FIRST") << "select [Name] from CustomTable order by [Name] nulls first" << "nulls first";
    QTest::newRow("ON CONFLICT DO NOTHING")
        << "insert into CustomTable (ID, [Name]) values (1, 'a') on conflict do nothing" << "on conflict do";
    QTest::newRow("GLOB") << "select * from CustomTable where [Name] glob 'S*'" << "glob 'S*'";
    QTest::newRow("rowid") << "select rowid from CustomTable" << "rowid";
    QTest::newRow("oid in a condition") << "select [Name] from CustomTable where oid = 1" << "oid";
    QTest::newRow("LIMIT a,b") << "select [Name] from CustomTable limit 1, 2" << "limit 1,";
    QTest::newRow("LIMIT OFFSET") << "select [Name] from CustomTable limit 1 offset 2" << "limit 1 offset";
    QTest::newRow(":name parameter") << "select * from CustomTable where ID = :id" << ":id";
    QTest::newRow("@name parameter") << "select * from CustomTable where ID = @id" << "@id";
    QTest::newRow("$n parameter") << "select * from CustomTable where ID = $1" << "$1";
    QTest::newRow("FROM a, (SELECT ...)")
        << "select * from CustomTable, (select 1 as x) where ID = x" << "(select 1";
    QTest::newRow("ifnull after ON")
        << "select * from CustomTable c join FieldControl f on ifnull(c.[Name], '') = f.fieldname" << "join";
    QTest::newRow("ifnull") << "select ifnull([Name], '') from CustomTable" << "ifnull(";
    QTest::newRow("typeof") << "select typeof([Name]) from CustomTable" << "typeof(";
    QTest::newRow("iif") << "select iif([Name] = 'a', 1, 0) from CustomTable" << "iif(";
    QTest::newRow("LIKE ... COLLATE NOCASE")
        << "select * from CustomTable where [Name] like 'S%' collate nocase" << "collate nocase";
    QTest::newRow("nested comments") << "select 1 /* a /* b */ c */" << "comment inside a comment";
    QTest::newRow("a comment left open") << "select 1 /* open" << "comment left open";
    QTest::newRow("PRAGMA") << "PRAGMA page_count" << "pragma page_count";
    QTest::newRow("WITH") << "with n(i) as (select 1) select i from n" << "with n(";
    QTest::newRow("INSERT OR IGNORE") << "insert or ignore into CustomTable (ID) values (1)" << "or ignore";
    QTest::newRow("RETURNING") << "delete from CustomTable where ID = 1 returning ID" << "returning";
    QTest::newRow("a transaction by text") << "BEGIN" << "begin";
    QTest::newRow("an unknown collation") << "select [Name] from CustomTable order by [Name] collate rtrim"
                                           << "collate rtrim";
    QTest::newRow("a second statement") << "select 1; select 2" << "only one statement";
    QTest::newRow("a pattern that is no text") << "select * from CustomTable where [Name] like [City]"
                                               << "quoted text";
    QTest::newRow("an escape of two characters") << "select 'a' like 'a' escape 'xy'" << "single character";
    QTest::newRow("a quote left open") << "select 'open" << "quote is left open";
  }

  void outsideTheModelIsRefused() {
    QFETCH(QString, sql);
    QFETCH(QString, named);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addPeople(connection, {{"Smith", "Paris"}});
    for (const bool execute : {true, false}) {
      Recordset rs;
      const auto error = fixture::errorOf([&] {
        if (execute)
          connection.Execute(sql);
        else
          rs.Open(sql, connection, adOpenStatic, adLockReadOnly);
      });
      QVERIFY2(error, qPrintable(sql));
      QCOMPARE(error->Number(), errors::CommandError);
      QVERIFY2(error->Description().contains(named, Qt::CaseInsensitive), qPrintable(error->Description()));
      QCOMPARE(error->Statement(), sql);
      QCOMPARE(rs.State(), adStateClosed);
    }
    // Nothing ran: the record is there as it was.
    Recordset rs;
    rs.Open("select [Name] from CustomTable", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.RecordCount(), 1L);
    QCOMPARE(rs.Fields(0).Value().toString(), QString("Smith"));
  }

  // Texts order and compare by the bytes of their UTF-8 on both stores, also on a server whose
  // database orders by a language's rules (there 'a' < 'B' < 'é' < 'Z').
  void textsOrderByTheirBytes() {
    fixture::Database file;
    const QString source =
        fixture::onServer() ? test_server::createDatabase(QStringLiteral("LOCALE_PROVIDER icu ICU_LOCALE 'en'"))
                            : file.source();
    Connection connection;
    connection.Open(fixture::connectionString(source));
    connection.Execute("create table CustomTable (ID INTEGER PRIMARY KEY AUTOINCREMENT, [Name] MEMO)");
    for (const char* name : {"a", "B", "\xC3\xA9", "Z", "_", "b"})
      connection.Execute(QStringLiteral("insert into CustomTable ([Name]) values ('%1')").arg(QString::fromUtf8(name)));
    auto names = [&](const QString& sql) {
      Recordset rs;
      rs.Open(sql, connection, adOpenStatic, adLockReadOnly);
      QStringList read;
      for (; !rs.IsEOF(); rs.MoveNext()) read << rs.Fields(0).Value().toString();
      return read;
    };
    QCOMPARE(names("select [Name] from CustomTable order by [Name]"),
             QStringList({"B", "Z", "_", "a", "b", QString::fromUtf8("\xC3\xA9")}));
    QCOMPARE(names("select [Name] from CustomTable where [Name] < 'a' order by ID"), QStringList({"B", "Z", "_"}));
    QCOMPARE(names("select [Name] from CustomTable where [Name] between 'Z' and 'a' order by ID"),
             QStringList({"a", "Z", "_"}));
    QCOMPARE(names("select max([Name]) from CustomTable"), QStringList({QString::fromUtf8("\xC3\xA9")}));
  }

  // A column named in the statement comes back as the statement wrote it: an alias keeps its
  // case on both stores, and a value that is no column is named as written.
  void resultColumnsAreNamedAsWritten() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addPeople(connection, {{"Smith", "Paris"}});
    Recordset rs;
    rs.Open("select count(*) as Total, max(ID) from CustomTable", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.FieldName(0), QString("Total"));
    QCOMPARE(rs.FieldName(1), QString("max(ID)"));
    QCOMPARE(rs.Fields("Total").Value().toLongLong(), 1LL);
    rs.Close();
    rs.Open("select [Name] AS FullName, [City], 'x' || [City] from CustomTable", connection, adOpenStatic,
            adLockReadOnly);
    QCOMPARE(rs.FieldName(0), QString("FullName"));
    QCOMPARE(rs.FieldName(1), QString("City"));
    QCOMPARE(rs.FieldName(2), QString("'x' || [City]"));
    QCOMPARE(rs.Fields("FullName").Value().toString(), QString("Smith"));
  }

  // A statement started while another is still being read: on the server the first one's rows
  // are lost, and its next step says so rather than seem to have reached its last row; the file
  // engine reads both.
  void aStatementStartedWhileAnotherIsReadLosesNothingSilently() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addNumberedPeople(connection, 5);
    Engine& engine = engineOf(connection);
    Statement first(engine, engine.translate("select [Name] from CustomTable order by ID"));
    QVERIFY(first.step());
    QCOMPARE(first.value(0).toString(), QString("n1"));
    Statement second(engine, engine.translate("select count(*) from CustomTable"));
    QVERIFY(second.step());
    QCOMPARE(second.value(0).toLongLong(), 5LL);
    second.reset();
    if (!fixture::onServer()) {
      QVERIFY(first.step());
      QCOMPARE(first.value(0).toString(), QString("n2"));
      return;
    }
    const auto error = fixture::errorOf([&] { first.step(); });
    QVERIFY2(error, "the first statement's next step seemed to reach its last row");
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().contains("lost"), qPrintable(error->Description()));
    first.reset();  // and it can run again
    QVERIFY(first.step());
    QCOMPARE(first.value(0).toString(), QString("n1"));
  }
};

QTEST_GUILESS_MAIN(TestAdodbModel)
#include "tst_adodb_model.moc"
