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

#include "adodb_connection.h"
#include "adodb_recordset.h"
#include "adodb_types.h"

#include <QString>

namespace adodb {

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
