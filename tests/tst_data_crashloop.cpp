// Kills a process that saves records and adds and deletes fields, at random moments, again and
// again, and after every kill looks at what the file holds: an intact database, a catalogue
// whose rows are the columns in order, and every save that returned there exactly.

#include "data/access1.h"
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

constexpr int kKills = 30;

QString unhex(const QString& text) { return QString::fromUtf8(QByteArray::fromHex(text.toLatin1())); }

// What the journal allows the database to hold.
struct Expected {
  std::map<qint64, QSet<QString>> names;    // ID: the Name values it may have
  std::map<qint64, QString> notes;          // ID: its Notes, never edited
  std::map<QString, QString> pendingEdit;   // ID: the Name an unfinished edit was writing
  QSet<QString> fields, maybeFields;        // temporary fields there for sure, or perhaps

  void read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& raw : file.readAll().split('\n')) {
      const QStringList w = QString::fromUtf8(raw).split(u' ');
      if (w.size() < 2) continue;  // the last line, cut by the kill, is not a step
      const QString& kind = w[0];
      if (kind == "R" && w.size() == 4) {
        names[w[1].toLongLong()] = {unhex(w[2])};
        notes[w[1].toLongLong()] = unhex(w[3]);
      } else if (kind == "E?" && w.size() == 3) {
        // A record whose save was cut short before the journal heard of it is not followed
        // until an edit of it returns.
        pendingEdit[w[1]] = unhex(w[2]);
        if (names.count(w[1].toLongLong())) names[w[1].toLongLong()].insert(unhex(w[2]));
      } else if (kind == "E!") {
        names[w[1].toLongLong()] = {pendingEdit[w[1]]};
        pendingEdit.erase(w[1]);
      } else if (kind == "A?") {
        maybeFields.insert(w[1]);
      } else if (kind == "A!") {
        maybeFields.remove(w[1]);
        fields.insert(w[1]);
      } else if (kind == "D?") {
        fields.remove(w[1]);
        maybeFields.insert(w[1]);
      } else if (kind == "D!") {
        maybeFields.remove(w[1]);
      }
    }
  }
  // A step the kill cut short may have happened or not: from now on its outcome is what the
  // file says.
  void settle(const QStringList& temporaryFields, const std::map<qint64, QString>& nameOf) {
    for (const QString& f : maybeFields)
      if (temporaryFields.contains(f)) fields.insert(f);
    maybeFields.clear();
    for (auto& [id, allowed] : names)
      if (allowed.size() > 1 && nameOf.count(id)) allowed = {nameOf.at(id)};
    pendingEdit.clear();
  }
};

}  // namespace

class TestCrashLoop : public QObject {
  Q_OBJECT
 private slots:
  void killedAtAnyMomentLosesNothing() {
    QTemporaryDir dir;
    const QString database = dir.filePath("Viruvezadi.mdb"), journal = dir.filePath("journal");
    {
      adodb::Connection c = schema::createDatabase(database);
      schema::addField(c, {"Name", "Textfield", "8", {}});
      schema::addField(c, {"Notes", "Multiline Textfield", "8", {}});
    }
    QRandomGenerator random(20261212);
    Expected expected;
    for (int kill = 0; kill < kKills; ++kill) {
      QFile::remove(journal);
      QProcess child;
      child.start(PELMORA_CRASH_CHILD, {database, journal, QString::number(random.generate()),
                                        QString::number(kill * 1000)});
      QVERIFY(child.waitForStarted());
      // Once it has begun working, at a moment nobody chose.
      QVERIFY(QTest::qWaitFor([&] { return child::journalSize(journal) > 0; }, 10000));
      // ... and once it has written a few more steps, as many as the seed says: the kill lands
      // wherever the child's work has got to, never at a moment the clock chose.
      const qint64 at = child::journalSize(journal) + qint64(random.bounded(1u, 400u));
      QVERIFY(QTest::qWaitFor([&] { return child::journalSize(journal) >= at; }, 10000));
      ::kill(pid_t(child.processId()), SIGKILL);
      QVERIFY(child.waitForFinished());
      expected.read(journal);
      QVERIFY2(check(database, expected), qPrintable(QStringLiteral("after kill %1").arg(kill + 1)));
    }
  }

 private:
  bool check(const QString& database, Expected& expected) {
    adodb::Connection c;
    c.Open(Access1::buildConnectionString(database));
    const QVariant integrity = fixture::engineValue(c, "PRAGMA integrity_check");
    [&] { QCOMPARE(integrity.toString(), QString("ok")); }();
    if (QTest::currentTestFailed()) return false;

    QStringList catalogue;
    adodb::Recordset rows;
    rows.Open(sql::kCatalogueRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
    for (; !rows.IsEOF(); rows.MoveNext()) catalogue << rows.Fields(0).Value().toString();
    adodb::Recordset records;
    records.Open(sql::kRecordRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
    QStringList columns;
    for (int i = 1; i < records.FieldCount(); ++i) columns << records.FieldName(i);
    [&] { QCOMPARE(catalogue, columns); }();
    if (QTest::currentTestFailed()) return false;

    std::map<qint64, QString> nameOf;
    std::map<qint64, QString> notesOf;
    for (; !records.IsEOF(); records.MoveNext()) {
      const qint64 id = records.Fields(0).Value().toLongLong();
      nameOf[id] = records.Fields(1).Value().toString();
      notesOf[id] = records.Fields(2).Value().toString();
    }
    const QStringList temporary = catalogue.mid(2);
    expected.settle(temporary, nameOf);
    [&] {
      for (const auto& [id, allowed] : expected.names) {
        QVERIFY2(nameOf.count(id), qPrintable(QStringLiteral("record %1 is gone").arg(id)));
        QVERIFY2(allowed.contains(nameOf[id]), qPrintable(QStringLiteral("record %1").arg(id)));
        if (expected.notes.count(id)) QCOMPARE(notesOf[id], expected.notes[id]);
      }
      QCOMPARE(QSet<QString>(temporary.begin(), temporary.end()), expected.fields);
    }();
    return !QTest::currentTestFailed();
  }
};

QTEST_MAIN(TestCrashLoop)
#include "tst_data_crashloop.moc"
