// An ADO-style data access layer over SQLite files and PostgreSQL servers.
//
// The application reaches its database only through these classes: a Connection opened from an
// OLE DB style connection string, Recordsets opened over SQL text, and Errors that carry an
// ADO-like number and a description. The database file is an SQLite 3 file, whatever its name;
// a Data Source that is a postgresql:// address names a database on a PostgreSQL server instead.
// The same statement texts, the same calls and the same errors serve both (see "The database
// server" below); the windows never know which one they use.
//
// Rules every class here keeps:
// - No statement stays open between two calls of the layer. A call prepares (or takes
//   from its cache) what it needs, steps it, and resets it before returning, so no read lock is
//   held while the application waits for the user, and other connections to the same file can
//   write at any time.
// - Every write outside BeginTrans/CommitTrans is committed at once (autocommit); a crash never
//   leaves a half-written record.
// - A text value is never converted: a Null column gives a null QVariant, a text column gives a
//   QString exactly as stored ("007" stays "007", "  padded  " keeps its blanks, CR LF and a lone
//   CR stay, a leading U+FEFF is a character, NUL characters of a bound value are kept), an
//   empty QString is written as the empty text, never as Null.
// - Every statement text is one of the statement model's (model.h): read once, kept, and rendered
//   by the engine in its own dialect. A text outside the model is refused on every engine
//   (CommandError, naming what is not in the model) before anything runs, so that no statement
//   works on one store only. Texts order and compare by the bytes of their UTF-8 on every engine.
// - One call runs exactly one statement. A text holding a second statement is refused before
//   anything runs (CommandError); a trailing ';', blanks and comments may follow the statement.
//   A NUL character cannot stand in a statement text (CommandError): a value holding one must be
//   bound (Field::setValue), not written into the text.
// - A name in [brackets] may hold any character; a ']' inside is written doubled ("[a]]b]" names
//   a]b), so that every name stays one identifier whatever it holds.
// - Every statement sees the schema the file holds when it runs, also when another connection or
//   process changed it after this connection last looked: a schema change (ALTER, CREATE, DROP)
//   runs after a read of the schema, in a transaction of its own when none is open.
// - A call that fails changes nothing: a failed move leaves the position, the current record and
//   what was read of it, and any pending edit as they were; a failed write leaves the buffer and
//   EditMode; a failed Open leaves the recordset closed.
// - A long statement can be watched and cancelled (Connection::setProgress); a cancelled statement
//   fails like any other (OperationCancelled) and changes nothing.
// - Descriptions tell what the user can act on: a damaged file ("The database file '...' is
//   damaged (...)") and a file locked past the busy timeout ("Another program is using the
//   database file '...' (...)") name the file as the connection string gave it, wherever the
//   engine meets it; a table whose record numbers have run out says so ("The largest record
//   number has been reached; no more records can be added."), a full disk stays a full disk.
//   Error::Statement() gives the statement that failed, for tests and debugging only.
// - The layer never shows a window.
//
// The database server (a postgresql:// Data Source):
// - Names: a [bracketed], `backquoted`, "quoted" or bare name names the same table or column
//   whatever its ASCII case, as on a file; names read back (FieldName, the schema rowsets) are
//   spelled as the statement that made the object spelled them. MEMO, LONGTEXT, LONGCHAR and
//   NOTE are text; INTEGER PRIMARY KEY numbers the records itself, and the next number follows
//   the largest key ever given; a table without one keeps its rows in the order they were added
//   (a hidden row number no result shows). A text column the layer makes orders by bytes
//   (COLLATE "C"). COLLATE NOCASE compares without regard to case. LIKE
//   has the Access meaning with the same matches as on a file; its pattern must be a quoted text.
// - A text cannot hold the NUL character there: a value holding one is refused (CommandError),
//   never cut short.
// - A row another user keeps locked makes a write wait no longer than the busy timeout, then
//   raise Unspecified "Another user is changing the same records on the database server
//   host:port/database (...)."; a statement past the server's time limit (setStatementTimeoutMs)
//   raises Unspecified "The database server ... stopped the statement ...". Reading never waits.
// - A statement of the layer started while another is still being read ends the first, whose
//   next step raises Unspecified ("... rows were lost ...") rather than seem to reach its end.
//   A result column is named as the statement wrote it (an alias keeps its case).
// - A connection the server lost fails the call that meets it ("... cannot be reached (...).")
//   and nothing of it is done; the next call connects again.
// - A transaction in which a statement failed is rolled back by the server: CommitTrans then
//   raises Unspecified rather than seeming to commit.
// - The engine's own tables in adSchemaTables are the server's catalogue (pg_catalog,
//   information_schema), as "SYSTEM TABLE"; adSchemaColumns lists the database's own tables.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace adodb {

enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum ConnectModeEnum { adModeUnknown = 0, adModeRead = 1, adModeWrite = 2, adModeReadWrite = 3 };
enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum {
  adOpenUnspecified = -1,
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3
};
enum LockTypeEnum {
  adLockUnspecified = -1,
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4
};
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };
enum SearchDirectionEnum { adSearchBackward = -1, adSearchForward = 1 };
enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum PositionEnum { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

// Error numbers, as ADO reports them (HRESULTs as signed 32-bit values).
namespace errors {
constexpr long NoTable = -2147217865;          // 0x80040E37: the table does not exist
constexpr long CommandError = -2147217900;     // 0x80040E14: syntax error, unknown column...
constexpr long IntegrityViolation = -2147217873;  // 0x80040E2F: a constraint refused the write
constexpr long DeletedRow = -2147217885;       // 0x80040E23: the record was deleted meanwhile
constexpr long RowChanged = -2147217864;       // 0x80040E38: another user changed it since it was read
constexpr long Unspecified = -2147467259;      // 0x80004005: open failed, file locked, I/O error
constexpr long ProviderNotFound = -2146824582;  // 3706: provider cannot be found
constexpr long ObjectClosed = -2146824584;     // 3704: operation not allowed when closed
constexpr long ObjectOpen = -2146824583;       // 3705: operation not allowed when open
constexpr long NoCurrentRecord = -2146825267;  // 3021: BOF or EOF, or record deleted
constexpr long ItemNotFound = -2146825023;     // 3265: no field of that name or ordinal
constexpr long NotUpdatable = -2146825037;     // 3251: the recordset does not support this
constexpr long BadArgument = -2146825287;      // 3001: arguments of the wrong type or out of range
constexpr long OperationCancelled = -2146824576;  // 3712: the progress function cancelled it
constexpr long StillExecuting = -2146824577;   // 3711: a statement of the connection is running
}  // namespace errors

class Error : public std::runtime_error {
 public:
  Error(long number, const QString& description, const QString& statement = QString());
  long Number() const { return number_; }
  QString Description() const { return description_; }
  // The statement text that failed, as the caller gave it (or the layer's own statement for a
  // cursor's read or write); empty when the error did not come from a statement. For tests and
  // debugging: it is never meant for the user.
  QString Statement() const { return statement_; }

 private:
  long number_;
  QString description_;
  QString statement_;
};

class Recordset;
struct ConnectionData;
class Engine;

// What an open database is and what it can do: callers ask this, never which engine it is.
struct Capabilities {
  // A database file on this computer (DatabaseFile() names it): the application makes it, keeps
  // checked copies of it (CopyTo, CheckIntegrity) and restores them.
  bool keepsFile = false;
  // A database server that other users work on at the same time; it keeps and backs up its
  // records itself (pg_dump), and the application copies nothing.
  bool sharedServer = false;
  // Columns may have been declared with a type that stores some texts as numbers
  // (ColumnsChangingText can find such columns, KeepTextInColumns convert them).
  bool typedColumns = false;
};

// A connection to one database file. Copies share the same open connection, as ADO object
// references do; the SQLite handle is closed by Close() or when the last copy goes (a Recordset
// opened on it counts as a copy, as its ActiveConnection).
// Close() with recordsets still open: a recordset over a whole table (keyset or static) is closed
// with it (State() gives adStateClosed and every other call raises ObjectClosed); a snapshot
// recordset keeps working from its rows.
class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&);
  Connection& operator=(const Connection&);

  int Mode() const;
  void setMode(int mode);  // adModeRead opens read-only; anything else read-write

  // Keys of the connection string are case-insensitive; values may be quoted with " or '.
  // Provider must be Microsoft.Jet.OLEDB.4.0 or Microsoft.ACE.OLEDB.12.0 (any case); Data Source
  // is the file path, or a libpq address (postgresql://user@host:port/database?...). Opening
  // never creates a file. A missing file, a directory, a file that is not a database or is
  // damaged, or a file locked by another process past the busy timeout raise an Error whose
  // description names the path and the reason. A server that cannot be reached raises
  // Unspecified "The database server host:port/database cannot be reached (...)."; an address
  // holding a password is refused (Unspecified) before anything connects: the password comes
  // from ~/.pgpass or PGPASSWORD only.
  void Open(const QString& connectionString, const QString& user = QString(),
            const QString& password = QString(), long options = -1);
  // Runs one statement that returns no rows. Returns the number of rows it changed. A schema
  // change runs against the schema the file holds now (see the rules above).
  long Execute(const QString& sql, long options = -1);
  // A static snapshot of the schema as the file holds it now (also when another connection or
  // process changed it since this connection last looked).
  // adSchemaTables: columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE ("TABLE", "VIEW"
  // or "SYSTEM TABLE" for the engine's own), DESCRIPTION, in table-name order.
  // adSchemaColumns: columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME,
  // ORDINAL_POSITION (1-based, the column's place in "select *" order), DATA_TYPE (the declared
  // type as text, or Null), in table-name then ordinal order; tables only (no views).
  // Restrictions follow ADO, one element per column in the order above: element 2 restricts
  // TABLE_NAME (case-insensitive), element 3 COLUMN_NAME (adSchemaColumns, case-insensitive) or
  // TABLE_TYPE (adSchemaTables). A Null or empty element restricts nothing; elements 0 and 1
  // (catalog, schema) restrict nothing, since a file has one of each. More elements than the
  // rowset has columns raise BadArgument.
  Recordset OpenSchema(SchemaEnum schema, const QVariantList& restrictions = {});
  ObjectStateEnum State() const;
  void Close();

  long BeginTrans();  // 1; nesting is not supported and raises an Error
  void CommitTrans();
  void RollbackTrans();

  QString ConnectionString() const;
  // The file path of the open database, or its server as host:port/database (never a password).
  QString DataSource() const;

  // Why a database opened to write can only be read, said once to the user (empty when it can be
  // written): a server database its administrator made read-only, or a standby server. Every
  // write then raises Unspecified "The database ... can only be read (...): nothing was changed."
  QString ReadOnlyReason() const;
  // What is connected, for the user: the database file's path, or "the database D on the server
  // H:P, as U" as libpq connected after applying the address's settings (never a password).
  QString ConnectedTo() const;

  // What the open database is and can do.
  adodb::Capabilities Capabilities() const;

  // How many columns a table may have on this engine; a column added past it is refused. On a
  // server 1600, where a table without an integer key spends one on its hidden row number, and
  // the server counts a deleted column for good.
  int MaxColumnsInTable() const;

  // A number that changes whenever anybody (this connection, another one, another program)
  // changes the schema of the database. Cheap enough to ask before every read or write: on a
  // server it counts the schema changes other connections of the layer announced, heard without
  // asking the server (so they are known once the server's next answer or notice has come).
  qint64 SchemaVersion() const;

  // ---- keeping the records safe (safekeeping.cpp; on a server they are the server's) ----
  // The database file the connection is open on, as the connection string names it; empty for a
  // database on a server.
  QString DatabaseFile() const;
  // The columns of a table (its key apart), in "select *" order, whose declared type makes the
  // engine store some texts as something else: on a file, a column declared MEMO, INTEGER, REAL,
  // NUMERIC, DATE... (any type but those of text, BLOB and none) stores "007" as 7, "1e5" as
  // 100000 and " 12 " as 12. Empty on a server, where such columns keep text, and for a missing
  // table.
  QStringList ColumnsChangingText(const QString& table);
  // Rebuilds the table so that every column keeps a text exactly as written: the columns
  // ColumnsChangingText names become text columns, and everything else stays: the rows with
  // their keys, in their order; the key's numbering (a number once given out is not given
  // again); the indexes and triggers of the table; the columns' order, names and the rest of
  // their definitions; every other table. A value stored as a number becomes the text it reads
  // as (Fields(i).Value().toString()); Null stays Null, a text or a blob stays as it is. Runs in
  // the caller's transaction when one is open, else in one of its own, watched by the progress
  // function; a failure changes nothing. Does nothing when no column needs it.
  void KeepTextInColumns(const QString& table);
  // Writes a copy of the whole database, as it stood at one moment, to the new file path while
  // other connections go on reading and writing (a writer waits a moment at most; what it writes
  // meanwhile makes the copy start again, and after a few such starts the copy is made in one
  // go). The progress function watches it and may cancel it (OperationCancelled). A copy that
  // fails leaves no file behind. Raises Unspecified when path exists, inside a transaction, when
  // the copy cannot be written (the description says why: a full disk, a folder that cannot be
  // written) and on a server, whose records are the server's to back up.
  void CopyTo(const QString& path);
  // Reads the whole database (or the database file at path: a copy of it) and says what is
  // wrong with it: empty when it is sound, otherwise the engine's findings (the first ten). Takes
  // as long as reading every page, watched by this connection's progress function. Empty on a
  // server.
  QString CheckIntegrity(const QString& path = QString());

  // How long a statement waits for another process's lock before it reports it (connections
  // opened afterwards).
  static void setBusyTimeoutMs(int ms);
  static int busyTimeoutMs();
  // How long a statement may run on a database server before the server stops it (connections
  // opened afterwards; 0: no limit), so that a row another user keeps locked never hangs a
  // window. A file's statements are not limited.
  static void setStatementTimeoutMs(int ms);
  static int statementTimeoutMs();

  // Watches long statements: while a statement of this connection runs, tick is called about
  // every progressIntervalMs() (never for a statement done sooner). Returning false cancels the
  // statement: it raises OperationCancelled ("The operation was cancelled.") and changes nothing.
  // Inside a transaction the engine may roll the whole transaction back with it, so a caller
  // rolls back as after any failure (a Transaction guard does; RollbackTrans raises when the
  // engine has done it already). A tick that throws cancels as false does (what it threw is not
  // passed on). While tick runs, every call that would run a statement on this connection (or
  // close it) raises StillExecuting: tick may let the window paint, but must not reach this
  // connection. An empty function stops watching. The function is kept across Close and Open.
  void setProgress(std::function<bool()> tick);
  // What the application shows while a call waits on a database server without a progress
  // function of its own (or while the layer's own statements wait): show(server) is called once
  // a wait has lasted progressIntervalMs() and gives the function called from then on, as a
  // progress function is; false cancels. What it holds goes when the wait ends. Every wait on a
  // server has an end: an answer that takes longer than the server's time limit allows (plus a
  // few seconds) drops the connection ("... cannot be reached (...)."), and after a cancel the
  // answer is waited for less than a second before the connection is dropped; the next call
  // connects again.
  static void setServerWait(std::function<std::function<bool()>(const QString& server)> show);
  // How often the progress function is called while a statement runs (tests shorten it).
  static void setProgressIntervalMs(int ms);
  static int progressIntervalMs();

 private:
  friend class Recordset;
  friend class Appender;
  friend class ReadTogether;
  friend QString keyQueryFor(const Connection& connection, const QString& table);
  friend Engine& engineOf(const Connection& connection);
  friend Connection CreateDatabase(const QString& connectionString);
  std::shared_ptr<ConnectionData> d;
};

