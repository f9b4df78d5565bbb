// Cursors beside other users: an update over another's change, Resync, a keyset following what
// others insert and delete, the keys of a large table, one read of the file shared by a move.
#include "cursor_fixture.h"

#include "platform/adodb/adodb_p.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <map>

using namespace adodb;
using fixture::errorNumber;
using namespace cursor_test;

class TestAdodbOthers : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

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
};

QTEST_GUILESS_MAIN(TestAdodbOthers)
#include "tst_adodb_others.moc"
