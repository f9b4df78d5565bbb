// Recordsets: positions, fields, editing through a keyset, Find, and the cursors over a table.
#include "tst_adodb_fixture.h"

#include "platform/adodb/adodb_p.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <map>

using namespace adodb;
using fixture::errorNumber;

class TestAdodbCursor : public QObject {
  Q_OBJECT

 private:
  // Five people; the third has no city, the fifth an empty name.
  struct People {
    fixture::Database db;
    Connection connection = db.openWithTables();
    People() {
      fixture::addPeople(connection, {{"Smith", "Paris"}, {"Jones", "Smyrna"}, {"Brown", ""},
                                      {"Smythe", "Oslo"}, {"", "007"}});
      connection.Execute("update CustomTable set [City] = NULL where ID = 3");
    }
    Recordset open(CursorTypeEnum type = adOpenKeyset, LockTypeEnum lock = adLockOptimistic,
                   const QString& sql = "select * from CustomTable") {
      Recordset rs;
      rs.setCursorLocation(adUseClient);
      rs.Open(sql, connection, type, lock);
      return rs;
    }
    // What another connection reads from the file.
    QVariant stored(const QString& column, int id) const {
      Connection other = db.open();
      Recordset rs;
      rs.Open(QStringLiteral("select [%1] from CustomTable where ID = %2").arg(column).arg(id), other,
              adOpenStatic, adLockReadOnly);
      return rs.IsEOF() ? QVariant(QStringLiteral("<no record>")) : rs.Fields(0).Value();
    }
  };

