// Every statement the application runs is one of the statement model's: each renders for both
// engines, and runs on the store the tests run on (the file, and the server in the _postgresql
// run), so that no statement of the application works on one store only.
#include "tst_adodb_fixture.h"

#include "data/schema.h"
#include "data/statements.h"
#include "data/trash.h"
#include "platform/adodb/postgresql/server_dialect.h"

#include <QtTest>

using namespace adodb;

class TestDataStatements : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // In the order the application runs them on a new database: the tables, a field, records,
  // the reads, the search, the deleted records' tables and their statements, the deletes.
  void everyStatementRendersAndRunsOnBothStores() {
    fixture::Database db;
    Connection connection = db.open();
    const qint64 keys[] = {1, 2, 3};
    const QString search = sql::recordSearch({"Name", "City"}, "Sm");
    const QStringList statements = {
        schema::kCreateFieldControl,
        schema::kCreateCustomTable,
        schema::kCreateRecordKeys,
        sql::kCreateDeletedEntries,
        sql::kCreateDeletedValues,
        sql::kCreateDeletedValuesKeys,
        sql::columnAdd("Name"),
        sql::definitionInsert("Name", "Textfield", "8", ""),
        sql::columnAdd("City"),
        sql::definitionInsert("City", "Dropdown", "8", "Paris,Rome"),
        sql::columnAdd("Phone"),
        sql::definitionInsert("Phone", "Textfield", "8", ""),
        sql::recordInsertKey(1),
        sql::recordInsertKey(2),
        sql::recordInsertKey(3),
        sql::definitionUpdate("Textfield", "20", "", "name"),
        sql::kCatalogueRead,
        sql::kRecordRead,
        sql::kRecordCount,
        sql::recordCount(2),
        sql::filledCountStep("Name", 1, 3),
        sql::kRecordKeyRange,
        search,
        sql::searchStep({"ID"}, search, 1, 3),
        sql::searchStep({"*"}, search, 1, 3),
        sql::recordsByKey({"Name", "City"}, keys, 3),
        sql::kDeletedEntriesRead,
        sql::keepRecordValue(1, 2, 1, "Name"),
        sql::keepFieldValues(2, "Phone"),
        sql::entryKeptMore(1, 1),
        sql::deletedKeys(""),
        sql::deletedKeys("Sm"),
        sql::deletedKeys("2"),
        sql::deletedEntriesByKey(keys, 3),
        sql::deletedFirstValues(keys, 3, 4),
        sql::deletedFieldFirstValues(2, 4),
        sql::deletedEntry(1),
        sql::deletedValueNames(1),
        sql::deletedValuesNamed(1),
        sql::kDeletedFields,
        sql::restoreRecordValue(1, "Name", "Name", 2),
        sql::restoreFieldValues(2, "Phone"),
        sql::handFieldValuesToRecords(2),
        sql::handRecordValueToField(1, 2, "Phone"),
        sql::recordDelete(3),
        sql::deletedValuesDelete(1),
        sql::deletedEntryDelete(1),
        sql::purgeDeletedValues("2026-01-01T00:00:00.000Z"),
        sql::purgeDeletedEntries("2026-01-01T00:00:00.000Z"),
        sql::columnDrop("Phone"),
        sql::definitionDelete("Phone"),
    };
    QCOMPARE(trash::createStatements(),
             QStringList({sql::kCreateDeletedEntries, sql::kCreateDeletedValues, sql::kCreateDeletedValuesKeys}));
    for (const QString& statement : statements) {
      // Both renderings, whichever store runs it.
      QVERIFY2(!translateSql(statement).isEmpty(), qPrintable(statement));
      QVERIFY2(!translateForServer(statement).text.isEmpty(), qPrintable(statement));
      const auto error = fixture::errorOf([&] {
        if (statement.startsWith(QLatin1String("select"), Qt::CaseInsensitive)) {
          Recordset rs;
          rs.Open(statement, connection, adOpenStatic, adLockReadOnly);
        } else {
          connection.Execute(statement);
        }
      });
      QVERIFY2(!error, qPrintable(statement + QStringLiteral(": ") + (error ? error->Description() : QString())));
    }
    // What the statements did, the same on both stores.
    Recordset rs;
    rs.Open(sql::kRecordCount, connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.Fields(0).Value().toLongLong(), 2LL);
    rs.Close();
    rs.Open(sql::kCatalogueRead, connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.RecordCount(), 2L);
    QCOMPARE(rs.Fields(0).Value().toString(), QString("Name"));
    QCOMPARE(rs.Fields(2).Value().toString(), QString("20"));
  }

  // The import's appends and the layer's own statements (a keyset's reads and writes by key)
  // over the application's tables.
  void appendsAndTheLayersOwnStatements() {
    fixture::Database db;
    Connection connection = db.open();
    for (const QString& statement : {schema::kCreateFieldControl, schema::kCreateCustomTable, sql::columnAdd("Name")})
      connection.Execute(statement);
    fixture::appendRows(connection, "CustomTable", {"ID", "Name"}, 3,
                        [](int i) { return QStringList{QString::number(i * 10), QString("n%1").arg(i)}; });
    Recordset rs;
    rs.Open(sql::kRecordRead, connection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(rs.RecordCount(), 3L);
    rs.MoveLast();
    QCOMPARE(rs.Fields("Name").Value().toString(), QString("n3"));
    rs.Fields("Name").setValue(QString("changed"));
    rs.Update();
    rs.AddNew();
    rs.Fields("Name").setValue(QString("added"));
    rs.Update();
    QCOMPARE(rs.Fields("ID").Value().toLongLong(), 31LL);
    rs.MoveFirst();
    rs.Delete();
    rs.MoveNext();
    QCOMPARE(rs.Fields("Name").Value().toString(), QString("n2"));
    rs.Find(sql::recordLocate("30"));
    QCOMPARE(rs.Fields("Name").Value().toString(), QString("changed"));
    rs.Close();
    rs.Open(sql::kRecordCount, connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.Fields(0).Value().toLongLong(), 3LL);
  }
};

QTEST_GUILESS_MAIN(TestDataStatements)
#include "tst_data_statements.moc"
