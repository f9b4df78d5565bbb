// Keeping the records safe, in the data access layer: columns whose declared type changes typed
// texts and the rebuild that makes them keep text; copies made while others write; the check of
// every page; what the engine finds wrong on opening; a database file renamed with its journal.

#include "platform/adodb/adodb.h"
#include "platform/adodb/adodb_p.h"
#include "raw_sqlite.h"
#include "tst_adodb_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace adodb;

namespace {

// What the engine stores for a value: its storage class and its text ("integer:7", "null:null").
QString stored(const QString& path, const QString& column, int id, const QString& table = "CustomTable") {
  return raw_sqlite::value(path, QStringLiteral("select typeof(%1) || ':' || coalesce(%1, 'null') from %2 "
                                                "where rowid = %3")
                                     .arg(column, table)
                                     .arg(id));
}

QStringList columnNames(Connection& connection, const QString& table) {
  Recordset rs = connection.OpenSchema(adSchemaColumns, {QVariant(), QVariant(), table});
  QStringList names;
  for (; !rs.IsEOF(); rs.MoveNext()) names << rs.Fields("COLUMN_NAME").Value().toString();
  return names;
}

// Stores a typed text through the layer (a bound value, as the record editor saves it) in a new
// record and reads it back as the engine stored it.
QString roundTrip(Connection& connection, const QString& table, const QString& column, const QString& typed) {
  Recordset rs;
  rs.Open("select * from " + table, connection, adOpenKeyset, adLockOptimistic);
  rs.AddNew();
  rs.Fields(column).setValue(typed);
  rs.Update();  // reads the written record back
  return rs.Fields(column).Value().toString();
}

// A records table as a converter writes one: MEMO and INTEGER columns beside others, an index on
// the key, another index, a trigger and a view on it, a table of its own beside it; records 1 to
// 5 stored as such a program stores them, record 5 deleted again (its number was given out).
void converterTable(const QString& path) {
  raw_sqlite::execute(path, {
      "CREATE TABLE FieldControl (fieldname MEMO, FieldType MEMO, FieldLength MEMO, FieldValues MEMO)",
      "INSERT INTO FieldControl VALUES ('Code', 'Textfield', '08', '')",
      "CREATE TABLE CustomTable (ID INTEGER PRIMARY KEY AUTOINCREMENT, [Code] MEMO NOT NULL "
      "DEFAULT '', [Amount] INTEGER, [Note] TEXT COLLATE NOCASE, [Price] DOUBLE PRECISION "
      "CHECK (length(Price) < 100), Size VARCHAR(10), Shape)",
      "CREATE INDEX CustomTable_Keys ON CustomTable (ID)",
      "CREATE INDEX ByCode ON CustomTable (Code)",
      "CREATE TABLE Gone (ID)",
      "CREATE TRIGGER Remember AFTER DELETE ON CustomTable BEGIN INSERT INTO Gone VALUES (old.ID); END",
      "CREATE VIEW Codes AS SELECT Code FROM CustomTable",
      "INSERT INTO CustomTable VALUES (1, '007', '12', 'x', '1.50', 'S', 'round')",
      "INSERT INTO CustomTable VALUES (2, 'abc', NULL, NULL, 0.1, NULL, NULL)",
      "INSERT INTO CustomTable VALUES (3, x'00ff', ' 12 ', 'y', 1e20, 'M', 7)",
      "INSERT INTO CustomTable VALUES (4, '', -3, 'z', NULL, NULL, NULL)",
      "INSERT INTO CustomTable VALUES (5, 'five', 5, 'v', 5, 'L', NULL)",
      "DELETE FROM Gone",
      "DELETE FROM CustomTable WHERE ID = 5",
      "DELETE FROM Gone",
  });
}

// Records of 2 KB each: 6,000 make a file of 12 MB, which a copy takes in several steps.
void addFatRecords(Connection& connection, int count) {
  fixture::appendRows(connection, "CustomTable", {"Name", "City"}, count,
                      [](int i) { return QStringList{QString(2000, 'x'), QString::number(i)}; });
}

}  // namespace

