// Recordsets: positions, fields, editing through a keyset, Find, and the cursors over a table.
#include "cursor_fixture.h"

#include "platform/adodb/adodb_p.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <map>

using namespace adodb;
using fixture::errorNumber;
using namespace cursor_test;

// Each slot builds its own People or fixture::Database, so no slot sees another's rows. The slots
// show People holding five records with IDs 1 to 5: Smith in Paris, Jones in Smyrna, Brown with a
// Null City, Smythe, and a record with an empty Name whose City is "007".
class TestAdodbCursor : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // A table name comes back only when the statement selects every column of one table with nothing
  // after it. A where clause or a column list gives an empty string. Brackets, backquotes and
  // double quotes are removed and a doubled closer counts as one, so "[a]]b]]]" gives "a]b]". Case
  // is kept, while surrounding blanks and a trailing semicolon are dropped.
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
    // "order by ID" keeps the records in the same order as the table cursors, so all four rows
    // expect one sequence.
    Recordset rs = type < 0 ? people.open(adOpenStatic, adLockReadOnly, "select * from CustomTable order by ID")
                            : people.open(CursorTypeEnum(type));
    // The count is known as soon as the recordset opens, for every cursor type including
    // forward-only.
    QCOMPARE(rs.RecordCount(), 5L);
    QVERIFY(!rs.IsBOF() && !rs.IsEOF());
    QCOMPARE(rs.AbsolutePosition(), 1L);
    QCOMPARE(name(rs), QString("Smith"));
    QStringList names;
    for (; !rs.IsEOF(); rs.MoveNext()) names << name(rs);
    // The fifth Name is an empty text, not Null, which is why name(rs) gives "".
    QCOMPARE(names, QStringList({"Smith", "Jones", "Brown", "Smythe", ""}));
    // Past the last record the position reads adPosEOF, not 6.
    QCOMPARE(rs.AbsolutePosition(), long(adPosEOF));
    // At EOF neither a further move nor a field read wraps around; both raise NoCurrentRecord.
    QCOMPARE(errorNumber([&] { rs.MoveNext(); }), errors::NoCurrentRecord);
    QCOMPARE(errorNumber([&] { rs.Fields(1).Value(); }), errors::NoCurrentRecord);
    // Even the forward-only row expects a step back from EOF to land on record 5.
    rs.MovePrevious();
    QCOMPARE(name(rs), QString(""));
    QCOMPARE(rs.AbsolutePosition(), 5L);
    for (long position = 4; position >= 1; --position) {
      rs.MovePrevious();
      QCOMPARE(rs.AbsolutePosition(), position);
    }
    // A step back from record 1 reaches BOF, and IsEOF stays false.
    rs.MovePrevious();
    QVERIFY(rs.IsBOF() && !rs.IsEOF());
    QCOMPARE(rs.AbsolutePosition(), long(adPosBOF));
    QCOMPARE(errorNumber([&] { rs.MovePrevious(); }), errors::NoCurrentRecord);
    rs.MoveLast();
    // IDs come back as 64-bit integers, so the expected value is written as 5LL.
    QCOMPARE(rs.Fields(0).Value(), QVariant(5LL));
    rs.setAbsolutePosition(3);
    QCOMPARE(name(rs), QString("Brown"));
    // Positions run from 1 to RecordCount, so 6 on five records raises BadArgument.
    QCOMPARE(errorNumber([&] { rs.setAbsolutePosition(6); }), errors::BadArgument);
    rs.MoveFirst();
    QCOMPARE(name(rs), QString("Smith"));
  }

  // The tables from openWithTables hold no rows, so the recordset opens with BOF and EOF both set
  // and a count of 0.
  void emptyRecordset() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    QVERIFY(rs.IsBOF() && rs.IsEOF());
    QCOMPARE(rs.RecordCount(), 0L);
    // Unlike MoveNext and MovePrevious, MoveFirst and MoveLast raise nothing on an empty set and
    // leave both flags set.
    rs.MoveFirst();
    rs.MoveLast();
    QVERIFY(rs.IsBOF() && rs.IsEOF());
    QCOMPARE(errorNumber([&] { rs.MoveNext(); }), errors::NoCurrentRecord);
    QCOMPARE(errorNumber([&] { rs.MovePrevious(); }), errors::NoCurrentRecord);
    QCOMPARE(errorNumber([&] { rs.Delete(); }), errors::NoCurrentRecord);
  }

  // Names are looked up without regard to case, but Name() returns the column's own spelling.
  // Ordinals outside 0..FieldCount-1 and unknown names both raise ItemNotFound.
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
    // Record 3 has a Null City, which reads as an invalid QVariant.
    QVERIFY(!rs.Fields("City").Value().isValid());  // Null
    rs.MoveLast();
    const QVariant empty = rs.Fields("Name").Value();
    QCOMPARE(empty.typeId(), int(QMetaType::QString));
    // The empty Name is kept apart from Null: it is a QString that is empty but not null.
    QVERIFY(empty.toString().isEmpty() && !empty.toString().isNull());
    QCOMPARE(rs.Fields("City").Value(), QVariant("007"));
  }

  void addNewAppendsTheKeyAtTheEnd() {
    People people;
    Recordset rs = people.open();
    rs.setAbsolutePosition(2);
    // AddNew taken from record 2 still moves to position 6, one past the last record, with IsBOF
    // and IsEOF both false.
    rs.AddNew();
    QCOMPARE(rs.EditMode(), adEditAdd);
    QVERIFY(!rs.IsBOF() && !rs.IsEOF());
    QCOMPARE(rs.AbsolutePosition(), 6L);
    // A new record's buffer starts with every field Null until one is set.
    QVERIFY(!rs.Fields("Name").Value().isValid());
    rs.Fields("Name").setValue("Green");
    QCOMPARE(rs.Fields("Name").Value(), QVariant("Green"));
    rs.Update();
    QCOMPARE(rs.EditMode(), adEditNone);
    QCOMPARE(rs.RecordCount(), 6L);
    QCOMPARE(rs.AbsolutePosition(), 6L);
    // The key is given on Update: 6 follows the highest ID, 5. The record is read back, so the
    // City that was never set shows Null.
    QCOMPARE(rs.Fields(0).Value(), QVariant(6LL));
    QVERIFY(!rs.Fields("City").Value().isValid());
    QCOMPARE(people.stored("Name", 6), QVariant("Green"));
    // Position 5 still holds the empty-named record, so the new record went to the end and not
    // after record 2.
    rs.MovePrevious();
    QCOMPARE(name(rs), QString(""));

    rs.AddNew();  // nothing set: a record of default values
    rs.Update();
    // A second insert takes key 7, and the count becomes 7.
    QCOMPARE(rs.Fields(0).Value(), QVariant(7LL));
    QCOMPARE(rs.RecordCount(), 7L);
    rs.MoveNext();
    // The newest record is last: MoveNext from it reaches EOF.
    QVERIFY(rs.IsEOF());
  }

  // Only the changed column is written, by key.
  void updateWritesTheChangedColumnsByKey() {
    // Until Update, the edit lives only in the buffer; the table still holds Smyrna for ID 2.
    People people;
    Recordset rs = people.open();
    rs.MoveNext();
    rs.Fields("City").setValue("Rome");
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Rome"));
    QCOMPARE(people.stored("City", 2), QVariant("Smyrna"));
    Connection other = people.db.open();
    // Another connection changes the Name of the same row between the edit and the Update. Only
    // City is written, by key, so "Johns" survives, and the record read back after Update shows
    // it.
    other.Execute("update CustomTable set [Name] = 'Johns' where ID = 2");
    rs.Update();
    QCOMPARE(rs.EditMode(), adEditNone);
    QCOMPARE(people.stored("City", 2), QVariant("Rome"));
    QCOMPARE(people.stored("Name", 2), QVariant("Johns"));
    QCOMPARE(name(rs), QString("Johns"));  // read back from the table
    // Only the row with ID 2 is written; row 1 keeps Paris.
    QCOMPARE(people.stored("City", 1), QVariant("Paris"));
  }

  void keyColumnCannotBeChanged() {
    People people;
    Recordset rs = people.open();
    // A stored record's key cannot be edited: setValue raises NotUpdatable before anything is
    // buffered.
    QCOMPARE(errorNumber([&] { rs.Fields("ID").setValue(99); }), errors::NotUpdatable);
    rs.AddNew();
    rs.Fields("ID").setValue(99);  // a new record may be given its key
    rs.Update();
    QCOMPARE(rs.Fields(0).Value(), QVariant(99LL));
    // The explicit key 99 still puts the record at position 6, the end of the keyset, not at a
    // place sorted by key.
    QCOMPARE(rs.AbsolutePosition(), 6L);
  }

  // An edit still pending when the cursor moves is written before the move. This holds both for
  // setValue followed by MoveNext and for AddNew followed by MoveFirst.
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
    // MoveFirst saved the pending AddNew: the count is 6 and row 6 is stored.
    QCOMPARE(rs.RecordCount(), 6L);
    QCOMPARE(people.stored("Name", 6), QVariant("White"));
  }

  // CancelUpdate restores the buffer from the stored record. Cancelling an AddNew returns to the
  // position held before it (2) and writes nothing; stored() answers "<no record>" for a missing
  // ID.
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
    // The unique index on Name makes renaming row 1 to Jones clash with row 2.
    people.connection.Execute("create unique index UniqueName on CustomTable([Name])");
    Recordset rs = people.open();
    rs.Fields("Name").setValue("Jones");
    // A refused Update keeps the edit in progress and its buffer intact, so the value can be
    // changed and the Update tried again.
    QCOMPARE(errorNumber([&] { rs.Update(); }), errors::IntegrityViolation);
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("Name").Value(), QVariant("Jones"));
    // The update implied by a move fails the same way, and the cursor stays on record 1.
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
    // While the WriteLock is held, Update fails with Unspecified and keeps the edit. After
    // release() the same Update goes through.
    fixture::WriteLock lock(people.db);
    rs.Fields("City").setValue("Lyon");
    QCOMPARE(errorNumber([&] { rs.Update(); }), errors::Unspecified);
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Lyon"));
    lock.release();
    rs.Update();
    QCOMPARE(people.stored("City", 1), QVariant("Lyon"));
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
    // The move after the insert has nothing pending to write; record 1 is then edited and updated.
    rs.MoveFirst();
    rs.Fields("City").setValue("Rome");
    rs.Update();
    fixture::WriteLock lock(people.db);
    // Name was never edited yet reads "Smith", so the whole record came back with the write, not
    // only the changed column.
    QCOMPARE(rs.Fields("City").Value(), QVariant("Rome"));
    QCOMPARE(rs.Fields("Name").Value(), QVariant("Smith"));
    QCOMPARE(rs.AbsolutePosition(), 1L);
  }

  // Delete removes the row at once and lowers the count, but the cursor stays on the deleted
  // record; its fields raise DeletedRow until the next move.
  void deleteKeepsTheDeletedRecordCurrentUntilTheNextMove() {
    People people;
    Recordset rs = people.open();
    rs.setAbsolutePosition(2);
    rs.Delete();
    QCOMPARE(people.stored("Name", 2), QVariant("<no record>"));
    QCOMPARE(rs.RecordCount(), 4L);
    QVERIFY(!rs.IsBOF() && !rs.IsEOF());
    QCOMPARE(errorNumber([&] { rs.Fields(1).Value(); }), errors::DeletedRow);
    // Positions close up: MoveNext from deleted record 2 lands on Brown, which now holds position
    // 2.
    rs.MoveNext();
    QCOMPARE(name(rs), QString("Brown"));
    QCOMPARE(rs.AbsolutePosition(), 2L);
    // Brown is deleted too, and MovePrevious from it goes to Smith.
    rs.Delete();
    rs.MovePrevious();
    QCOMPARE(name(rs), QString("Smith"));
    rs.MoveLast();
    // The empty-named last record is deleted, and MoveNext reaches EOF. Smith and Smythe remain,
    // so MoveLast finds Smythe.
    rs.Delete();
    rs.MoveNext();
    QVERIFY(rs.IsEOF());
    QCOMPARE(rs.RecordCount(), 2L);
    rs.MoveLast();
    QCOMPARE(name(rs), QString("Smythe"));
  }

  // Delete during an AddNew discards the unsaved record rather than a stored one. The cursor
  // returns to the record it left (Smith), and the count stays 5.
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

  // Delete, then AddNew, then CancelUpdate returns to the deleted record, which still raises
  // DeletedRow until a move.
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

  // Every row must come back read-only. The rows are: a read-only lock requested outright, a
  // static cursor even with an optimistic lock, and a keyset over a statement with a where clause,
  // which wholeTableName resolves to no table.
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
    // LockType reports the lock actually given, not the one asked for.
    QCOMPARE(rs.LockType(), adLockReadOnly);
    // Editing a field, AddNew and Delete each raise NotUpdatable and leave EditMode at adEditNone.
    QCOMPARE(errorNumber([&] { rs.Fields(1).setValue("x"); }), errors::NotUpdatable);
    QCOMPARE(errorNumber([&] { rs.AddNew(); }), errors::NotUpdatable);
    QCOMPARE(errorNumber([&] { rs.Delete(); }), errors::NotUpdatable);
    QCOMPARE(rs.EditMode(), adEditNone);
  }

  void find_data() {
    QTest::addColumn<QString>("sql");
    // The ordered statement runs as a snapshot; Find must give the same positions over it as over
    // the keyset.
    QTest::newRow("keyset") << "select * from CustomTable";
    QTest::newRow("snapshot") << "select * from CustomTable order by ID";
  }

  void find() {
    QFETCH(QString, sql);
    People people;
    Recordset rs = people.open(adOpenKeyset, adLockOptimistic, sql);
    rs.MoveFirst();
    // The criterion's column name is matched without regard to case: "id" finds ID.
    rs.Find("id=4");
    QCOMPARE(name(rs), QString("Smythe"));
    // A forward search with no match leaves the cursor at EOF.
    rs.Find("ID = 42");
    QVERIFY(rs.IsEOF());
    rs.MoveFirst();
    rs.Find("Name like 'sm%'");  // the current record counts
    QCOMPARE(rs.AbsolutePosition(), 1L);
    // A skip of 1 starts the search at the next record, so the next Name starting with "sm" is
    // Smythe at position 4.
    rs.Find("Name like 'sm%'", 1);
    QCOMPARE(rs.AbsolutePosition(), 4L);
    rs.MoveFirst();
    // The test expects the bracketed column compared with 'OSLO' to match the fourth record.
    rs.Find("[City] = 'OSLO'");
    QCOMPARE(rs.AbsolutePosition(), 4L);
    rs.MoveFirst();
    rs.Find("City > 6");  // "007" reads as 7; Null matches nothing
    QCOMPARE(rs.AbsolutePosition(), 5L);
    rs.MoveLast();
    // The backward search starts at the current record: from the empty-named last record, the
    // first Name like 'S%' is Smythe at 4. From there, skipping 1, the next ID below 4 is at
    // position 3.
    rs.Find("Name like 'S%'", 0, adSearchBackward);
    QCOMPARE(rs.AbsolutePosition(), 4L);
    rs.Find("ID<4", 1, adSearchBackward);
    QCOMPARE(rs.AbsolutePosition(), 3L);
    rs.Find("Name = 'Nobody'", 0, adSearchBackward);
    // A backward miss ends at BOF, as a forward miss ends at EOF.
    QVERIFY(rs.IsBOF());
    // A doubled quote inside the literal stands for one quote; no Name is it's, so the search ends
    // at EOF.
    rs.Find("Name = 'it''s'");
    QVERIFY(rs.IsEOF());
    // An unknown operator and an unclosed literal raise BadArgument; an unknown column raises
    // ItemNotFound.
    QCOMPARE(errorNumber([&] { rs.Find("Name ~ 'x'"); }), errors::BadArgument);
    QCOMPARE(errorNumber([&] { rs.Find("Name = 'open"); }), errors::BadArgument);
    QCOMPARE(errorNumber([&] { rs.Find("Phone = 1"); }), errors::ItemNotFound);
  }

  // Only the column name is taken: a bracketed or backquoted name loses its quotes and has its
  // doubled closer made single. Everything from the operator on is left out.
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
      // The name is placed in quotes with no escaping; every name used here is a single letter.
      connection.Execute(QStringLiteral("insert into FieldControl values ('%1','Textfield','8','')").arg(name));
    };
    auto remove = [&](const char* name) {
      connection.Execute(QStringLiteral("delete from FieldControl where fieldname='%1'").arg(name));
    };
    // After the adds and deletes, a, d and f remain, in the order they were added, though d and f
    // came after rows that were deleted.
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
    // Row a is changed before the cursor opens and must still come first.
    connection.Execute("update FieldControl set FieldType='Checkbox' where fieldname='a'");
    Recordset rs;
    rs.Open("select * from FieldControl", connection, adOpenKeyset, adLockOptimistic);
    // Four fields: whatever numbers the rows is not offered as a column of the recordset.
    QCOMPARE(rs.FieldCount(), 4);
    // The first row is a. With no key column, this Update must still reach only row a, as the rows
    // read later show b and c keeping "8".
    rs.Fields("FieldLength").setValue("4");
    rs.Update();
    rs.Close();
    rs.Open("select * from FieldControl", connection, adOpenStatic, adLockReadOnly);
    QStringList rows;
    for (; !rs.IsEOF(); rs.MoveNext())
      rows << rs.Fields(0).Value().toString() + rs.Fields(1).Value().toString() + rs.Fields(2).Value().toString();
    QCOMPARE(rows, QStringList({"aCheckbox4", "bTextfield8", "cTextfield8"}));
    rs.Close();
    // With a where clause, the snapshot still has four fields and finds the two rows of length 8.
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
    // 600 rows inside one transaction get IDs 1 to 600.
    for (int i = 1; i <= 600; ++i)
      connection.Execute(QStringLiteral("insert into CustomTable ([Name]) values ('n%1')").arg(i));
    connection.CommitTrans();
    Connection other = db.open();
    // The multiples of 97 up to 600 are 97, 194, 291, 388, 485 and 582: six rows, leaving 594.
    other.Execute("delete from CustomTable where ID % 97 = 0");
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.RecordCount(), 594L);
    // This row goes after the static cursor opened, so the cursor still lists it.
    other.Execute("delete from CustomTable where ID = 300");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const qint64 id = rs.Fields(0).Value().toLongLong();
      QCOMPARE(rs.Fields(1).Value(), QVariant(QStringLiteral("n%1").arg(id)));
      // The loop stops at ID 299. Because 291 is the only nearby multiple of 97, the next record
      // is the one with ID 300.
      if (id == 299) break;
    }
    rs.MoveNext();
    QCOMPARE(errorNumber([&] { rs.Fields(1).Value(); }), errors::DeletedRow);
    const long deleted = rs.AbsolutePosition();
    // The walk back from the end skips the deleted position and checks that every Name matches its
    // own ID, so blocks read backward must still fit their records.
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
    // An empty key gives an "ID INTEGER PRIMARY KEY" column inserted at index 5 rather than first.
    QTest::newRow("integer key not first") << "";
  }

  void aTableAtTheColumnLimitOpens() {
    QFETCH(QString, key);
    fixture::Database db;
    Connection connection = db.open();
    const int limit = connection.MaxColumnsInTable();
    QStringList columns;
    // limit - 1 MEMO columns plus the key make exactly limit columns.
    for (int i = 1; i < limit; ++i) columns << QStringLiteral("[c%1] MEMO").arg(i);
    columns.insert(key.isEmpty() ? 5 : 0, key.isEmpty() ? "ID INTEGER PRIMARY KEY" : key);
    connection.Execute("create table Wide (" + columns.join(", ") + ")");
    // Only the first and last MEMO columns of the single row are filled.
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
    // The new row takes ID 2, after the one inserted row.
    QCOMPARE(rs.Fields("ID").Value(), QVariant(2LL));
    QCOMPARE(rs.Fields(last).Value(), QVariant("y"));
    // MovePrevious from the new row reaches the first row, whose c1 is 'a'.
    rs.MovePrevious();
    QCOMPARE(rs.Fields("c1").Value(), QVariant("a"));
    rs.Close();
    rs.Open("select * from Wide", connection, adOpenStatic, adLockReadOnly);
    rs.MoveLast();
    QCOMPARE(rs.Fields(last).Value(), QVariant("y"));
  }

  void keyQueryUsesTheKeyIndex() {
    PELMORA_FILE_ONLY("the file engine's query plan");
    People people;
    // The plan's detail text, its fourth column, is joined across steps so that contains() can
    // search it.
    auto plan = [&](const QString& table) {
      // The file engine's own statement: the layer's key query is no statement of the model.
      Statement rs(engineOf(people.connection), "EXPLAIN QUERY PLAN " + keyQueryFor(people.connection, table));
      QString detail;
      while (rs.step()) detail += rs.value(3).toString();
      return detail;
    };
    // Before any index is added, the key query forces none with INDEXED BY.
    QVERIFY(!keyQueryFor(people.connection, "CustomTable").contains("INDEXED BY"));
    // The index named Wide, led by City, holds ID too, yet the plan must use CustomTable_Keys as a
    // covering index.
    people.connection.Execute("create index Wide on CustomTable([City], ID)");
    people.connection.Execute("create index CustomTable_Keys on CustomTable(ID)");
    QVERIFY2(plan("CustomTable").contains("COVERING INDEX CustomTable_Keys"), qPrintable(plan("CustomTable")));
    // FieldControl has no key column, so its key query uses rowid; an unknown table gives an empty
    // query.
    QVERIFY(keyQueryFor(people.connection, "FieldControl").contains("rowid"));
    QVERIFY(keyQueryFor(people.connection, "Nowhere").isEmpty());
  }

  void closedRecordsetRaises() {
    People people;
    Recordset rs = people.open();
    rs.Close();
    // After Close, moves and counts raise ObjectClosed. The recordset can be opened again, but
    // opening one that is already open raises ObjectOpen.
    QCOMPARE(rs.State(), adStateClosed);
    QCOMPARE(errorNumber([&] { rs.MoveFirst(); }), errors::ObjectClosed);
    QCOMPARE(errorNumber([&] { rs.RecordCount(); }), errors::ObjectClosed);
    rs.Open("select * from CustomTable", people.connection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(errorNumber([&] { rs.Open("select * from CustomTable", people.connection); }), errors::ObjectOpen);
  }
};

QTEST_GUILESS_MAIN(TestAdodbCursor)
#include "tst_adodb_cursor.moc"
