// Internal pieces of the data access layer, shared by its source files and by its tests. No
// engine's header is included here: the engines live behind Engine. The pieces: engine_p.h
// (values, engines, statements), dialect_p.h (LIKE patterns, tokens), rows_p.h (rows,
// snapshots); here the connection's data, the cursors' entry and the recordset's state.
#pragma once

#include "adodb.h"
#include "dialect_p.h"
#include "engine_p.h"
#include "rows_p.h"

#include <QStringList>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace adodb {

// ---- connection (connection.cpp) ----

// Parses "key=value;..." into lower-cased keys; values may be quoted with " or ' (a doubled
// quote inside stands for one). Throws BadArgument on an unterminated quote.
std::map<QString, QString> parseConnectionString(const QString& text);
// The Data Source of a connection string whose provider opens this engine; raises
// ProviderNotFound for another provider and Unspecified when no Data Source is named.
QString dataSourceOf(const QString& connectionString);

// Something that holds statements of a connection and must let go of them when it closes.
class ConnectionUser {
 public:
  virtual ~ConnectionUser() = default;
  virtual void detach() = 0;
};

struct ConnectionData {
  std::unique_ptr<Engine> engine;
  int mode = adModeUnknown;
  QString connectionString;
  QString dataSource;
  std::vector<ConnectionUser*> users;
  Progress progress;  // Connection::setProgress; kept across Close and Open

  ~ConnectionData();
  void close();
  // Raises ObjectClosed when closed, StillExecuting while the progress function runs.
  Engine& handle() const;
  void refuseWhileTicking() const;
  void attach(ConnectionUser* user);
  void release(ConnectionUser* user);
};

// ---- cursors over a whole table (cursor.cpp) ----

// The table named by "select * from T" (T bare, [bracketed], `quoted` or "quoted"), or empty.
QString wholeTableName(const QString& sql);
// Engine::keyQuery for a table of an open connection (for tests that look at its query plan).
QString keyQueryFor(const Connection& connection, const QString& table);

std::unique_ptr<RowSource> openTableCursor(const std::shared_ptr<ConnectionData>& connection,
                                           const TableInfo& table, bool keyset, bool updatable);

// ---- recordset (recordset.cpp) ----

// The state of a Recordset: the position, the edit buffer and the moves, over a RowSource.
struct Recordset::Data {
  CursorLocationEnum location = adUseServer;
  CursorTypeEnum cursorType = adOpenForwardOnly;
  LockTypeEnum lockType = adLockReadOnly;
  std::unique_ptr<RowSource> rows;
  long pos = -1;         // index of the current record; -1 before the first, count() after the last
  bool deleted = false;  // the current record was deleted; pos is the index of the one after it
  EditModeEnum editMode = adEditNone;
  std::map<int, QVariant> buffer;  // the columns set since the last Update
  long posBeforeAdd = -1;          // what was current when AddNew began
  bool deletedBeforeAdd = false;
  std::deque<QByteArray> texts;    // what Field::Utf8 made, until the next move or write

  long count() const { return rows->count(); }
  bool adding() const { return editMode == adEditAdd; }
  bool bof() const { return !adding() && !deleted && (pos < 0 || count() == 0); }
  bool eof() const { return !adding() && !deleted && (pos >= count() || count() == 0); }

  // Raises ObjectClosed. Asked at every call, so kept cheap.
  RowSource& open() const {
    if (!rows || !rows->isOpen()) raiseClosed();
    return *rows;
  }
  [[noreturn]] static void raiseClosed();
  RowSource& updatable() const;  // raises NotUpdatable
  // Raises NoCurrentRecord or DeletedRow.
  void needCurrent() const {
    if (deleted || (!adding() && (pos < 0 || pos >= count()))) raiseNoCurrent();
  }
  [[noreturn]] void raiseNoCurrent() const;
  // Raises ItemNotFound.
  int column(int ordinal) const {
    if (ordinal < 0 || ordinal >= open().names().size()) raiseNoColumn(QString::number(ordinal));
    return ordinal;
  }
  [[noreturn]] static void raiseNoColumn(const QString& name);
  // Moves to index (clamped to BOF/EOF); a pending edit is written first, as ADO does. The record
  // there is read before the position changes, so a move that fails leaves everything as it was
  // (apart from the pending edit, when writing it succeeded).
  void moveTo(long index);
  // What comes before a move: a pending edit is written, and a keyset takes in what others
  // added and deleted (pos follows the current record).
  void prepareMove();
  void update();  // writes a pending edit; a failure leaves the buffer and the EditMode
  void cancel();
  QByteArrayView keepText(const QVariant& value);  // Field::Utf8 of a value made here
};

}  // namespace adodb
