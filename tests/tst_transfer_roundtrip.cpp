// Export All Records, and export then import into a new database giving back the same records,
// byte for byte; on a file and on the database server.

#include "export/export_all.h"
#include "import/plan.h"
#include "import/run.h"
#include "import_fixture.h"
#include "records_fixture.h"
#include "xlsx_reader.h"

#include <QtTest>

using namespace import_fixture;

namespace {

// Texts that a careless writer or reader changes.
QList<QStringList> hardRecords() {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x9F\x92\xA9");
  return {
      {"  padded  ", "a,b", "line\r\nbreak", "00123"},
      {"say \"hi\"", "", QString(), "lone\rcr and\nlf"},
      {emoji, "=1+1", "tab\there", "-0.000000000000000000001"},
      {"\"", ",", "\r\n", QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87")},
      {QString(), QString(), QString(), QString()},
      {"sep=;", "'", "; semi", "#hash"},
  };
}

void fill(const Store& store, const QStringList& captions, const QList<QStringList>& records) {
  adodb::Connection c = store.open();
  for (const QString& caption : captions) schema::addField(c, {caption, "Textfield", "8", ""});
  fixture::storeRecords(c, records);
}

}  // namespace

class TestTransferRoundTrip : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // Every record, every page's field, back the same to the byte: Null stays Null, an empty text
  // stays empty, the record numbers stay.
  void csvRoundTrip_data() {
    QTest::addColumn<bool>("byteOrderMark");
    QTest::newRow("plain") << false;
    QTest::newRow("with a byte order mark") << true;
  }
  void csvRoundTrip() {
    QFETCH(bool, byteOrderMark);
    Store from;
    QStringList captions = {"Name", "Notes", "Odd ,\"", "Num"};
    // More fields than a page holds: the export is not the report's first page.
    for (int i = 0; i < 30; ++i) captions << QStringLiteral("F%1").arg(i);
    QList<QStringList> records = hardRecords();
    for (QStringList& r : records)
      for (int i = 0; i < 30; ++i) r << (i % 3 == 0 ? QString() : QStringLiteral("v%1").arg(i));
    fill(from, captions, records);
    {  // a gap in the numbers, which the import keeps
      adodb::Connection c = from.open();
      c.Execute(QStringLiteral("delete from CustomTable where ID = 5"));
    }
    const QString file = QDir(from.folder()).filePath("all.csv");
    exporter::Options options;
    options.byteOrderMark = byteOrderMark;
    const exporter::Outcome out = exporter::exportAll(from.open(), file, options);
    QCOMPARE(out.records, long(records.size() - 1));
    QVERIFY(out.notes.isEmpty());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), byteOrderMark);
    QVERIFY(bytes.contains("\"  padded  \",\"a,b\",\"line\r\nbreak\",00123,"));
    QVERIFY(bytes.contains("\"say \"\"hi\"\"\",\"\",,\"lone\rcr and\nlf\""));

    Store to;
    adodb::Connection c = to.open();
    std::unique_ptr<import::Source> source = import::openSource(file);
    std::unique_ptr<import::Table> table = source->table(source->tableNames().front());
    const import::Plan plan = import::propose(table->columns(), import::readDestination(c));
    const import::Outcome in = import::run(c, *table, plan);
    QVERIFY(in.problems.isEmpty());
    QCOMPARE(in.records, out.records);
    QCOMPARE(to.columns(), from.columns());
    QCOMPARE(to.records(), from.records());
  }

  // A workbook holds each value as a text cell; what it cannot tell apart is said.
  void workbookWritten() {
    Store from;
    fill(from, {"Name", "Notes", "Odd ,\"", "Num"}, hardRecords());
    const QString file = QDir(from.folder()).filePath("all.xlsx");
    const exporter::Outcome out = exporter::exportAll(from.open(), file, {exporter::Format::Workbook, false});
    QCOMPARE(out.records, long(hardRecords().size()));
    QCOMPARE(out.notes.size(), 1);
    QVERIFY2(out.notes[0].contains("1 value is an empty text"), qPrintable(out.notes[0]));
    XlsxReader book(file);
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QCOMPARE(book.sheetNames(), QStringList{"Records"});
    QCOMPARE(book.rowTexts("Records", 1), QStringList({"ID", "Name", "Notes", "Odd ,\"", "Num"}));
    QCOMPARE(book.cellText("Records", "B2"), QStringLiteral("  padded  "));
    QCOMPARE(book.cellText("Records", "E2"), QStringLiteral("00123"));
    QCOMPARE(book.cellText("Records", "E3"), QStringLiteral("lone\rcr and\nlf"));
    QCOMPARE(book.cellText("Records", "C4"), QStringLiteral("=1+1"));
    QVERIFY(book.isBold("Records", "A1"));
    QVERIFY(!QDir(from.folder()).entryList(QDir::Files | QDir::Hidden).join(' ').contains(".part"));
  }

  // A workbook gives the records back too, but for empty texts, which come back as nothing (and
  // are said when exported).
  void workbookRoundTrip() {
    Store from;
    QList<QStringList> records = hardRecords();
    for (QStringList& r : records)
      for (QString& v : r)
        if (!v.isNull() && v.isEmpty()) v = QString();
    records << QStringList{"_x0041_ stays", QString("ctrl\x01\x1f"), QString(32767, u'w'), "  "};
    fill(from, {"Name", "Notes", "Odd ,\"", "Num"}, records);
    const QString file = QDir(from.folder()).filePath("all.xlsx");
    const exporter::Outcome out = exporter::exportAll(from.open(), file, {exporter::Format::Workbook, false});
    QVERIFY2(out.notes.isEmpty(), qPrintable(out.notes.join('\n')));
    Store to;
    adodb::Connection c = to.open();
    std::unique_ptr<import::Source> source = import::openSource(file);
    std::unique_ptr<import::Table> table = source->table("Records");
    const import::Plan plan = import::propose(table->columns(), import::readDestination(c));
    const import::Outcome in = import::run(c, *table, plan);
    QVERIFY(in.problems.isEmpty());
    QCOMPARE(to.records(), from.records());
  }

  // A text longer than a cell holds is never cut: the workbook is refused, CSV suggested, and a
  // file already there stays as it was.
  void workbookRefusesLongText() {
    Store from;
    fill(from, {"Notes"}, {{"short"}, {QString(40000, u'x')}});
    const QString file = QDir(from.folder()).filePath("all.xlsx");
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("before");
    old.close();
    try {
      exporter::exportAll(from.open(), file, {exporter::Format::Workbook, false});
      QFAIL("the workbook was written");
    } catch (const exporter::Error& e) {
      QVERIFY2(e.description().contains("record 2") && e.description().contains("\"Notes\"") &&
                   e.description().contains("CSV"),
               qPrintable(e.description()));
    }
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("before"));
    QCOMPARE(QDir(from.folder()).entryList({"*.part"}, QDir::Files | QDir::Hidden), QStringList());
  }

  // Cancel leaves no file, and the one already there as it was, for both kinds.
  void cancelLeavesNothing_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("csv") << int(exporter::Format::Csv);
    QTest::newRow("workbook") << int(exporter::Format::Workbook);
  }
  void cancelLeavesNothing() {
    QFETCH(int, format);
    Store from;
    QList<QStringList> records;
    for (int i = 0; i < 3000; ++i) records << QStringList{QStringLiteral("record %1").arg(i)};
    fill(from, {"Name"}, records);
    const QString file = QDir(from.folder()).filePath(format == int(exporter::Format::Csv) ? "all.csv" : "all.xlsx");
    adodb::Connection::setProgressIntervalMs(0);
    int asked = 0;
    QVERIFY_THROWS_EXCEPTION(exporter::Cancelled,
                             exporter::exportAll(from.open(), file, {exporter::Format(format), false},
                                                 [&](double) { return ++asked < 3; }));
    adodb::Connection::setProgressIntervalMs(25);
    QVERIFY(asked >= 3);
    QCOMPARE(QDir(from.folder()).entryList(QDir::Files | QDir::Hidden).filter("all"), QStringList());
  }
};

QTEST_MAIN(TestTransferRoundTrip)
#include "tst_transfer_roundtrip.moc"
