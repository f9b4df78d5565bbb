// What a move reads: a refused call leaves the recordset as it was, a move reads the record it
// goes to and the columns asked for so far, a block read matched by key, the stored bytes.
#include "cursor_fixture.h"

#include "platform/adodb/adodb_p.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <map>

using namespace adodb;
using fixture::errorNumber;
using namespace cursor_test;

class TestAdodbReads : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // Every call that reads or writes, refused by another program's write lock, leaves the
  // recordset as it was: the same position, the same record and values, the same edit.
  void failedCallLeavesTheRecordsetAsItWas_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("edit");  // "", "edit" or "add"
    for (const char* call : {"MoveNext", "MovePrevious", "MoveFirst", "MoveLast", "setAbsolutePosition",
                             "Find", "Update", "Delete"}) {
      QTest::newRow(call) << call << "";
      QTest::newRow(qPrintable(QString(call) + ", editing")) << call << "edit";
    }
    for (const char* call : {"MoveNext", "MoveFirst", "Update", "AddNew"})
      QTest::newRow(qPrintable(QString(call) + ", adding")) << call << "add";
  }

  void failedCallLeavesTheRecordsetAsItWas() {
    PELMORA_FILE_ONLY("another program's lock on the file is a file's matter");
    QFETCH(QString, call);
    QFETCH(QString, edit);
    const fixture::BusyTimeout timeout(20);
    People people;
    Recordset rs = people.open();
    rs.setAbsolutePosition(2);
    if (edit == "edit") rs.Fields("City").setValue("Typed");
    if (edit == "add") {
      rs.AddNew();
      rs.Fields("Name").setValue("Typed");
    }
    auto state = [&] {
      QStringList values;
      for (int i = 0; i < rs.FieldCount(); ++i) values << rs.Fields(i).Value().toString();
      return QStringList{QString::number(rs.AbsolutePosition()), QString::number(rs.EditMode()),
                         QString::number(rs.RecordCount())} + values;
    };
    const QStringList before = state();
    fixture::WriteLock lock(people.db);
    const auto error = fixture::errorOf([&] {
      if (call == "MoveNext") rs.MoveNext();
      if (call == "MovePrevious") rs.MovePrevious();
      if (call == "MoveFirst") rs.MoveFirst();
      if (call == "MoveLast") rs.MoveLast();
      if (call == "setAbsolutePosition") rs.setAbsolutePosition(4);
      if (call == "Find") rs.Find("Name = 'Smythe'");
      if (call == "Update") rs.Update();
      if (call == "Delete") rs.Delete();
      if (call == "AddNew") rs.AddNew();
    });
    if (!error) {  // nothing to write, nothing to read: only a call with nothing pending
      QVERIFY2(call == "Update" && edit.isEmpty(), "the call did not meet the lock");
      return;
    }
    QVERIFY2(error->Description().contains("Another program is using the database file '" + people.db.path() + "'"),
             qPrintable(error->Description()));
    QVERIFY(!error->Statement().isEmpty());
    QCOMPARE(state(), before);  // read without going back to the file
    lock.release();
    QCOMPARE(people.stored("City", 2), QVariant("Smyrna"));
    QCOMPARE(people.stored("Name", 6), QVariant("<no record>"));
    QCOMPARE(state(), before);
  }

  // After a move the current record's values come from what the move read.
  void aMovedToRecordIsReadWhileMoving_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("keyset") << int(adOpenKeyset);
    QTest::newRow("static") << int(adOpenStatic);
  }

  void aMovedToRecordIsReadWhileMoving() {
    PELMORA_FILE_ONLY("another program's lock on the file is a file's matter");
    QFETCH(int, type);
    const fixture::BusyTimeout timeout(20);
    People people;
    Recordset rs = people.open(CursorTypeEnum(type));
    rs.MoveLast();
    fixture::WriteLock lock(people.db);
    QCOMPARE(rs.Fields("City").Value(), QVariant("007"));
    QCOMPARE(rs.Fields(0).Value(), QVariant(5LL));
  }

  // Once values have been asked for, a move reads the key and those columns only: a column
  // asked for later is read then, and that read can fail without changing anything else.
  void aMoveReadsTheColumnsAskedForSoFar() {
    PELMORA_FILE_ONLY("another program's lock on the file is a file's matter");
    const fixture::BusyTimeout timeout(20);
    People people;
    Recordset rs = people.open();
    QCOMPARE(rs.Fields("City").Value(), QVariant("Paris"));
    rs.MoveLast();
    fixture::WriteLock lock(people.db);
    QCOMPARE(rs.Fields("City").Value(), QVariant("007"));  // read by the move
    const auto error = fixture::errorOf([&] { rs.Fields("Name").Value(); });
    QVERIFY(error);
    QVERIFY2(error->Description().startsWith("Another program is using the database file"),
             qPrintable(error->Description()));
    QCOMPARE(rs.AbsolutePosition(), 5L);
    QCOMPARE(rs.Fields("City").Value(), QVariant("007"));
    lock.release();
    QCOMPARE(rs.Fields("Name").Value(), QVariant(""));
    QCOMPARE(rs.Fields(0).Value(), QVariant(5LL));
  }

  // A column dropped by another program meanwhile: moves go on over the columns asked for, the
  // columns still there are read when asked for, and the dropped one fails then, leaving the
  // record where it was.
  void aColumnNotAskedForMayGoMeanwhile() {
    People people;
    people.connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    Recordset rs = people.open();
    QCOMPARE(name(rs), QString("Smith"));
    people.db.open().Execute("ALTER TABLE `CustomTable` DROP COLUMN [Phone]");
    rs.MoveNext();
    QCOMPARE(name(rs), QString("Jones"));
    QCOMPARE(rs.Fields("City").Value(), QVariant("Smyrna"));
    QCOMPARE(errorNumber([&] { rs.Fields("Phone").Value(); }), errors::CommandError);
    QCOMPARE(rs.AbsolutePosition(), 2L);
    rs.MoveNext();
    QCOMPARE(name(rs), QString("Brown"));
    QVERIFY(rs.Fields("City").Value().isNull());
  }

  // A static cursor reads a column asked for late for its whole block, matched by key: a record
  // deleted since the block was read has no value there, the others have theirs.
  void aColumnAskedForLateIsReadForTheBlock() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addNumberedPeople(connection, 600);
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.Fields("Name").Value(), QVariant("n1"));
    rs.setAbsolutePosition(300);  // a block of its own, read with Name only
    Connection other = db.open();
    other.Execute("delete from CustomTable where ID in (299, 301)");
    other.Execute("update CustomTable set [City] = 'moved' where ID = 302");
    QCOMPARE(rs.Fields("City").Value(), QVariant("c300"));
    rs.MoveNext();
    QCOMPARE(rs.Fields("Name").Value(), QVariant("n301"));  // read with the block
    QCOMPARE(errorNumber([&] { rs.Fields("City").Value(); }), errors::DeletedRow);
    rs.MoveNext();
    QCOMPARE(rs.Fields("City").Value(), QVariant("moved"));
    rs.MoveNext();
    QCOMPARE(rs.Fields("City").Value(), QVariant("c303"));
    rs.setAbsolutePosition(299);  // a block read after the delete
    QCOMPARE(errorNumber([&] { rs.Fields("Name").Value(); }), errors::DeletedRow);
    QCOMPARE(errorNumber([&] { rs.Fields("City").Value(); }), errors::DeletedRow);
  }

  // A block read that fails halfway (a damaged page) leaves nothing behind for the next one.
  void aFailedBlockReadLeavesNoValuesBehind() {
    PELMORA_FILE_ONLY("a damaged file is a file's matter");
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::engineExecute(connection, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                       "INSERT INTO CustomTable ([Name]) SELECT printf('record-%03d-', i) || "
                       "substr(hex(zeroblob(150)), 1, 300) FROM n");
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenStatic, adLockReadOnly);
    QVERIFY(rs.Fields("Name").Value().toString().startsWith("record-001-"));
    fixture::damagePage(db.path(), "record-390-", true);
    QCOMPARE(errorNumber([&] { rs.setAbsolutePosition(300); }), errors::Unspecified);
    rs.setAbsolutePosition(200);
    QVERIFY2(rs.Fields("Name").Value().toString().startsWith("record-200-"),
             qPrintable(rs.Fields("Name").Value().toString().left(12)));
    rs.MoveNext();
    QVERIFY(rs.Fields("Name").Value().toString().startsWith("record-201-"));
  }

  // Utf8() hands out the stored bytes as they are; a number and an unwritten value as the text
  // Value() gives.
  void utf8_data() {
    QTest::addColumn<QString>("source");  // keyset, static, snapshot
    QTest::newRow("keyset") << "keyset";
    QTest::newRow("static") << "static";
    QTest::newRow("snapshot") << "snapshot";
  }

  void utf8() {
    PELMORA_FILE_ONLY("a column holds values of its one type, so one column cannot hold them all");
    QFETCH(QString, source);
    fixture::Database db;
    Connection connection = db.open();
    connection.Execute("create table Plain (ID INTEGER PRIMARY KEY, v)");
    const QList<QPair<QString, QByteArray>> cases = {
        {"'007'", "007"},
        {"'  padded  '", "  padded  "},
        {"'a' || char(13, 10) || 'b' || char(13)", "a\r\nb\r"},
        {"char(65279) || 'x'", "\xEF\xBB\xBFx"},
        {"'Chlo\xC3\xA9'", "Chlo\xC3\xA9"},
        {"cast(x'ff41' as text)", "\xFF" "A"},  // not UTF-8: still not converted
        {"''", ""},
        {"42", "42"},
        {"-1.5", "-1.5"},
        {"x'0001'", QByteArray("\x00\x01", 2)},
    };
    for (int i = 0; i < cases.size(); ++i)
      fixture::engineExecute(connection,  // values of the file engine's own making
                             QStringLiteral("insert into Plain values (%1, %2)").arg(i + 1).arg(cases[i].first));
    connection.Execute("insert into Plain values (100, NULL)");
    Recordset rs;
    if (source == "snapshot")
      rs.Open("select * from Plain order by ID", connection, adOpenStatic, adLockReadOnly);
    else
      rs.Open("select * from Plain", connection, source == "keyset" ? adOpenKeyset : adOpenStatic, adLockOptimistic);
    for (const auto& expected : cases) {
      const QByteArrayView id = rs.Fields(0).Utf8();
      const QByteArrayView v = rs.Fields(1).Utf8();
      QVERIFY(v.data() != nullptr);
      QCOMPARE(v.toByteArray(), expected.second);
      QCOMPARE(id.toByteArray(), QByteArray::number(rs.AbsolutePosition()));  // still valid
      if (!expected.second.startsWith("\xFF") && !expected.second.startsWith('\0'))
        QCOMPARE(QString::fromUtf8(v.data(), v.size()).remove(QChar(0xFEFF)),
                 rs.Fields(1).Value().toString().remove(QChar(0xFEFF)));
      rs.MoveNext();
    }
    QVERIFY(rs.Fields(1).Utf8().isNull());
    QVERIFY(rs.Fields(1).Utf8().data() == nullptr);
    rs.MoveNext();
    QCOMPARE(errorNumber([&] { rs.Fields(1).Utf8(); }), errors::NoCurrentRecord);
    if (source != "keyset") return;
    rs.MoveFirst();
    rs.Fields(1).setValue("typed");
    QCOMPARE(rs.Fields(1).Utf8().toByteArray(), QByteArray("typed"));
    rs.Fields(1).setValue(QVariant());
    QVERIFY(rs.Fields(1).Utf8().isNull());
    rs.CancelUpdate();
    rs.AddNew();
    QVERIFY(rs.Fields(1).Utf8().isNull());
  }
};

QTEST_GUILESS_MAIN(TestAdodbReads)
#include "tst_adodb_reads.moc"
