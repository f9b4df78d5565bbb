// The connection to a database, and what works on it: shared reads, transactions, appends in bulk
// (adodb.h says the rules every class keeps).
#pragma once

#include "adodb_types.h"

namespace adodb {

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

}  // namespace adodb
