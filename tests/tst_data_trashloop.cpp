// Kills a process that deletes records and fields and puts records back, at random moments,
// again and again (on the file and on the server), and after every kill looks at what the
// database holds: every record that was written is in exactly one place, among the records or
// among the deleted records, with its values exactly; every field is in the catalogue with its
// column or among the deleted fields, never both and never neither.

#include "data/access1.h"
#include "data/catalogue.h"
#include "data/schema.h"
#include "data/statements.h"
#include "child_journal.h"
#include "tst_adodb_fixture.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <signal.h>

namespace {

constexpr int kKills = 40;

QString unhex(const QString& text) { return QString::fromUtf8(QByteArray::fromHex(text.toLatin1())); }

// What the journals say was written: each record's Name and Notes, and the fields added.
struct Written {
  std::map<qint64, QStringList> records;
  QSet<QString> fields;  // whose add returned

  void read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& raw : file.readAll().split('\n')) {
      const QStringList w = QString::fromUtf8(raw).split(u' ');
      if (w[0] == "R" && w.size() == 4) records[w[1].toLongLong()] = {unhex(w[2]), unhex(w[3])};
      if (w[0] == "A!" && w.size() == 2) fields.insert(w[1]);
    }
  }
};

QList<QVariantList> rows(adodb::Connection& c, const QString& statement) {
  adodb::Recordset rs;
  rs.Open(statement, c, adodb::adOpenStatic, adodb::adLockReadOnly);
  QList<QVariantList> out;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    QVariantList row;
    for (int i = 0; i < rs.FieldCount(); ++i) row << rs.Fields(i).Value();
    out << row;
  }
  return out;
}

}  // namespace

class TestTrashLoop : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void killedAtAnyMomentLosesNothing() {
    QTemporaryDir dir;
    const QString journal = dir.filePath("journal");
    const QString database =
        fixture::onServer() ? test_server::createDatabase() : dir.filePath("Viruvezadi.mdb");
    {
      adodb::Connection c = schema::createDatabase(database);
      schema::addField(c, {"Name", "Textfield", "8", {}});
      schema::addField(c, {"Notes", "Multiline Textfield", "8", {}});
    }
    QRandomGenerator random(20261214);
    Written written;
    for (int kill = 0; kill < kKills; ++kill) {
      QFile::remove(journal);
      QProcess child;
      child.start(PELMORA_TRASH_CHILD, {database, journal, QString::number(random.generate()),
                                        QString::number(kill * 1000)});
      QVERIFY(child.waitForStarted());
      QVERIFY(QTest::qWaitFor([&] { return child::journalSize(journal) > 0; }, 10000));
      // ... and once it has written a few more steps, as many as the seed says: the kill lands
      // wherever the child's work has got to, never at a moment the clock chose.
      const qint64 at = child::journalSize(journal) + qint64(random.bounded(1u, 400u));
      QVERIFY(QTest::qWaitFor([&] { return child::journalSize(journal) >= at; }, 10000));
      ::kill(pid_t(child.processId()), SIGKILL);
      QVERIFY(child.waitForFinished());
      written.read(journal);
      QVERIFY2(check(database, written), qPrintable(QStringLiteral("after kill %1").arg(kill + 1)));
    }
    QVERIFY2(written.records.size() > 20, "the child wrote too little to tell anything");
  }

 private:
  bool check(const QString& database, const Written& written) {
    adodb::Connection c;
    c.Open(Access1::buildConnectionString(database));
    if (!fixture::onServer()) {
      const QVariant integrity = fixture::engineValue(c, "PRAGMA integrity_check");
      [&] { QCOMPARE(integrity.toString(), QString("ok")); }();
      if (QTest::currentTestFailed()) return false;
    }
    // The catalogue's rows are the columns, in order.
    QStringList catalogue;
    for (const schema::FieldDefinition& f : catalogue::read(c)) catalogue << f.caption;
    const QStringList columns = schema::recordColumns(c);
    [&] { QCOMPARE(QStringList{"ID"} + catalogue, columns); }();
    if (QTest::currentTestFailed()) return false;

    std::map<qint64, QStringList> inTable;
    for (const QVariantList& r : rows(c, "select ID, [Name], [Notes] from CustomTable"))
      inTable[r[0].toLongLong()] = {r[1].toString(), r[2].toString()};
    std::map<qint64, int> entriesOf;
    for (const QVariantList& r :
         rows(c, "select RecordID from DeletedEntries where Kind = 'record'"))
      ++entriesOf[r[0].toLongLong()];
    std::map<qint64, QStringList> inTrash;
    for (const QVariantList& r :
         rows(c, "select e.RecordID, v.FieldName, v.Value from DeletedEntries e, DeletedValues v "
                 "where e.Kind = 'record' and v.EntryID = e.EntryID and v.FieldName in "
                 "('Name', 'Notes')")) {
      QStringList& values = inTrash[r[0].toLongLong()];
      values.resize(2);
      values[r[1].toString() == "Name" ? 0 : 1] = r[2].toString();
    }
    QSet<QString> deletedFields;
    for (const QVariantList& r : rows(c, "select FieldName from DeletedEntries where Kind = 'field'"))
      deletedFields.insert(r[0].toString());
    [&] {
      for (const auto& [id, count] : entriesOf) {
        QVERIFY2(count == 1, qPrintable(QStringLiteral("record %1 is kept %2 times").arg(id).arg(count)));
        QVERIFY2(!inTable.count(id), qPrintable(QStringLiteral("record %1 is both kept and there").arg(id)));
      }
      for (const auto& [id, values] : written.records) {
        QVERIFY2(inTable.count(id) || entriesOf.count(id),
                 qPrintable(QStringLiteral("record %1 is lost").arg(id)));
        QCOMPARE(inTable.count(id) ? inTable[id] : inTrash[id], values);
      }
      for (const QString& field : written.fields)
        QVERIFY2(catalogue.contains(field) != deletedFields.contains(field),
                 qPrintable(QStringLiteral("field %1 is in %2 places").arg(field).arg(
                     int(catalogue.contains(field)) + int(deletedFields.contains(field)))));
    }();
    return !QTest::currentTestFailed();
  }
};

QTEST_GUILESS_MAIN(TestTrashLoop)
#include "tst_data_trashloop.moc"
