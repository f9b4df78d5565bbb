// The recordset and its fields (adodb.h says the rules every class keeps).
#pragma once

#include "adodb_connection.h"

namespace adodb {

class Field;

// A recordset and its positioning rules:
// - Positions run from 1 to RecordCount. Before the first record IsBOF() is true, after the
//   last IsEOF() is true; on an empty recordset both are true. Opening stands on the first
//   record (or on BOF/EOF when there is none).
// - MovePrevious from the first record gives BOF; MoveNext from the last gives EOF; MoveNext at
//   EOF and MovePrevious at BOF raise NoCurrentRecord. MoveFirst/MoveLast on an empty recordset
//   leave both flags true without error.
// - AbsolutePosition is the 1-based position of the current record, adPosBOF or adPosEOF.
// - Fields(i).Value() without a current record raises NoCurrentRecord.
// - A move (MoveFirst, MoveLast, MoveNext, MovePrevious, setAbsolutePosition, Find, and the
//   move of an Update or AddNew) reads the record it goes to before the position changes. When
//   that read fails it raises, and the position, the current record and its values stay as they
//   were. After a move that succeeded, Fields(i).Value() answers from what the move read for
//   every column the move read (a snapshot: every column; a cursor over a table: see below).
//
// Cursors:
// - Over a whole table ("select * from T", names bare, [bracketed] or `quoted`, any case) a
//   cursor reads only the keys (the INTEGER PRIMARY KEY, else rowid) when it opens, in key
//   order, and reads a record's values when a move makes that record current. A keyset cursor on
//   a file only counts the keys when it opens, and reads those its moves need when they need
//   them, a block at a time (keys without a gap, none at all), so that opening takes as long as
//   a count whatever the size of the table; on a server it reads them all. Its memory grows
//   with the number of keys at most. A keyset cursor reads the current record afresh at each move;
//   every other cursor type becomes a static one, which reads a small block ahead. A keyset
//   cursor with a lock type other than read-only (on a connection not opened read-only) can
//   AddNew, Update and Delete. Each column is read once, so a table with as many columns as the
//   engine allows (Connection::MaxColumnsInTable) opens.
// - Such a cursor reads the columns its caller reads, and no others. Until a value has been
//   asked for, a move reads every column; from then on a move reads the key and the columns asked
//   for so far. A column asked for the first time is read then, for the current record (a static
//   cursor: for the records of its block), and moves read it from then on. That first read can
//   fail as a move can (a locked file, a column dropped, a record deleted meanwhile: DeletedRow);
//   it changes nothing else. So a caller that must not fail halfway reads all the values it needs
//   before it changes anything of its own; once it has read them on one record, moves read them.
// - A keyset cursor follows the records other connections add and delete: before each move
//   (MoveFirst, MoveLast, MoveNext, MovePrevious, setAbsolutePosition, Find) it asks the engine,
//   at little cost, whether anybody has changed the database since it last looked, and if so
//   reads (or counts) its keys again. The current record keeps its place among them (its
//   position follows it); when it was deleted it becomes a deleted current record (see Delete).
//   RecordCount and AbsolutePosition follow from then on. A move's reads (the look, the keys, the
//   record) share one read of a file (see ReadTogether).
// - Any other statement (and a view) gives a static snapshot of all its rows taken at Open; it is
//   read-only.
// - CursorType() and LockType() tell what the recordset really is: adOpenKeyset or
//   adOpenStatic, and adLockReadOnly where it cannot be updated.
//
// Editing (updatable keyset cursors only):
// - Fields(i).setValue() changes the record buffer of the current record (EditMode becomes
//   adEditInProgress); Update writes the changed columns by key and reads the written record back
//   in the same statement; CancelUpdate drops the changes (the values shown are those read when
//   the record became current).
// - Update writes only if the columns it writes still hold what this cursor read of them when the
//   record became current (or at the last Update or Resync): when another connection changed one
//   of them meanwhile it raises RowChanged ("The record was changed by another user since it was
//   read.") and writes nothing; a record deleted meanwhile raises DeletedRow. Either way the buffer
//   and EditMode stay. Resync reads the current record again (keeping the buffer), so that the
//   Update after it overwrites what the other wrote. A column another connection changed that
//   this Update does not write is kept as the other wrote it.
// - AddNew appends an empty buffer as the current record at position RecordCount + 1
//   (EditMode adEditAdd); Update inserts it, reads it back in the same statement and keeps its
//   new key at the end of the keyset.
// - Moving to another record while an edit is pending updates it first, as ADO does.
// - Delete removes the current record from the table and from the keyset. Until the next move
//   the deleted record stays current (its values raise DeletedRow; IsEOF and IsBOF are false);
//   MoveNext then goes to the record that followed it, MovePrevious to the one before. Delete
//   during AddNew drops the new record (it was never written), as CancelUpdate does.
// - CancelUpdate after AddNew goes back to the record that was current before it (also to a
//   deleted one).
// - A failed Update raises and keeps the buffer and EditMode, so it can be tried again; nothing
//   was written. A failed Delete leaves the record current. The key column of a written record
//   cannot be set (NotUpdatable).
class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;