// The calls made while it lives read one state of the database: on a file they share one read
// (one read lock, one look at what others wrote) instead of one each; on a server each reads as
// it would. For a few reads that belong together, such as a check and the move after it: a write
// ends the shared read first, and nothing is held once it goes. Nests.
class ReadTogether {
 public:
  explicit ReadTogether(const Connection& connection);
  ~ReadTogether();
  ReadTogether(const ReadTogether&) = delete;
  ReadTogether& operator=(const ReadTogether&) = delete;

 private:
  std::shared_ptr<ConnectionData> d;
  const void* engine_;
};

// Commits on commit(); rolls back when it goes out of scope uncommitted.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  void commit();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

 private:
  Connection& connection_;
  bool done_ = false;
};

// Adds many rows to one table at once, far faster than a recordset's AddNew: a file binds each
// row to one prepared insert, a server streams the rows with COPY. It works inside the
// transaction the caller holds open (BeginTrans or a Transaction guard), which is refused
// otherwise (Unspecified), so that a failure or a cancel rolls every row back. Each value is
// UTF-8 text exactly as it is to be stored, or Null. A row the engine refuses raises at append()
// or, on a server, at finish(); a text holding a NUL character is refused (CommandError). After
// any failure the caller rolls back. Column names are the table's, as Recordset names them; an
// integer key among them stores the given numbers, and new numbers follow the largest.
class Appender {
 public:
  Appender(Connection& connection, const QString& table, const QStringList& columns);
  ~Appender();  // an append not finished is abandoned (the caller rolls back)
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;
  // One row: one value per column, in the order given; a view whose data() is nullptr is Null.
  void append(const QByteArrayView* values);
  // Ends the append; raises when the engine refused a row. Returns the number of rows appended.
  long finish();