  static QString name(Recordset& rs) { return rs.Fields(1).Value().toString(); }

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void wholeTableName_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::newRow("bare") << "select * from CustomTable" << "CustomTable";
    QTest::newRow("any case, blanks, semicolon") << "  SELECT  *  FROM customtable ; " << "customtable";
    QTest::newRow("brackets") << "select * from [Custom Table]" << "Custom Table";
    QTest::newRow("brackets, ] doubled") << "select * from [a]]b]]]" << "a]b]";
    QTest::newRow("backquotes") << "select * from `a``b`" << "a`b";
    QTest::newRow("double quotes") << "select * from \"x\"" << "x";
    QTest::newRow("where") << "select * from CustomTable where ID = 1" << "";
    QTest::newRow("columns") << "select ID from CustomTable" << "";
  }

  void wholeTableName() {
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QCOMPARE(adodb::wholeTableName(sql), table);
  }

  void navigation_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("keyset") << int(adOpenKeyset);
    QTest::newRow("static") << int(adOpenStatic);
    QTest::newRow("forward-only") << int(adOpenForwardOnly);
    QTest::newRow("snapshot") << -1;
  }

  void navigation() {
    QFETCH(int, type);
    People people;
    Recordset rs = type < 0 ? people.open(adOpenStatic, adLockReadOnly, "select * from CustomTable order by ID")
                            : people.open(CursorTypeEnum(type));
    QCOMPARE(rs.RecordCount(), 5L);
    QVERIFY(!rs.IsBOF() && !rs.IsEOF());
    QCOMPARE(rs.AbsolutePosition(), 1L);
    QCOMPARE(name(rs), QString("Smith"));
    QStringList names;
    for (; !rs.IsEOF(); rs.MoveNext()) names << name(rs);
    QCOMPARE(names, QStringList({"Smith", "Jones", "Brown", "Smythe", ""}));
    QCOMPARE(rs.AbsolutePosition(), long(adPosEOF));
    QCOMPARE(errorNumber([&] { rs.MoveNext(); }), errors::NoCurrentRecord);
    QCOMPARE(errorNumber([&] { rs.Fields(1).Value(); }), errors::NoCurrentRecord);
    rs.MovePrevious();
    QCOMPARE(name(rs), QString(""));
    QCOMPARE(rs.AbsolutePosition(), 5L);
    for (long position = 4; position >= 1; --position) {
      rs.MovePrevious();
      QCOMPARE(rs.AbsolutePosition(), position);
    }
    rs.MovePrevious();
    QVERIFY(rs.IsBOF() && !rs.IsEOF());
    QCOMPARE(rs.AbsolutePosition(), long(adPosBOF));
    QCOMPARE(errorNumber([&] { rs.MovePrevious(); }), errors::NoCurrentRecord);
    rs.MoveLast();
    QCOMPARE(rs.Fields(0).Value(), QVariant(5LL));
    rs.setAbsolutePosition(3);
    QCOMPARE(name(rs), QString("Brown"));
    QCOMPARE(errorNumber([&] { rs.setAbsolutePosition(6); }), errors::BadArgument);
    rs.MoveFirst();
    QCOMPARE(name(rs), QString("Smith"));
  }

  void emptyRecordset() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    QVERIFY(rs.IsBOF() && rs.IsEOF());
    QCOMPARE(rs.RecordCount(), 0L);
    rs.MoveFirst();
    rs.MoveLast();
    QVERIFY(rs.IsBOF() && rs.IsEOF());
    QCOMPARE(errorNumber([&] { rs.MoveNext(); }), errors::NoCurrentRecord);
    QCOMPARE(errorNumber([&] { rs.MovePrevious(); }), errors::NoCurrentRecord);
    QCOMPARE(errorNumber([&] { rs.Delete(); }), errors::NoCurrentRecord);
  }

  void fieldsByOrdinalAndName() {
    People people;
    Recordset rs = people.open();
    QCOMPARE(rs.FieldCount(), 3);
    QCOMPARE(rs.FieldName(0), QString("ID"));
    QCOMPARE(rs.Fields("name").Name(), QString("Name"));
    QCOMPARE(rs.Fields("CITY").Value(), QVariant("Paris"));
    QCOMPARE(rs.Fields(0).Value(), QVariant(1LL));
    QCOMPARE(errorNumber([&] { rs.Fields(3); }), errors::ItemNotFound);
    QCOMPARE(errorNumber([&] { rs.Fields(-1); }), errors::ItemNotFound);
    QCOMPARE(errorNumber([&] { rs.Fields("Phone"); }), errors::ItemNotFound);
    rs.setAbsolutePosition(3);
    QVERIFY(!rs.Fields("City").Value().isValid());  // Null
    rs.MoveLast();
    const QVariant empty = rs.Fields("Name").Value();
    QCOMPARE(empty.typeId(), int(QMetaType::QString));
    QVERIFY(empty.toString().isEmpty() && !empty.toString().isNull());
    QCOMPARE(rs.Fields("City").Value(), QVariant("007"));
  }

  void addNewAppendsTheKeyAtTheEnd() {
    People people;
    Recordset rs = people.open();
    rs.setAbsolutePosition(2);
    rs.AddNew();
    QCOMPARE(rs.EditMode(), adEditAdd);
    QVERIFY(!rs.IsBOF() && !rs.IsEOF());
    QCOMPARE(rs.AbsolutePosition(), 6L);
    QVERIFY(!rs.Fields("Name").Value().isValid());
    rs.Fields("Name").setValue("Green");
    QCOMPARE(rs.Fields("Name").Value(), QVariant("Green"));
    rs.Update();
    QCOMPARE(rs.EditMode(), adEditNone);
    QCOMPARE(rs.RecordCount(), 6L);
    QCOMPARE(rs.AbsolutePosition(), 6L);
    QCOMPARE(rs.Fields(0).Value(), QVariant(6LL));
    QVERIFY(!rs.Fields("City").Value().isValid());
    QCOMPARE(people.stored("Name", 6), QVariant("Green"));
    rs.MovePrevious();
    QCOMPARE(name(rs), QString(""));

    rs.AddNew();  // nothing set: a record of default values
    rs.Update();
    QCOMPARE(rs.Fields(0).Value(), QVariant(7LL));
    QCOMPARE(rs.RecordCount(), 7L);
    rs.MoveNext();
    QVERIFY(rs.IsEOF());
  }

  // Only the changed column is written, by key.
  void updateWritesTheChangedColumnsByKey() {
    People people;
    Recordset rs = people.open();
    rs.MoveNext();
    rs.Fields("City").setValue("Rome");
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Rome"));
    QCOMPARE(people.stored("City", 2), QVariant("Smyrna"));
    Connection other = people.db.open();
    other.Execute("update CustomTable set [Name] = 'Johns' where ID = 2");
    rs.Update();
    QCOMPARE(rs.EditMode(), adEditNone);
    QCOMPARE(people.stored("City", 2), QVariant("Rome"));
    QCOMPARE(people.stored("Name", 2), QVariant("Johns"));
    QCOMPARE(name(rs), QString("Johns"));  // read back from the table
    QCOMPARE(people.stored("City", 1), QVariant("Paris"));
  }

  void keyColumnCannotBeChanged() {
    People people;
    Recordset rs = people.open();
    QCOMPARE(errorNumber([&] { rs.Fields("ID").setValue(99); }), errors::NotUpdatable);
    rs.AddNew();
    rs.Fields("ID").setValue(99);  // a new record may be given its key
    rs.Update();
    QCOMPARE(rs.Fields(0).Value(), QVariant(99LL));
    QCOMPARE(rs.AbsolutePosition(), 6L);
  }

  void implicitUpdateOnMove() {
    People people;
    Recordset rs = people.open();
    rs.Fields("City").setValue("Lyon");
    rs.MoveNext();
    QCOMPARE(rs.EditMode(), adEditNone);
    QCOMPARE(people.stored("City", 1), QVariant("Lyon"));
    rs.AddNew();
    rs.Fields("Name").setValue("White");
    rs.MoveFirst();
    QCOMPARE(rs.RecordCount(), 6L);
    QCOMPARE(people.stored("Name", 6), QVariant("White"));
  }

  void cancelUpdate() {
    People people;
    Recordset rs = people.open();
    rs.setAbsolutePosition(2);
    rs.Fields("City").setValue("Lyon");
    rs.CancelUpdate();
    QCOMPARE(rs.EditMode(), adEditNone);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Smyrna"));
    rs.AddNew();
    rs.Fields("Name").setValue("White");
    rs.CancelUpdate();
    QCOMPARE(rs.AbsolutePosition(), 2L);
    QCOMPARE(rs.RecordCount(), 5L);
    QCOMPARE(people.stored("Name", 6), QVariant("<no record>"));
  }

  void failedUpdateKeepsTheBuffer() {
    People people;
    people.connection.Execute("create unique index UniqueName on CustomTable([Name])");
    Recordset rs = people.open();
    rs.Fields("Name").setValue("Jones");
    QCOMPARE(errorNumber([&] { rs.Update(); }), errors::IntegrityViolation);
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("Name").Value(), QVariant("Jones"));
    QCOMPARE(errorNumber([&] { rs.MoveNext(); }), errors::IntegrityViolation);
    QCOMPARE(rs.AbsolutePosition(), 1L);
    rs.Fields("Name").setValue("Smithers");
    rs.Update();
    QCOMPARE(people.stored("Name", 1), QVariant("Smithers"));
  }

  void updateOfALockedFileCanBeRetried() {
    PELMORA_FILE_ONLY("another program's lock on the file is a file's matter");
    const fixture::BusyTimeout timeout(50);
    People people;
    Recordset rs = people.open();
    fixture::WriteLock lock(people.db);
    rs.Fields("City").setValue("Lyon");
    QCOMPARE(errorNumber([&] { rs.Update(); }), errors::Unspecified);
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Lyon"));
    lock.release();
    rs.Update();
    QCOMPARE(people.stored("City", 1), QVariant("Lyon"));
  }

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

  // A write reads back the record it wrote in the same statement: the current record is the
  // written one at once, also when the file is locked right after.
  void aWrittenRecordIsCurrentAtOnce() {
    PELMORA_FILE_ONLY("another program's lock on the file is a file's matter");
    const fixture::BusyTimeout timeout(20);
    People people;
    Recordset rs = people.open();
    rs.AddNew();
    rs.Fields("Name").setValue("Green");
    rs.Update();
    rs.MoveFirst();
    rs.Fields("City").setValue("Rome");
    rs.Update();
    fixture::WriteLock lock(people.db);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Rome"));
    QCOMPARE(rs.Fields("Name").Value(), QVariant("Smith"));
    QCOMPARE(rs.AbsolutePosition(), 1L);
  }

  void deleteKeepsTheDeletedRecordCurrentUntilTheNextMove() {
    People people;
    Recordset rs = people.open();
    rs.setAbsolutePosition(2);
    rs.Delete();
    QCOMPARE(people.stored("Name", 2), QVariant("<no record>"));
    QCOMPARE(rs.RecordCount(), 4L);
    QVERIFY(!rs.IsBOF() && !rs.IsEOF());
    QCOMPARE(errorNumber([&] { rs.Fields(1).Value(); }), errors::DeletedRow);
    rs.MoveNext();
    QCOMPARE(name(rs), QString("Brown"));
    QCOMPARE(rs.AbsolutePosition(), 2L);
    rs.Delete();
    rs.MovePrevious();
    QCOMPARE(name(rs), QString("Smith"));
    rs.MoveLast();
    rs.Delete();
    rs.MoveNext();
    QVERIFY(rs.IsEOF());
    QCOMPARE(rs.RecordCount(), 2L);
    rs.MoveLast();
    QCOMPARE(name(rs), QString("Smythe"));
  }

  void deleteDuringAddNewDropsTheNewRecord() {
    People people;
    Recordset rs = people.open();
    rs.AddNew();
    rs.Fields("Name").setValue("White");
    rs.Delete();
    QCOMPARE(rs.EditMode(), adEditNone);
    QCOMPARE(rs.RecordCount(), 5L);
    QCOMPARE(name(rs), QString("Smith"));
  }

  void cancelledAddNewAfterDeleteStandsOnTheDeletedRecord() {
    People people;
    Recordset rs = people.open();
    rs.setAbsolutePosition(2);
    rs.Delete();
    rs.AddNew();
    rs.Fields("Name").setValue("White");
    rs.CancelUpdate();
    QCOMPARE(errorNumber([&] { rs.Fields(1).Value(); }), errors::DeletedRow);
    rs.MoveNext();
    QCOMPARE(name(rs), QString("Brown"));
    QCOMPARE(rs.RecordCount(), 4L);
  }

  void readOnlyRecordsetsRefuseEdits_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lock");
    QTest::addColumn<QString>("sql");
    QTest::newRow("keyset read-only") << int(adOpenKeyset) << int(adLockReadOnly) << "select * from CustomTable";
    QTest::newRow("static optimistic") << int(adOpenStatic) << int(adLockOptimistic) << "select * from CustomTable";
    QTest::newRow("snapshot") << int(adOpenKeyset) << int(adLockOptimistic) << "select * from CustomTable where ID > 0";
  }

  void readOnlyRecordsetsRefuseEdits() {
    QFETCH(int, type);
    QFETCH(int, lock);
    QFETCH(QString, sql);
    People people;
    Recordset rs = people.open(CursorTypeEnum(type), LockTypeEnum(lock), sql);
    QCOMPARE(rs.LockType(), adLockReadOnly);
    QCOMPARE(errorNumber([&] { rs.Fields(1).setValue("x"); }), errors::NotUpdatable);
    QCOMPARE(errorNumber([&] { rs.AddNew(); }), errors::NotUpdatable);
    QCOMPARE(errorNumber([&] { rs.Delete(); }), errors::NotUpdatable);
    QCOMPARE(rs.EditMode(), adEditNone);
  }

  void find_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("keyset") << "select * from CustomTable";
    QTest::newRow("snapshot") << "select * from CustomTable order by ID";
  }

  void find() {
    QFETCH(QString, sql);
    People people;
    Recordset rs = people.open(adOpenKeyset, adLockOptimistic, sql);
    rs.MoveFirst();
    rs.Find("id=4");
    QCOMPARE(name(rs), QString("Smythe"));
    rs.Find("ID = 42");
    QVERIFY(rs.IsEOF());
    rs.MoveFirst();
    rs.Find("Name like 'sm%'");  // the current record counts
    QCOMPARE(rs.AbsolutePosition(), 1L);
    rs.Find("Name like 'sm%'", 1);
    QCOMPARE(rs.AbsolutePosition(), 4L);
    rs.MoveFirst();
    rs.Find("[City] = 'OSLO'");
    QCOMPARE(rs.AbsolutePosition(), 4L);
    rs.MoveFirst();
    rs.Find("City > 6");  // "007" reads as 7; Null matches nothing
    QCOMPARE(rs.AbsolutePosition(), 5L);
    rs.MoveLast();
    rs.Find("Name like 'S%'", 0, adSearchBackward);
    QCOMPARE(rs.AbsolutePosition(), 4L);
    rs.Find("ID<4", 1, adSearchBackward);
    QCOMPARE(rs.AbsolutePosition(), 3L);
    rs.Find("Name = 'Nobody'", 0, adSearchBackward);
    QVERIFY(rs.IsBOF());
    rs.Find("Name = 'it''s'");
    QVERIFY(rs.IsEOF());
    QCOMPARE(errorNumber([&] { rs.Find("Name ~ 'x'"); }), errors::BadArgument);
    QCOMPARE(errorNumber([&] { rs.Find("Name = 'open"); }), errors::BadArgument);
    QCOMPARE(errorNumber([&] { rs.Find("Phone = 1"); }), errors::ItemNotFound);
  }

  void criterionColumnNames_data() {
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QString>("column");
    QTest::newRow("bare") << "Name = 1" << "Name";
    QTest::newRow("bracketed") << "[Two words] = 1" << "Two words";
    QTest::newRow("bracketed, ] doubled") << "[a]]; b] = 'x'" << "a]; b";
    QTest::newRow("backquoted") << "`a``b` like 'x'" << "a`b";
  }

  void criterionColumnNames() {
    QFETCH(QString, criterion);
    QFETCH(QString, column);
    QCOMPARE(Criterion(criterion).column(), column);
  }

  // The catalogue comes back in the order its rows were added, whatever was deleted between.
  void catalogueInInsertionOrder() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    auto add = [&](const char* name) {
      connection.Execute(QStringLiteral("insert into FieldControl values ('%1','Textfield','8','')").arg(name));
    };
    auto remove = [&](const char* name) {
      connection.Execute(QStringLiteral("delete from FieldControl where fieldname='%1'").arg(name));
    };
    add("a");
    add("b");
    add("c");
    remove("b");
    add("d");
    remove("c");
    add("e");
    remove("e");
    add("f");
    Recordset rs;
    rs.Open("select * from FieldControl", connection, adOpenStatic, adLockReadOnly);
    QStringList names;
    for (; !rs.IsEOF(); rs.MoveNext()) names << rs.Fields("fieldname").Value().toString();
    QCOMPARE(names, QStringList({"a", "d", "f"}));
  }

  // A table without a key of its own (the catalogue) keeps its rows in the order they were added,
  // also after some were changed; what numbers them is no column of theirs.
  void aKeylessTableKeepsItsOrder() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    for (const char* name : {"a", "b", "c"})
      connection.Execute(QStringLiteral("insert into FieldControl values ('%1','Textfield','8','')").arg(name));
    connection.Execute("update FieldControl set FieldType='Checkbox' where fieldname='a'");
    Recordset rs;
    rs.Open("select * from FieldControl", connection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(rs.FieldCount(), 4);
    rs.Fields("FieldLength").setValue("4");
    rs.Update();
    rs.Close();
    rs.Open("select * from FieldControl", connection, adOpenStatic, adLockReadOnly);
    QStringList rows;
    for (; !rs.IsEOF(); rs.MoveNext())
      rows << rs.Fields(0).Value().toString() + rs.Fields(1).Value().toString() + rs.Fields(2).Value().toString();
    QCOMPARE(rows, QStringList({"aCheckbox4", "bTextfield8", "cTextfield8"}));
    rs.Close();
    rs.Open("select * from FieldControl where FieldLength = '8'", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.FieldCount(), 4);
    QCOMPARE(rs.RecordCount(), 2L);
  }

  // A static cursor reads ahead in blocks; every record must still be its own, both ways, and
  // a record deleted meanwhile by another connection reports so.
  void staticCursorReadsBlocksBothWays() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.BeginTrans();
    for (int i = 1; i <= 600; ++i)
      connection.Execute(QStringLiteral("insert into CustomTable ([Name]) values ('n%1')").arg(i));
    connection.CommitTrans();
    Connection other = db.open();
    other.Execute("delete from CustomTable where ID % 97 = 0");
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.RecordCount(), 594L);
    other.Execute("delete from CustomTable where ID = 300");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const qint64 id = rs.Fields(0).Value().toLongLong();
      QCOMPARE(rs.Fields(1).Value(), QVariant(QStringLiteral("n%1").arg(id)));
      if (id == 299) break;
    }
    rs.MoveNext();
    QCOMPARE(errorNumber([&] { rs.Fields(1).Value(); }), errors::DeletedRow);
    const long deleted = rs.AbsolutePosition();
    for (rs.MoveLast(); !rs.IsBOF(); rs.MovePrevious()) {
      if (rs.AbsolutePosition() == deleted) continue;
      const qint64 id = rs.Fields(0).Value().toLongLong();
      QCOMPARE(rs.Fields(1).Value(), QVariant(QStringLiteral("n%1").arg(id)));
    }
  }

  // A table with as many columns as the engine allows: its cursor selects each column once.
  void aTableAtTheColumnLimitOpens_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("integer key") << "ID INTEGER PRIMARY KEY AUTOINCREMENT";
    QTest::newRow("integer key not first") << "";
  }

  void aTableAtTheColumnLimitOpens() {
    QFETCH(QString, key);
    fixture::Database db;
    Connection connection = db.open();
    const int limit = connection.MaxColumnsInTable();
    QStringList columns;
    for (int i = 1; i < limit; ++i) columns << QStringLiteral("[c%1] MEMO").arg(i);
    columns.insert(key.isEmpty() ? 5 : 0, key.isEmpty() ? "ID INTEGER PRIMARY KEY" : key);
    connection.Execute("create table Wide (" + columns.join(", ") + ")");
    connection.Execute(QStringLiteral("insert into Wide ([c1], [c%1]) values ('a', 'z')").arg(limit - 1));
    const QString last = QStringLiteral("c%1").arg(limit - 1);
    Recordset rs;
    rs.Open("select * from Wide", connection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(rs.FieldCount(), limit);
    QCOMPARE(rs.Fields(last).Value(), QVariant("z"));
    rs.Fields("c2").setValue("b");
    rs.Update();
    QCOMPARE(rs.Fields("c2").Value(), QVariant("b"));
    rs.AddNew();
    rs.Fields(last).setValue("y");
    rs.Update();
    QCOMPARE(rs.Fields("ID").Value(), QVariant(2LL));
    QCOMPARE(rs.Fields(last).Value(), QVariant("y"));
    rs.MovePrevious();
    QCOMPARE(rs.Fields("c1").Value(), QVariant("a"));
    rs.Close();
    rs.Open("select * from Wide", connection, adOpenStatic, adLockReadOnly);
    rs.MoveLast();
    QCOMPARE(rs.Fields(last).Value(), QVariant("y"));
  }

  // Two editors on one record: an Update over a column the other changed since it was read
  // raises RowChanged and writes nothing; Resync then lets it overwrite. A record the other
  // deleted raises DeletedRow. The buffer and EditMode stay either way.
  void anUpdateOverAnotherUsersChange_data() {
    QTest::addColumn<QString>("other");  // what the other connection did to record 2
    QTest::addColumn<long>("number");
    QTest::newRow("changed the column, by statement") << "update" << errors::RowChanged;
    QTest::newRow("changed the column, through its cursor") << "cursor" << errors::RowChanged;
    QTest::newRow("set the column to Null") << "null" << errors::RowChanged;
    QTest::newRow("deleted the record") << "delete" << errors::DeletedRow;
  }

  void anUpdateOverAnotherUsersChange() {
    QFETCH(QString, other);
    QFETCH(long, number);
    People people;
    Recordset rs = people.open();
    rs.MoveNext();
    QCOMPARE(rs.Fields("City").Value(), QVariant("Smyrna"));
    Connection otherConnection = people.db.open();
    if (other == "update") otherConnection.Execute("update CustomTable set [City] = 'Izmir' where ID = 2");
    if (other == "null") otherConnection.Execute("update CustomTable set [City] = NULL where ID = 2");
    if (other == "delete") otherConnection.Execute("delete from CustomTable where ID = 2");
    if (other == "cursor") {
      Recordset theirs;
      theirs.Open("select * from CustomTable", otherConnection, adOpenKeyset, adLockOptimistic);
      theirs.MoveNext();
      theirs.Fields("City").setValue("Izmir");
      theirs.Update();
    }
    const QVariant theirValue = people.stored("City", 2);
    rs.Fields("City").setValue("Rome");
    const auto error = fixture::errorOf([&] { rs.Update(); });
    QVERIFY(error);
    QCOMPARE(error->Number(), number);
    if (number == errors::RowChanged)
      QCOMPARE(error->Description(), QString("The record was changed by another user since it was read."));
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Rome"));
    QCOMPARE(people.stored("City", 2), theirValue);
    QCOMPARE(rs.AbsolutePosition(), 2L);
    if (number == errors::DeletedRow) {
      QCOMPARE(errorNumber([&] { rs.Resync(); }), errors::DeletedRow);
      QCOMPARE(rs.EditMode(), adEditInProgress);
      return;
    }
    rs.Resync();
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Rome"));  // the buffer is kept
    rs.Update();
    QCOMPARE(people.stored("City", 2), QVariant("Rome"));
    QCOMPARE(rs.Fields("City").Value(), QVariant("Rome"));
    QCOMPARE(rs.EditMode(), adEditNone);
    // What the Update read back is what the next one compares with.
    rs.Fields("City").setValue("Lyon");
    rs.Update();
    QCOMPARE(people.stored("City", 2), QVariant("Lyon"));
  }

  // An Update compares what it read of a column with what the column holds, to the byte and
  // whatever its type: no change seen where there is none, and one seen where only the case
  // of a text changed, also in a column that compares without regard to case.
  void anUpdateComparesWhatItReadExactly_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("otherValue");  // what another connection writes, or empty
    QTest::addColumn<long>("number");
    for (const char* column : {"t", "c", "i", "r", "n", "b"})
      QTest::newRow(qPrintable(QString("unchanged ") + column)) << column << "" << 0L;
    QTest::newRow("case of a text") << "t" << "'ABC'" << errors::RowChanged;
    QTest::newRow("case of a NOCASE text") << "c" << "'ABC'" << errors::RowChanged;
    QTest::newRow("a real") << "r" << "0.30000000000000004" << errors::RowChanged;
  }

  void anUpdateComparesWhatItReadExactly() {
    QFETCH(QString, column);
    QFETCH(QString, otherValue);
    QFETCH(long, number);
    fixture::Database db;
    Connection connection = db.open();
    connection.Execute("create table Typed (ID INTEGER PRIMARY KEY, t TEXT, c TEXT COLLATE NOCASE, "
                       "i INTEGER, r REAL, n NUMERIC, b BLOB)");
    connection.Execute("insert into Typed (t, c, i, r, n, b) values ('abc', 'abc', 5, 0.3, 0.1, X'00ff')");
    Recordset rs;
    rs.Open("select * from Typed", connection, adOpenKeyset, adLockOptimistic);
    const QVariant before = rs.Fields(column).Value();
    if (!otherValue.isEmpty())
      db.open().Execute(QStringLiteral("update Typed set %1 = %2").arg(column, otherValue));
    rs.Fields(column).setValue(column == "b" ? QVariant(QByteArray("\x01", 1)) : QVariant(7));
    QCOMPARE(fixture::errorNumber([&] { rs.Update(); }), number);
    if (number == 0) QVERIFY(rs.Fields(column).Value() != before);
  }

  // Resync shows what the record holds now, keeping what was typed; a column not yet read is
  // read by it as a move would.
  void resyncReadsTheRecordAgain() {
    People people;
    Recordset rs = people.open();
    QCOMPARE(rs.Fields("Name").Value(), QVariant("Smith"));  // moves read Name only from now on
    rs.Fields("City").setValue("Typed");
    people.db.open().Execute("update CustomTable set [Name] = 'Smithson', [City] = 'Nice' where ID = 1");
    QCOMPARE(rs.Fields("Name").Value(), QVariant("Smith"));
    rs.Resync();
    QCOMPARE(rs.Fields("Name").Value(), QVariant("Smithson"));
    QCOMPARE(rs.Fields("City").Value(), QVariant("Typed"));
    rs.CancelUpdate();
    QCOMPARE(rs.Fields("City").Value(), QVariant("Nice"));
    QCOMPARE(rs.AbsolutePosition(), 1L);
    Recordset snapshot = people.open(adOpenStatic, adLockReadOnly, "select * from CustomTable order by ID");
    QCOMPARE(errorNumber([&] { snapshot.Resync(); }), errors::NotUpdatable);
  }

  // A keyset takes in what other connections added and deleted at its next move, and stays on
  // its record: its position and the count follow.
  void aKeysetFollowsOtherUsersInsertsAndDeletes_data() {
    QTest::addColumn<QString>("move");
    QTest::addColumn<long>("position");  // after the move
    QTest::addColumn<QString>("shown");
    QTest::newRow("MoveNext") << "MoveNext" << 3L << "Smythe";
    QTest::newRow("MovePrevious") << "MovePrevious" << 1L << "Jones";
    QTest::newRow("MoveFirst") << "MoveFirst" << 1L << "Jones";
    QTest::newRow("MoveLast") << "MoveLast" << 5L << "Green";
    QTest::newRow("setAbsolutePosition") << "setAbsolutePosition" << 4L << "";
  }

  void aKeysetFollowsOtherUsersInsertsAndDeletes() {
    QFETCH(QString, move);
    QFETCH(long, position);
    QFETCH(QString, shown);
    People people;
    Recordset rs = people.open();
    rs.setAbsolutePosition(3);
    QCOMPARE(name(rs), QString("Brown"));
    Connection other = people.db.open();
    other.Execute("delete from CustomTable where ID = 1");
    other.Execute("insert into CustomTable ([Name]) values ('Green')");
    fixture::hearOthers(people.connection);
    QCOMPARE(rs.RecordCount(), 5L);  // until the next move
    if (move == "MoveNext") rs.MoveNext();
    if (move == "MovePrevious") rs.MovePrevious();
    if (move == "MoveFirst") rs.MoveFirst();
    if (move == "MoveLast") rs.MoveLast();
    if (move == "setAbsolutePosition") rs.setAbsolutePosition(4);
    QCOMPARE(rs.RecordCount(), 5L);
    QCOMPARE(rs.AbsolutePosition(), position);
    QCOMPARE(name(rs), shown);
    QStringList names;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) names << name(rs);
    QCOMPARE(names, QStringList({"Jones", "Brown", "Smythe", "", "Green"}));
  }

  // The current record deleted by another connection: the next move takes it as deleted and
  // goes on from its place, as after a Delete of its own.
  void aKeysetsCurrentRecordDeletedByAnother_data() {
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("shown");
    QTest::newRow("MoveNext") << "MoveNext" << "Smythe";
    QTest::newRow("MovePrevious") << "MovePrevious" << "Jones";
  }

  void aKeysetsCurrentRecordDeletedByAnother() {
    QFETCH(QString, move);
    QFETCH(QString, shown);
    People people;
    Recordset rs = people.open();
    rs.setAbsolutePosition(3);
    people.db.open().Execute("delete from CustomTable where ID = 3");
    fixture::hearOthers(people.connection);
    if (move == "MoveNext") rs.MoveNext();
    if (move == "MovePrevious") rs.MovePrevious();
    QCOMPARE(name(rs), shown);
    QCOMPARE(rs.RecordCount(), 4L);
    QCOMPARE(rs.AbsolutePosition(), move == "MoveNext" ? 3L : 2L);
  }

  // A keyset over more keys than it reads at once (on a file it counts them and reads those its
  // moves need, or none when they run without a gap), walked every way, searched, and changed by
  // its own writes and another connection's: each move lands where a keyset over all the keys
  // would, with the same position, count and values.
  void aKeysetOverManyKeysMovesAsOverAllOfThem_data() {
    QTest::addColumn<QString>("deleted");  // what is deleted before the keyset opens
    QTest::newRow("keys without a gap") << QString();
    QTest::newRow("keys with gaps") << QString("ID % 7 = 3 or (ID > 1500 and ID < 1800)");
    QTest::newRow("the first keys gone") << QString("ID <= 2500");
  }

  void aKeysetOverManyKeysMovesAsOverAllOfThem() {
    QFETCH(QString, deleted);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addNumberedPeople(connection, 4000);
    if (!deleted.isEmpty()) connection.Execute("delete from CustomTable where " + deleted);
    Connection other = db.open();
    std::map<qint64, QString> names;  // what each record's Name is
    std::vector<qint64> keys;         // the keys the table holds, ascending
    {
      Recordset all;
      all.Open("select ID, [Name] from CustomTable order by ID", other, adOpenStatic, adLockReadOnly);
      for (; !all.IsEOF(); all.MoveNext()) {
        keys.push_back(all.Fields(0).Value().toLongLong());
        names[keys.back()] = all.Fields(1).Value().toString();
      }
    }
    qint64 largest = 4000;  // the largest key ever given
    Recordset rs;
    rs.setCursorLocation(adUseClient);
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    long pos = 0;  // where the keyset should stand
    auto indexOf = [&](qint64 key) { return long(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin()); };
    auto check = [&](const QString& what) {
      QVERIFY2(rs.RecordCount() == long(keys.size()), qPrintable(what));
      QVERIFY2(!rs.IsEOF() && !rs.IsBOF(), qPrintable(what));
      QVERIFY2(rs.AbsolutePosition() == pos + 1,
               qPrintable(QStringLiteral("%1: at %2, not %3").arg(what).arg(rs.AbsolutePosition()).arg(pos + 1)));
      const qint64 key = rs.Fields(0).Value().toLongLong();
      QVERIFY2(key == keys[size_t(pos)],
               qPrintable(QStringLiteral("%1: key %2, not %3").arg(what).arg(key).arg(keys[size_t(pos)])));
      QVERIFY2(name(rs) == names[key], qPrintable(what));
    };
    // After a move that may run off an end: back on the record at that end.
    auto atEnd = [&](bool forward) {
      if (forward && rs.IsEOF()) rs.MoveLast();
      if (!forward && rs.IsBOF()) rs.MoveFirst();
    };
    QRandomGenerator random(20240611);
    auto someKey = [&] { return qint64(random.bounded(int(largest) + 10)); };
    for (int step = 0; step < 500; ++step) {
      const long n = long(keys.size());
      QString what;
      switch (random.bounded(14)) {
        case 0:
          what = "MoveFirst";
          rs.MoveFirst();
          pos = 0;
          break;
        case 1:
          what = "MoveLast";
          rs.MoveLast();
          pos = n - 1;
          break;
        case 2:
        case 3:
          what = "MoveNext";
          rs.MoveNext();
          pos = std::min(pos + 1, n - 1);
          atEnd(true);
          break;
        case 4:
          what = "MovePrevious";
          rs.MovePrevious();
          pos = std::max(pos - 1, 0L);
          atEnd(false);
          break;
        case 5: {
          const long to = long(random.bounded(int(n)));
          what = QStringLiteral("setAbsolutePosition(%1)").arg(to + 1);
          rs.setAbsolutePosition(to + 1);
          pos = to;
          break;
        }
        case 6: {
          const qint64 k = someKey();
          what = QStringLiteral("Find ID >= %1").arg(k);
          rs.Find(QStringLiteral("ID >= %1").arg(k));
          const long found = std::max(pos, indexOf(k));
          if (found >= n) {
            QVERIFY2(rs.IsEOF(), qPrintable(what));
            rs.MoveFirst();
            pos = 0;
          } else {
            pos = found;
          }
          break;
        }
        case 7: {
          // A key the table holds, or one it does not, searched for backwards.
          const qint64 k = random.bounded(2) ? keys[size_t(random.bounded(int(n)))] : someKey();
          what = QStringLiteral("Find ID = %1 backwards").arg(k);
          rs.Find(QStringLiteral("ID = %1").arg(k), 0, adSearchBackward);
          const long at = indexOf(k);
          if (at < n && keys[size_t(at)] == k && at <= pos) {
            pos = at;
          } else {
            QVERIFY2(rs.IsBOF(), qPrintable(what));
            rs.MoveFirst();
            pos = 0;
          }
          break;
        }
        case 8: {
          const qint64 k = keys[size_t(random.bounded(int(n)))];
          what = QStringLiteral("Find Name = '%1'").arg(names[k]);
          rs.Find(QStringLiteral("Name = '%1'").arg(names[k]));
          if (indexOf(k) >= pos) {
            pos = indexOf(k);
          } else {
            QVERIFY2(rs.IsEOF(), qPrintable(what));
            rs.MoveLast();
            pos = n - 1;
          }
          break;
        }
        case 9: {
          what = QStringLiteral("Delete %1, MoveNext").arg(keys[size_t(pos)]);
          names.erase(keys[size_t(pos)]);
          keys.erase(keys.begin() + pos);
          rs.Delete();
          rs.MoveNext();  // to the record that followed the deleted one
          if (pos == long(keys.size())) {
            rs.MoveLast();
            pos = long(keys.size()) - 1;
          }
          break;
        }
        case 10: {
          what = "AddNew";
          rs.AddNew();
          const QString added = QStringLiteral("added %1").arg(step);
          rs.Fields("Name").setValue(added);
          rs.Update();
          keys.push_back(++largest);
          names[largest] = added;
          pos = long(keys.size()) - 1;
          break;
        }
        default: {
          // Another connection deletes a record (maybe the current one) and adds one; the next
          // move finds the current record, or the one after it when it went, at its new place.
          const qint64 current = keys[size_t(pos)];
          const qint64 gone = random.bounded(3) == 0 ? current : keys[size_t(random.bounded(int(n)))];
          other.Execute(QStringLiteral("delete from CustomTable where ID = %1").arg(gone));
          other.Execute(QStringLiteral("insert into CustomTable ([Name]) values ('other %1')").arg(step));
          keys.erase(std::find(keys.begin(), keys.end(), gone));
          names.erase(gone);
          keys.push_back(++largest);
          names[largest] = QStringLiteral("other %1").arg(step);
          fixture::hearOthers(connection);
          const bool forward = random.bounded(2) == 0;
          what = QStringLiteral("another deleted %1 and added %2; %3").arg(gone).arg(largest)
                     .arg(forward ? "MoveNext" : "MovePrevious");
          const long place = indexOf(current);  // of the current record, or the one after it
          if (forward) {
            rs.MoveNext();
            pos = gone == current ? place : place + 1;
          } else {
            rs.MovePrevious();
            pos = place - 1;
          }
          if (pos >= long(keys.size())) {
            QVERIFY2(rs.IsEOF(), qPrintable(what));
            rs.MoveLast();
            pos = long(keys.size()) - 1;
          } else if (pos < 0) {
            QVERIFY2(rs.IsBOF(), qPrintable(what));
            rs.MoveFirst();
            pos = 0;
          }
          break;
        }
      }
      check(QStringLiteral("step %1, %2").arg(step).arg(what));
      if (QTest::currentTestFailed()) return;
    }
  }

  // The reads made while a ReadTogether lives share one read of the file: another program cannot
  // commit a write meanwhile (it waits, and past the busy timeout fails). A write inside ends the
  // shared read first and is committed at once; the reads after it share a read of their own, and
  // nothing stays held once it goes.
  void readsTogetherShareOneReadOfTheFile() {
    PELMORA_FILE_ONLY("a file's read lock");
    fixture::BusyTimeout shortWait(100);
    People people;
    Connection other = people.db.open();
    Recordset rs = people.open();
    auto othersWrite = [&] {
      return errorNumber([&] { other.Execute("update CustomTable set [City] = 'Rome' where ID = 1"); });
    };
    {
      const ReadTogether read(people.connection);
      QCOMPARE(othersWrite(), 0L);  // nothing read yet, nothing held
      rs.MoveNext();
      QCOMPARE(othersWrite(), errors::Unspecified);
      rs.Fields("Name").setValue("Jonas");
      rs.Update();
      QCOMPARE(people.stored("Name", 2), QVariant("Jonas"));
      QCOMPARE(othersWrite(), 0L);
      rs.MoveNext();
      QCOMPARE(othersWrite(), errors::Unspecified);
      QCOMPARE(name(rs), QString("Brown"));
    }
    QCOMPARE(othersWrite(), 0L);
  }

  // The cursor's own writes and statements of its own connection are known without reading the
  // keys again; a statement of the same connection is taken in at the next move too.
  void aKeysetFollowsItsOwnConnection() {
    People people;
    Recordset rs = people.open();
    rs.AddNew();
    rs.Fields("Name").setValue("Green");
    rs.Update();
    QCOMPARE(rs.AbsolutePosition(), 6L);
    people.connection.Execute("delete from CustomTable where ID = 1");
    rs.MovePrevious();
    QCOMPARE(name(rs), QString(""));
    QCOMPARE(rs.AbsolutePosition(), 4L);
    QCOMPARE(rs.RecordCount(), 5L);
  }

  // A static cursor keeps the keys it read: a record deleted meanwhile stays a position, and
  // shows what its block read of it.
  void aStaticCursorKeepsItsKeys() {
    People people;
    Recordset rs = people.open(adOpenStatic, adLockReadOnly);
    people.db.open().Execute("delete from CustomTable where ID = 2");
    rs.MoveNext();
    QCOMPARE(rs.RecordCount(), 5L);
    QCOMPARE(rs.AbsolutePosition(), 2L);
    QCOMPARE(name(rs), QString("Jones"));
  }

  void keyQueryUsesTheKeyIndex() {
    PELMORA_FILE_ONLY("the file engine's query plan");
    People people;
    auto plan = [&](const QString& table) {
      // The file engine's own statement: the layer's key query is no statement of the model.
      Statement rs(engineOf(people.connection), "EXPLAIN QUERY PLAN " + keyQueryFor(people.connection, table));
      QString detail;
      while (rs.step()) detail += rs.value(3).toString();
      return detail;
    };
    QVERIFY(!keyQueryFor(people.connection, "CustomTable").contains("INDEXED BY"));
    people.connection.Execute("create index Wide on CustomTable([City], ID)");
    people.connection.Execute("create index CustomTable_Keys on CustomTable(ID)");
    QVERIFY2(plan("CustomTable").contains("COVERING INDEX CustomTable_Keys"), qPrintable(plan("CustomTable")));
    QVERIFY(keyQueryFor(people.connection, "FieldControl").contains("rowid"));
    QVERIFY(keyQueryFor(people.connection, "Nowhere").isEmpty());
  }

  void closedRecordsetRaises() {
    People people;
    Recordset rs = people.open();
    rs.Close();
    QCOMPARE(rs.State(), adStateClosed);
    QCOMPARE(errorNumber([&] { rs.MoveFirst(); }), errors::ObjectClosed);
    QCOMPARE(errorNumber([&] { rs.RecordCount(); }), errors::ObjectClosed);
    rs.Open("select * from CustomTable", people.connection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(errorNumber([&] { rs.Open("select * from CustomTable", people.connection); }), errors::ObjectOpen);
  }
};

QTEST_GUILESS_MAIN(TestAdodbCursor)
#include "tst_adodb_cursor.moc"
