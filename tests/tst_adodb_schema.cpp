// The schema as the layer reads it: the tables and columns rowsets and their restrictions, a
// renamed table, the column limit, the schema version, the keys' numbering up to the largest.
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

// Each test makes a fresh fixture::Database, and the tests without a file-only mark run on the
// file engine and on the server alike, branching on fixture::onServer() where the two give
// different answers.
class TestAdodbSchema : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // A table made again under another name (as a catalogue rebuilt without its rules) reads back
  // with the name it was given last.
  void aRenamedTableReadsBackAsRenamed() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.Execute("create table Loose (fieldname TEXT)");
    connection.Execute("drop table FieldControl");
    // FieldControl is dropped and another table takes its name by rename, so the rowset must
    // report the name from the rename rather than from the original create.
    connection.Execute("alter table Loose rename to FieldControl");
    // Restrictions go in rowset column order (catalogue, schema, table); the table is given in
    // lower case to show the match ignores case while TABLE_NAME keeps the stored case.
    Recordset rs = connection.OpenSchema(adSchemaTables, {QVariant(), QVariant(), "fieldcontrol"});
    QVERIFY(!rs.IsEOF());
    QCOMPARE(rs.Fields("TABLE_NAME").Value().toString(), QString("FieldControl"));
  }

  void schemaRowset() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.Execute("insert into CustomTable ([Name]) values ('x')");  // fills sqlite_sequence
    connection.Execute("create view People as select [Name] from CustomTable");
    // Without restrictions every table and view is listed, the engine's own included.
    Recordset rs = connection.OpenSchema(adSchemaTables);
    QStringList names;
    for (int i = 0; i < rs.FieldCount(); ++i) names << rs.FieldName(i);
    QCOMPARE(names, QStringList({"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "DESCRIPTION"}));
    QMap<QString, QString> types;
    QStringList system;  // the engine's own
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const QString name = rs.Fields("TABLE_NAME").Value().toString();
      const QString type = rs.Fields("TABLE_TYPE").Value().toString();
      // Engine tables are set aside and checked apart, because their set depends on the store:
      // sqlite_master and sqlite_sequence in a file, pg_class among many on a server.
      if (type == "SYSTEM TABLE")
        system << name;
      else
        types[name] = type;
    }
    // The view comes back with type VIEW, so views and tables share this rowset.
    const QMap<QString, QString> expected{{"CustomTable", "TABLE"}, {"FieldControl", "TABLE"}, {"People", "VIEW"}};
    QCOMPARE(types, expected);
    if (fixture::onServer())
      QVERIFY(system.contains("pg_class"));
    else
      QCOMPARE(system, QStringList({"sqlite_master", "sqlite_sequence"}));
  }

  void columnsRowset_data() {
    QTest::addColumn<QVariantList>("restrictions");
    QTest::addColumn<QStringList>("expected");
    const QVariant none;
    // Each expected row reads table.column.ordinal.type; ordinals count from 1 within each table,
    // a column declared without a type gives an empty type (Plain.a.1.), and the view People adds
    // no rows.
    QTest::newRow("all tables") << QVariantList()
                                << QStringList({"CustomTable.ID.1.INTEGER", "CustomTable.Name.2.TEXT",
                                                "CustomTable.City.3.TEXT", "FieldControl.fieldname.1.TEXT",
                                                "FieldControl.FieldType.2.TEXT", "FieldControl.FieldLength.3.TEXT",
                                                "FieldControl.FieldValues.4.TEXT", "Plain.a.1.", "Plain.b.2."}) +
                                       (fixture::onServer() ? QStringList()  // the engine's own table
                                                            : QStringList({"sqlite_sequence.name.1.",
                                                                           "sqlite_sequence.seq.2."}));
    QTest::newRow("table, any case") << QVariantList({none, none, "customTABLE"})
                                     << QStringList({"CustomTable.ID.1.INTEGER", "CustomTable.Name.2.TEXT",
                                                     "CustomTable.City.3.TEXT"});
    // Empty strings for catalogue and schema restrict nothing, just as null does.
    QTest::newRow("column, any case") << QVariantList({"", "", "CustomTable", "city"})
                                      << QStringList({"CustomTable.City.3.TEXT"});
    // With only the column restricted, every table is searched; "A" finds Plain's a and nothing
    // else.
    QTest::newRow("column in every table") << QVariantList({none, none, none, "A"}) << QStringList({"Plain.a.1."});
    QTest::newRow("no such table") << QVariantList({none, none, "Nowhere"}) << QStringList();
  }

  void columnsRowset() {
    QFETCH(QVariantList, restrictions);
    QFETCH(QStringList, expected);
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.Execute("insert into CustomTable ([Name]) values ('x')");  // fills sqlite_sequence
    connection.Execute("create table Plain (a, b)");
    connection.Execute("create view People as select [Name] from CustomTable");
    Recordset rs = connection.OpenSchema(adSchemaColumns, restrictions);
    QStringList names;
    for (int i = 0; i < rs.FieldCount(); ++i) names << rs.FieldName(i);
    QCOMPARE(names, QStringList({"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME",
                                 "ORDINAL_POSITION", "DATA_TYPE"}));
    QStringList rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      // No store in these tests reports a catalogue, so TABLE_CATALOG is null on every row.
      QVERIFY(rs.Fields("TABLE_CATALOG").Value().isNull());
      rows << QStringList({rs.Fields("TABLE_NAME").Value().toString(), rs.Fields("COLUMN_NAME").Value().toString(),
                           rs.Fields("ORDINAL_POSITION").Value().toString(), rs.Fields("DATA_TYPE").Value().toString()})
                  .join('.');
    }
    QCOMPARE(rows, expected);
  }

  void schemaRestrictionsBeyondTheColumnsRaise() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    // QVariantList(7) holds seven null restrictions, one more than the six columns of the rowset,
    // which is refused as a bad argument.
    QCOMPARE(errorNumber([&] { connection.OpenSchema(adSchemaColumns, QVariantList(7)); }), errors::BadArgument);
    // A schema number the layer does not know is refused the same way.
    QCOMPARE(errorNumber([&] { connection.OpenSchema(SchemaEnum(99)); }), errors::BadArgument);
  }

  void maxColumnsInTableIsTheEngineLimit() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    const int limit = connection.MaxColumnsInTable();
    QVERIFY(limit >= 3);
    QStringList columns;
    // ID, a and b plus c3 to c(limit-1) give exactly limit columns; with a limit of 2000 that is 3
    // + 1997.
    for (int i = 3; i < limit; ++i) columns << QStringLiteral("[c%1] MEMO").arg(i);
    connection.Execute("create table Wide (ID INTEGER PRIMARY KEY, [a] MEMO, [b] MEMO, " +
                       columns.join(", ") + ")");
    // One column past the limit is an engine error, reported as a command error.
    QCOMPARE(errorNumber([&] { connection.Execute("ALTER TABLE Wide ADD COLUMN [over] MEMO"); }),
             errors::CommandError);
  }

  // The largest record number given out: said so, not "disk full"; a file that cannot grow still
  // says the disk is full.
  void largestRecordNumber_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("numbersUsedUp");
    QTest::newRow("execute") << "execute" << true;
    QTest::newRow("AddNew") << "AddNew" << true;
    // Deleting the record at the top does not give its number back, so the numbers stay used up.
    QTest::newRow("AddNew, the last record deleted") << "AddNew deleted" << true;
    QTest::newRow("full file, execute") << "execute" << false;
    QTest::newRow("full file, AddNew") << "AddNew" << false;
  }

  void largestRecordNumber() {
    QFETCH(QString, call);
    QFETCH(bool, numbersUsedUp);
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.Execute("insert into CustomTable ([Name]) values ('first')");
    // The full-file rows need the file engine; the macro skips them elsewhere.
    if (!numbersUsedUp) PELMORA_FILE_ONLY("a file that cannot grow is a file's matter");
    if (numbersUsedUp) {
      // 9223372036854775807 is the largest signed 64-bit integer, so the next number would
      // overflow.
      connection.Execute("insert into CustomTable (ID, [Name]) values (9223372036854775807, 'last')");
      if (call.endsWith("deleted")) connection.Execute("delete from CustomTable where ID = 9223372036854775807");
    } else {
      // The page count is read, then made the most pages the file may have, so the 5000-character
      // record below needs pages the file cannot get.
      adodb::Statement count(adodb::engineOf(connection), "PRAGMA page_count");
      count.step();
      const qint64 pages = count.int64(0);
      count.reset();
      fixture::engineExecute(connection, QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    }
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    // Kept so the test can show a failed add leaves the record count unchanged.
    const long count = rs.RecordCount();
    const auto error = errorOf([&] {
      if (call == "execute") {
        connection.Execute(QStringLiteral("insert into CustomTable ([Name]) values ('%1')").arg(QString(5000, 'n')));
      } else {
        rs.AddNew();
        rs.Fields("Name").setValue(QString(5000, 'n'));
        rs.Update();
      }
    });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    const QString expected = numbersUsedUp ? "The largest record number has been reached; no more records can be added."
                                           : "database or disk is full";
    QCOMPARE(error->Description(), expected);
    QCOMPARE(rs.RecordCount(), count);
    // Execute never puts the recordset into editing; after a failed Update the AddNew stays open
    // in add mode.
    QCOMPARE(rs.EditMode(), call == "execute" ? adEditNone : adEditAdd);
  }

  // The schema's version moves with every schema change, whoever makes it, and with nothing else.
  void schemaVersionFollowsEverySchemaChange() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    Connection other = db.open();
    const qint64 start = connection.SchemaVersion();
    // In a file both connections read the same number stored in the file; a server's numbers are
    // not compared across connections.
    if (!fixture::onServer()) QCOMPARE(other.SchemaVersion(), start);  // the file's own number
    connection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
    other.Execute("update FieldControl set FieldLength = '4'");
    // An insert and an update from another connection change data only, so the version stays where
    // it was.
    QCOMPARE(connection.SchemaVersion(), start);
    const qint64 otherStart = other.SchemaVersion();
    other.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    // The fixture lets connection learn of the change other made before the version is read.
    fixture::hearOthers(connection);
    const qint64 added = connection.SchemaVersion();
    QVERIFY(added != start);
    QVERIFY(other.SchemaVersion() != otherStart);
    const qint64 otherAdded = other.SchemaVersion();
    connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [Phone]");
    fixture::hearOthers(other);
    QVERIFY(connection.SchemaVersion() != added);
    QVERIFY(other.SchemaVersion() != otherAdded);
    other.Close();
    // A closed connection has no version to give and raises ObjectClosed.
    QCOMPARE(errorNumber([&] { other.SchemaVersion(); }), errors::ObjectClosed);
  }

  // A record given its key by hand: the next record numbered by the engine comes after it.
  void numberingFollowsAKeyGivenByHand() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addPeople(connection, {{"Smith", "Paris"}});
    // With 10 given by hand, the next number is 11 rather than the 2 that would follow Smith's
    // record.
    connection.Execute("insert into CustomTable (ID, [Name]) values (10, 'Ten')");
    fixture::addPeople(connection, {{"Jones", "Oslo"}});
    // The key comes back as a 64-bit integer, hence 11LL.
    QCOMPARE(firstValue(connection, "select ID from CustomTable where [Name] = 'Jones'"), QVariant(11LL));
  }
};

QTEST_GUILESS_MAIN(TestAdodbSchema)
#include "tst_adodb_schema.moc"