  struct Data;

 private:
  std::unique_ptr<Data> d;
};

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

// A statement text of the model (model.h) as the file engine runs it: Access column types (MEMO,
// LONGTEXT, LONGCHAR, NOTE) become TEXT where they stand as a column type (CREATE TABLE, ALTER
// TABLE ADD, CAST); a name or alias spelled so is left alone. Every name is backquoted (SQLite
// knows no escape inside brackets). Every connection also gets like() with the Access meaning.
// Raises CommandError for a text outside the model.
// Errors carry the engine's message: "no such table" gives NoTable, other statement errors
// (syntax, unknown column) CommandError, a refused constraint IntegrityViolation, a statement
// cancelled by the progress function OperationCancelled, anything else (locked file, damaged
// file, I/O, read-only) Unspecified.
QString translateSql(const QString& sql);

// Whether a text is the address of a database on a server (a postgresql:// or postgres://
// address), as a setting naming one must be.
bool isServerAddress(const QString& dataSource);
// Whether a Data Source names a database file, which the application makes, copies and looks at
// as a file (false for a database on a server, which its administrator makes and keeps).
bool isDatabaseFile(const QString& dataSource);
// A Data Source as it may be shown: a file's path as it is; a server address with every setting
// but a password, as postgresql://user@host:port/database?... (an address libpq cannot read is
// not quoted at all).
QString shownAddress(const QString& dataSource);

// What the engine finds wrong when it opens the database file at path: a header that is no
// database's, a damaged schema ("file is not a database", "database disk image is malformed");
// empty when the file opens, and when it fails to for another reason (missing, locked, not
// readable). Reads the file's first pages only, however large it is.
QString damageOnOpening(const QString& path);

// Renames a database file that no connection has open, together with the files the engine keeps
// beside it (a journal that may still hold the last write), so that it opens under its new name
// as it would have under the old one. Raises Unspecified, leaving everything as it was, when a
// file of the new name exists or the file cannot be renamed.
void renameDatabaseFile(const QString& from, const QString& to);

}  // namespace adodb