class TestAdodbSafekeeping : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // Which declared types store "007" as typed, as the engine itself shows.
  void columnsChangingText_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("changes");
    for (const char* type : {"MEMO", "INTEGER", "INT", "REAL", "DOUBLE PRECISION", "NUMERIC",
                             "DECIMAL(10,2)", "DATE", "STRING", "LONG MEMO", "BOOLEAN"})
      QTest::newRow(type) << QString(type) << true;
    for (const char* type : {"TEXT", "VARCHAR(20)", "CHARACTER", "CLOB", "BLOB", ""})
      QTest::newRow(*type ? type : "no type") << QString(type) << false;
  }
  void columnsChangingText() {
    PELMORA_FILE_ONLY("a server's columns keep text (serverKeepsText)");
    QFETCH(QString, type);
    QFETCH(bool, changes);
    fixture::Database db;
    raw_sqlite::execute(db.path(), {QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, C %1)").arg(type)});
    Connection connection = db.open();
    QCOMPARE(connection.ColumnsChangingText("t"), changes ? QStringList{"C"} : QStringList());
    QCOMPARE(roundTrip(connection, "T", "C", "007") != "007", changes);
    QCOMPARE(connection.ColumnsChangingText("Missing"), QStringList());
  }

  // The rebuild keeps everything but the types of the columns that changed typed texts.
  void keepTextRebuildsTheTable() {
    PELMORA_FILE_ONLY("a server's columns keep text");
    fixture::Database db;
    converterTable(db.path());
    const QString indexes = "select group_concat(sql, ' | ') from (select sql from sqlite_master "
                            "where type in ('index', 'trigger', 'view') order by name)";
    const QString indexesBefore = raw_sqlite::value(db.path(), indexes);
    Connection connection = db.open();
    QCOMPARE(connection.ColumnsChangingText("CustomTable"), QStringList({"Code", "Amount", "Price"}));
    const QStringList columns = columnNames(connection, "CustomTable");

    connection.KeepTextInColumns("CustomTable");

    QCOMPARE(connection.ColumnsChangingText("CustomTable"), QStringList());
    QCOMPARE(columnNames(connection, "CustomTable"), columns);
    QCOMPARE(raw_sqlite::value(db.path(), "select sql from sqlite_master where name = 'CustomTable'"),
             QString("CREATE TABLE \"CustomTable\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, [Code] TEXT NOT NULL "
                     "DEFAULT '', [Amount] TEXT, [Note] TEXT COLLATE NOCASE, [Price] TEXT "
                     "CHECK (length(Price) < 100), Size VARCHAR(10), Shape)"));
    QCOMPARE(raw_sqlite::value(db.path(), indexes), indexesBefore);
    // The catalogue is left as it is, MEMO and all.
    QCOMPARE(raw_sqlite::value(db.path(), "select sql from sqlite_master where name = 'FieldControl'"),
             QString("CREATE TABLE FieldControl (fieldname MEMO, FieldType MEMO, FieldLength MEMO, FieldValues MEMO)"));
    QCOMPARE(raw_sqlite::value(db.path(), "select FieldLength from FieldControl"), QString("8"));

    // Each value reads as it did; a number is now the text it showed; Null, texts and blobs stay.
    QCOMPARE(raw_sqlite::value(db.path(), "select group_concat(ID) from CustomTable"), QString("1,2,3,4"));
    QCOMPARE(stored(db.path(), "Code", 1), QString("text:7"));
    QCOMPARE(stored(db.path(), "Amount", 1), QString("text:12"));
    QCOMPARE(stored(db.path(), "Price", 1), QString("text:1.5"));
    QCOMPARE(stored(db.path(), "Shape", 1), QString("text:round"));
    QCOMPARE(stored(db.path(), "Code", 2), QString("text:abc"));
    QCOMPARE(stored(db.path(), "Amount", 2), QString("null:null"));
    QCOMPARE(stored(db.path(), "Price", 2), QString("text:0.1"));
    QCOMPARE(raw_sqlite::value(db.path(), "select typeof(Code) || ':' || hex(Code) from CustomTable where ID = 3"),
             QString("blob:00FF"));
    QCOMPARE(stored(db.path(), "Price", 3), QString("text:1e+20"));
    QCOMPARE(stored(db.path(), "Shape", 3), QString("integer:7"));  // no type: kept as it was
    QCOMPARE(stored(db.path(), "Amount", 4), QString("text:-3"));
    QCOMPARE(stored(db.path(), "Code", 4), QString("text:"));

    // What is typed from now on is stored as typed; number 5 is not given out again.
    for (const QString typed : {"007", "1e5", "1.50", " 12 "}) {
      QCOMPARE(roundTrip(connection, "CustomTable", "Code", typed), typed);
      QCOMPARE(roundTrip(connection, "CustomTable", "Amount", typed), typed);
    }
    QCOMPARE(raw_sqlite::value(db.path(), "select min(ID) from CustomTable where ID > 4"), QString("6"));
    // The key index still serves the keys; the trigger and the view still work.
    QVERIFY2(keyQueryFor(connection, "CustomTable").contains("CustomTable_Keys"),
             qPrintable(keyQueryFor(connection, "CustomTable")));
    connection.Execute("delete from CustomTable where ID = 1");
    QCOMPARE(raw_sqlite::value(db.path(), "select group_concat(ID) from Gone"), QString("1"));
    QCOMPARE(raw_sqlite::value(db.path(), "select count(*) from Codes"), QString("11"));
    QCOMPARE(connection.CheckIntegrity(), QString());
  }

  // A table numbered by the engine's own row number keeps those numbers, gaps and all.
  void keepTextKeepsRowNumbers() {
    PELMORA_FILE_ONLY("a server's columns keep text");
    fixture::Database db;
    raw_sqlite::execute(db.path(), {"CREATE TABLE CustomTable (Code MEMO, Other TEXT)",
                                    "INSERT INTO CustomTable (rowid, Code, Other) VALUES (3, '01', 'a')",
                                    "INSERT INTO CustomTable (rowid, Code, Other) VALUES (7, '02', 'b')",
                                    "INSERT INTO CustomTable (rowid, Code, Other) VALUES (10, 'x', 'c')"});
    Connection connection = db.open();
    connection.KeepTextInColumns("customtable");
    QCOMPARE(raw_sqlite::value(db.path(), "select group_concat(rowid || '=' || Code || Other) from CustomTable"),
             QString("3=1a,7=2b,10=xc"));
    QCOMPARE(roundTrip(connection, "CustomTable", "Code", "007"), QString("007"));
  }

  // Cancelled or failing, the rebuild changes nothing; inside the caller's transaction it goes
  // with it.
  void keepTextChangesNothingWhenItFails() {
    PELMORA_FILE_ONLY("a server's columns keep text");
    fixture::Database db;
    converterTable(db.path());
    raw_sqlite::execute(db.path(), {"WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n "
                                    "WHERE i < 30000) INSERT INTO CustomTable (ID, Code, Amount) "
                                    "SELECT i, 'c' || i, i FROM n"});
    const QString definition = "select sql from sqlite_master where name = 'CustomTable'";
    const QString before = raw_sqlite::value(db.path(), definition);
    Connection connection = db.open();
    {
      fixture::ProgressInterval often(0);
      connection.setProgress([] { return false; });
      QCOMPARE(fixture::errorNumber([&] { connection.KeepTextInColumns("CustomTable"); }),
               errors::OperationCancelled);
      connection.setProgress({});
    }
    QCOMPARE(raw_sqlite::value(db.path(), definition), before);
    connection.BeginTrans();
    connection.KeepTextInColumns("CustomTable");
    connection.RollbackTrans();
    QCOMPARE(raw_sqlite::value(db.path(), definition), before);
    QCOMPARE(raw_sqlite::value(db.path(), "select count(*) from CustomTable"), QString("29995"));
    QCOMPARE(connection.ColumnsChangingText("CustomTable").size(), 3);
  }

  // On a server MEMO is text already: nothing to convert, and "007" stays "007".
  void serverKeepsText() {
    PELMORA_SERVER_ONLY("a file's columns may change texts (columnsChangingText)");
    fixture::Database db;
    Connection connection = db.openWithTables();
    QCOMPARE(connection.ColumnsChangingText("CustomTable"), QStringList());
    connection.KeepTextInColumns("CustomTable");
    QCOMPARE(roundTrip(connection, "CustomTable", "Name", "007"), QString("007"));
    QCOMPARE(connection.DatabaseFile(), QString());
    QCOMPARE(connection.CheckIntegrity(), QString());
    QTemporaryDir dir;
    const auto error = fixture::errorOf([&] { connection.CopyTo(dir.filePath("copy.mdb")); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().contains("pg_dump"), qPrintable(error->Description()));
    QVERIFY(!QFile::exists(dir.filePath("copy.mdb")));
  }

  // ---- copies -----------------------------------------------------------------------------

  // A copy of several steps, without a progress function to watch it.
  void copyHoldsTheDatabase() {
    PELMORA_FILE_ONLY("copies are a file's");
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addNumberedPeople(connection, 500);
    addFatRecords(connection, 6000);
    QCOMPARE(connection.DatabaseFile(), db.path());
    const QString copy = QDir(db.folder()).filePath("copy.mdb");
    connection.CopyTo(copy);
    const QString summary = "select count(*) || ' ' || sum(length(Name)) || ' ' || max(ID) from CustomTable";
    QCOMPARE(raw_sqlite::value(copy, summary), QString("6500 12001892 6500"));
    QCOMPARE(raw_sqlite::value(db.path(), summary), QString("6500 12001892 6500"));
    QCOMPARE(connection.CheckIntegrity(copy), QString());
    QVERIFY(!QFile::exists(copy + "-journal"));
    // The copy is a database of its own: writing the original leaves it as it was.
    connection.Execute("delete from CustomTable");
    QCOMPARE(raw_sqlite::value(copy, "select count(*) from CustomTable"), QString("6500"));
  }

  // Another connection writing while the copy is made: the copy starts again and holds one
  // moment of the database, the writer never waits long.
  void copyWhileAnotherWrites() {
    PELMORA_FILE_ONLY("copies are a file's");
    fixture::Database db;
    Connection connection = db.openWithTables();
    addFatRecords(connection, 6000);
    Connection writer = db.open();
    fixture::ProgressInterval often(0);
    int writes = 0;
    QElapsedTimer longest;
    qint64 waited = 0;
    connection.setProgress([&] {
      if (writes < 5) {
        longest.start();
        writer.Execute(QStringLiteral("insert into CustomTable ([Name]) values ('written %1')").arg(++writes));
        waited = std::max(waited, longest.elapsed());
      }
      return true;
    });
    const QString copy = QDir(db.folder()).filePath("copy.mdb");
    connection.CopyTo(copy);
    connection.setProgress({});
    QCOMPARE(writes, 5);
    QVERIFY2(waited < 1000, qPrintable(QString::number(waited)));
    QCOMPARE(connection.CheckIntegrity(copy), QString());
    // Every write came before the copy's last start; it holds them all.
    QCOMPARE(raw_sqlite::value(copy, "select count(*) from CustomTable"), QString("6005"));
  }

  void copyRefusesAndLeavesNothing_data() {
    QTest::addColumn<QString>("case_");
    QTest::newRow("the file exists") << "exists";
    QTest::newRow("inside a transaction") << "transaction";
    QTest::newRow("cancelled") << "cancelled";
    QTest::newRow("a folder that is missing") << "no folder";
    QTest::newRow("the disk full") << "full";
  }
  void copyRefusesAndLeavesNothing() {
    PELMORA_FILE_ONLY("copies are a file's");
    QFETCH(QString, case_);
    fixture::Database db;
    Connection connection = db.openWithTables();
    addFatRecords(connection, 6000);
    QString copy = QDir(db.folder()).filePath("copy.mdb");
    if (case_ == "exists") QVERIFY(QFile(copy).open(QIODevice::WriteOnly));
    if (case_ == "transaction") connection.BeginTrans();
    if (case_ == "no folder") copy = QDir(db.folder()).filePath("missing/copy.mdb");
    fixture::ProgressInterval often(0);
    if (case_ == "cancelled") connection.setProgress([] { return false; });
    // A file may grow no larger than 64 KB while the copy is written: as a full disk.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto sigxfsz = std::signal(SIGXFSZ, SIG_IGN);
    if (case_ == "full") {
      rlimit small = before;
      small.rlim_cur = 64 * 1024;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    const auto error = fixture::errorOf([&] { connection.CopyTo(copy); });
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, sigxfsz);
    QVERIFY(error);
    QCOMPARE(error->Number(), case_ == "cancelled" ? errors::OperationCancelled : errors::Unspecified);
    if (case_ == "no folder" || case_ == "full")
      QVERIFY2(error->Description().contains("could not be written") && error->Description().contains(copy),
               qPrintable(error->Description()));
    if (case_ == "exists")
      QCOMPARE(QFileInfo(copy).size(), 0);
    else
      QVERIFY(!QFile::exists(copy));
    QVERIFY(!QFile::exists(copy + "-journal"));
    if (case_ == "transaction") connection.RollbackTrans();
    QCOMPARE(raw_sqlite::value(db.path(), "select count(*) from CustomTable"), QString("6000"));
  }

  // ---- checks -------------------------------------------------------------------------------

  void checkFindsDamage() {
    PELMORA_FILE_ONLY("a damaged file is a file's matter");
    fixture::Database db;
    {
      Connection connection = db.openWithTables();
      connection.Execute("create index CustomTable_Keys on CustomTable (ID)");
      for (int i = 1; i <= 100; ++i)
        connection.Execute(QStringLiteral("insert into CustomTable ([Name]) values ('record-%1-%2')")
                               .arg(i, 3, 10, QChar('0'))
                               .arg(QString(300, 'x')));
      QCOMPARE(connection.CheckIntegrity(), QString());
    }
    const QString copy = QDir(db.folder()).filePath("copy.mdb");
    QVERIFY(QFile::copy(db.path(), copy));
    fixture::damagePage(copy, "record-050-");
    Connection connection = db.open();
    const QString findings = connection.CheckIntegrity(copy);
    QVERIFY2(!findings.isEmpty(), "the damaged copy was found sound");
    QCOMPARE(connection.CheckIntegrity(), QString());  // the database itself is sound
    QCOMPARE(fixture::errorNumber([&] { connection.CheckIntegrity(copy + ".missing"); }), errors::Unspecified);
  }

  // What the engine finds on opening a file: its damage, and nothing for a file that fails for
  // another reason.
  void damageOnOpening_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("sound") << "sound" << false;
    QTest::newRow("header not a database's") << "header" << true;
    QTest::newRow("schema page damaged") << "schema" << true;
    QTest::newRow("not a database at all") << "junk" << true;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("locked by another program") << "locked" << false;
  }
  void damageOnOpening() {
    PELMORA_FILE_ONLY("a damaged file is a file's matter");
    QFETCH(QString, file);
    QFETCH(bool, damaged);
    fixture::Database db;
    db.openWithTables().Execute("insert into CustomTable ([Name]) values ('x')");
    if (file == "header") fixture::damageHeader(db.path());
    if (file == "schema") fixture::damagePage(db.path(), QByteArray());
    if (file == "junk") {
      QFile junk(db.path());
      QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
      junk.write(QByteArray(4096, 'x'));
    }
    if (file == "missing") QFile::remove(db.path());
    std::unique_ptr<fixture::WriteLock> lock;
    if (file == "locked") lock = std::make_unique<fixture::WriteLock>(db);
    const QString damage = adodb::damageOnOpening(db.path());
    QCOMPARE(!damage.isEmpty(), damaged);
    // It agrees with opening.
    if (damaged) {
      const auto error = fixture::errorOf([&] { db.open(); });
      QVERIFY(error);
    }
  }

  // A file renamed with its journal opens as it would have, and a name taken refuses it all.
  void renameTakesTheJournalAlong() {
    PELMORA_FILE_ONLY("database files are a file's matter");
    fixture::Database db;
    db.openWithTables().Execute("insert into CustomTable ([Name]) values ('x')");
    QFile journal(db.path() + "-journal");
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write("the last write");
    journal.close();
    const QString kept = QDir(db.folder()).filePath("kept.mdb");
    QFile taken(kept + "-journal");
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    QCOMPARE(fixture::errorNumber([&] { renameDatabaseFile(db.path(), kept); }), errors::Unspecified);
    QVERIFY(QFile::exists(db.path()) && QFile::exists(db.path() + "-journal") && !QFile::exists(kept));
    QFile::remove(kept + "-journal");
    renameDatabaseFile(db.path(), kept);
    QVERIFY(!QFile::exists(db.path()) && !QFile::exists(db.path() + "-journal"));
    QVERIFY(QFile::exists(kept));
    QFile moved(kept + "-journal");
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), QByteArray("the last write"));
  }
};

QTEST_MAIN(TestAdodbSafekeeping)
#include "tst_adodb_safekeeping.moc"
