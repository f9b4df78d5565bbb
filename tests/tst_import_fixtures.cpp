// Every table of every Access test file imported into a new database, on a file and on the
// database server: each record holds exactly what the reader gives (Null as Null), the record
// numbers of an ID column kept; the old dates, the emoji and the Unicode texts among them.

#include "import/convert.h"
#include "import/plan.h"
#include "import/run.h"
#include "import_fixture.h"

#include <QtTest>

using namespace import_fixture;

namespace {

QString accessFile(const QString& name) { return QStringLiteral(PELMORA_SOURCE_DIR "/tests/fixtures/access/") + name; }

// Every stored value of a database, record by record.
QStringList storedTexts(const Store& store) {
  QStringList out;
  for (const auto& row : store.records())
    for (const QByteArray& v : row) out << (v.isNull() ? QStringLiteral("<null>") : QString::fromUtf8(v));
  return out;
}

}  // namespace

class TestImportFixtures : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void everyTableExact_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    for (const QString& file : QStringList{"testV1997.mdb", "testV2007.accdb", "testUnicodeCompV2003.mdb", "oldDatesV2007.accdb",
                                "testEmoticonsV2010.accdb", "complexDataTestV2007.accdb"})
      for (const QString& table : import::openSource(accessFile(file))->tableNames())
        QTest::newRow(qPrintable(file + ": " + table)) << file << table;
  }
  void everyTableExact() {
    QFETCH(QString, file);
    QFETCH(QString, table);
    Store store;
    std::unique_ptr<import::Source> source = import::openSource(accessFile(file));
    adodb::Connection c = store.open();
    const import::Conversion done = import::importTable(c, *source, table);
    c.Close();

    // What the reader gives, placed as the plan placed it.
    std::unique_ptr<import::Table> again = source->table(table);
    const QList<import::Column> columns = again->columns();
    import::Plan plan = import::propose(columns, import::Destination());
    {
      std::unique_ptr<import::Table> all = source->table(table);
      import::settle(plan, import::survey(*all).facts, import::Destination());
    }
    QStringList expected;
    QList<import::Value> values;
    QString rowProblem;
    long rows = 0;
    QList<QStringList> records;
    while (again->next(&values, &rowProblem)) {
      ++rows;
      QStringList record;
      QString id;
      for (int i = 0; i < values.size(); ++i) {
        const import::Value& v = values[i];
        const QString shown = v.null || !v.problem.isEmpty() ? QStringLiteral("<null>") : v.text;
        if (plan.columns[i].target == import::Target::RecordId) id = shown;
        else if (plan.columns[i].target != import::Target::Skip) record << shown;
      }
      records << (QStringList{id} + record);
    }
    QCOMPARE(done.records, rows);
    // Without record numbers from the file, the records are numbered in the file's order.
    const bool numbered = plan.hasRecordId();
    if (numbered) std::sort(records.begin(), records.end(), [](const QStringList& a, const QStringList& b) {
      return a[0].toLongLong() < b[0].toLongLong();
    });
    for (int r = 0; r < records.size(); ++r) {
      if (!numbered) records[r][0] = QString::number(r + 1);
      expected << records[r];
    }
    QCOMPARE(storedTexts(store), expected);
  }

  // The values the readers' traps are about arrive as they are.
  void trapsArrive_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("value");
    QTest::newRow("old date") << "oldDatesV2007.accdb" << "Table1" << "1582-10-15";
    QTest::newRow("older date") << "oldDatesV2007.accdb" << "Table1" << "1392-01-10";
    QTest::newRow("emoji") << "testEmoticonsV2010.accdb" << "data" << QString::fromUtf8("\xF0\x9F\x98\x81");
    QTest::newRow("Greek") << "testUnicodeCompV2003.mdb" << "Table" << QString::fromUtf8("\xCE\xB1");
  }
  void trapsArrive() {
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, value);
    Store store;
    std::unique_ptr<import::Source> source = import::openSource(accessFile(file));
    adodb::Connection c = store.open();
    import::importTable(c, *source, table);
    c.Close();
    QVERIFY2(storedTexts(store).join(u'\n').contains(value), qPrintable(storedTexts(store).join(u'|').left(400)));
  }
};

QTEST_GUILESS_MAIN(TestImportFixtures)
#include "tst_import_fixtures.moc"