  CursorLocationEnum CursorLocation() const;
  void setCursorLocation(CursorLocationEnum location);

  void Open(const QString& source, const Connection& activeConnection,
            CursorTypeEnum cursorType = adOpenForwardOnly, LockTypeEnum lockType = adLockReadOnly,
            long options = -1);
  ObjectStateEnum State() const;
  CursorTypeEnum CursorType() const;
  LockTypeEnum LockType() const;
  EditModeEnum EditMode() const;
  void Close();  // drops a pending edit

  bool IsEOF() const;
  bool IsBOF() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  long AbsolutePosition() const;
  void setAbsolutePosition(long position);  // 1 to RecordCount, else BadArgument
  long RecordCount() const;

  int FieldCount() const;
  Field Fields(int ordinal);
  Field Fields(const QString& name);  // case-insensitive
  QString FieldName(int ordinal) const;

  void AddNew();
  void Update();
  void CancelUpdate();
  void Delete();
  // Reads the current record again from the database (a keyset or static cursor over a table),
  // keeping a pending edit's buffer; an Update after it compares with what it read. Raises
  // DeletedRow when the record is gone (changing nothing), NotUpdatable on a snapshot.
  void Resync();

  // Criteria "column op value": op is =, <>, <, >, <=, >= or like; value a number or a quoted
  // text. Searches from the current record (skipping skipRecords) in the given direction; when
  // nothing matches the recordset stands at EOF (forward) or BOF (backward). From BOF a forward
  // search starts at the first record. A number compares numerically (with texts that read as
  // numbers), a text without regard to case; Null matches nothing. A criterion that cannot be
  // read raises BadArgument, an unknown column ItemNotFound.
  void Find(const QString& criteria, long skipRecords = 0,
            SearchDirectionEnum direction = adSearchForward);

  struct Data;

 private:
  friend class Connection;
  friend class Field;
  std::unique_ptr<Data> d;
};

// One column of the current record; valid while its recordset stays open.
class Field {
 public:
  QString Name() const;
  int Ordinal() const { return ordinal_; }
  QVariant Value() const;
  void setValue(const QVariant& value);
  // The current value as UTF-8 bytes, for loops that write texts on without looking at them.
  // A stored text (or blob) gives its bytes exactly as stored, never converted; the empty text an
  // empty view that is not null; Null (and a new record's unset column) a null view
  // (data() == nullptr); a number, or a value set and not yet written, the UTF-8 of
  // Value().toString(). The view stays valid until the recordset moves, writes (Update, AddNew,
  // Delete, CancelUpdate), resyncs or closes, or its connection closes. Raises as Value() does.
  QByteArrayView Utf8() const;

 private:
  friend class Recordset;
  Field(Recordset* rs, int ordinal) : rs_(rs), ordinal_(ordinal) {}
  Recordset* rs_;
  int ordinal_;
};

}  // namespace adodb
