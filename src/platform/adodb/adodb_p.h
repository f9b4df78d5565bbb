// Internal pieces of the data access layer, shared by its source files (and by its tests, which
// is why this header names the engine's types without including the engine's header).
#pragma once

#include "adodb.h"

#include <QStringList>

#include <QElapsedTimer>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace adodb {

// ---- engine glue (adodb.cpp) ----

// Raises the Error that matches an engine result code, with the engine's message put in words
// that name what the user can act on (engineDescription); sql is the statement that failed.
[[noreturn]] void raiseEngineError(sqlite3* db, int rc, const QString& sql = QString());
[[noreturn]] void raise(long number, const QString& description);
// The description of an engine error: a damaged file and a file locked by another program name
// the file; records numbers given out are told apart from a full disk.
QString engineDescription(sqlite3* db, int rc, const QString& message, const QString& sql);
QString damagedFile(const QString& path, const QString& message);
// The file an engine handle reads, as its connection string named it, for the descriptions.
void registerDataSource(sqlite3* db, const QString& path);
void forgetDataSource(sqlite3* db);

// Refuses a statement text holding a NUL character: the engine would stop reading there.
void refuseNul(const QString& sql);
// Makes the engine compare its cached schema with the file's and reload it when another
// connection changed it. Preparing uses the cached schema as it stands, and some statements
// (ALTER TABLE ... DROP COLUMN, the column list of "select *") are resolved there.
void refreshSchema(sqlite3* db);

// Runs f; an Error it raises goes on carrying sql as the statement that failed.
template <typename F>
decltype(auto) forStatement(const QString& sql, F&& f) {
  try {
    return f();
  } catch (const Error& error) {
    throw Error(error.Number(), error.Description(), sql);
  }
}

// A stored text as a QString, every character as stored (a leading U+FEFF is text, not a byte
// order mark); the empty text stays an empty (not a null) string.
QString textValue(const char* utf8, qsizetype bytes);

// Quotes an identifier for the engine.
QString quoteIdentifier(const QString& name);

struct Cell;

// A prepared statement; finalized when it goes. step() resets the statement before it raises.
class Statement {
 public:
  Statement() = default;
  // Prepares the one statement of sql; raises CommandError when there is none or more than one
  // (blanks, comments and semicolons may follow it), or when sql holds a NUL character.
  Statement(sqlite3* db, const QString& sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool isNull() const { return stmt_ == nullptr; }
  sqlite3_stmt* handle() const { return stmt_; }
  QString sql() const;
  void bind(int index, const QVariant& value);
  void bindInt64(int index, qint64 value);
  void bind(int index, const Cell& cell);  // a value as read, bytes and type unchanged
  bool step();  // true while a row is there
  void reset();  // also clears the bindings
  int columnCount() const;
  QString columnName(int column) const;
  QVariant value(int column) const;
  qint64 int64(int column) const;
  void finalize();

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when the scope ends, so that no statement stays open between calls.
class ResetGuard {
 public:
  explicit ResetGuard(Statement& statement) : statement_(statement) {}
  ~ResetGuard() { statement_.reset(); }
  ResetGuard(const ResetGuard&) = delete;
  ResetGuard& operator=(const ResetGuard&) = delete;

 private:
  Statement& statement_;
};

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
  sqlite3* db = nullptr;
  int mode = adModeUnknown;
  QString connectionString;
  QString dataSource;
  std::vector<ConnectionUser*> users;
  std::function<bool()> tick;  // Connection::setProgress
  bool ticking = false;        // the tick runs: every call is refused
  QElapsedTimer sinceTick;
  Statement dataVersion;       // kept prepared: cursors ask it before every move

  ~ConnectionData();
  void close();
  // Raises ObjectClosed when closed, StillExecuting while the progress function runs.
  sqlite3* handle() const;
  void refuseWhileTicking() const;
  void attach(ConnectionUser* user);
  void release(ConnectionUser* user);
  void watchProgress();  // hands the tick (or none) to the engine

  // Where the database stands, to tell whether anybody changed it since: another connection's
  // commits move `others`, this connection's writes move `own`.
  struct ChangeMark {
    qint64 others = -1;
    qint64 own = -1;
    bool operator==(const ChangeMark& o) const { return others == o.others && own == o.own; }
  };
  ChangeMark changeMark();
  qint64 ownChanges() const;
};

// ---- dialect (like.cpp) ----

// An Access LIKE pattern compiled once: % any run, _ one character, [abc], [a-z], [!abc]; an
// unclosed [ matches itself. Case-insensitive by simple Unicode case folding.
class LikePattern {
 public:
  LikePattern(const char* utf8, int bytes, char32_t escape = 0);
  bool matches(const char* utf8, int bytes) const;
  char32_t escape() const { return escape_; }

 private:
  enum class Op : uint8_t { Literal, One, Any, Set };
  struct Item {
    Op op;
    bool negated;
    char32_t cp;             // folded, for Literal
    uint32_t first, last;    // ranges_ slice, for Set
  };
  struct Range {
    char32_t low, high;              // as written
    char32_t foldedLow, foldedHigh;  // case folded
  };
  void compile(const unsigned char* p, const unsigned char* end);
  bool compileSet(const unsigned char*& p, const unsigned char* end);
  bool matchesItem(const Item& item, char32_t c, char32_t folded) const;
  std::vector<Item> items_;
  std::vector<Range> ranges_;
  char32_t escape_;
};

// The first word of a statement, after blanks and comments; empty when it starts otherwise.
QString firstWord(const QString& sql);

// Installs like() with the Access meaning on a connection.
void registerDialect(sqlite3* db);

// ---- rows (rowstore.cpp) ----

// A value as it lies in memory: its type and its bytes (8 for a number, the UTF-8 of a text).
enum class CellType : uint8_t { Null, Integer, Float, Text, Blob, Gone };
struct Cell {  // 16 bytes, so that it is returned in registers
  const char* bytes = nullptr;
  int size = 0;                    // the engine holds no value of 2 GB or more
  CellType type = CellType::Null;  // Gone: the record was deleted before its column was read
};
QVariant cellValue(const Cell& cell);

// Rows of values in one compact store: the bytes of all cells of a row lie back to back in
// large chunks, each cell is an end offset and a type byte.
class RowStore {
 public:
  explicit RowStore(int columns = 0) : columns_(columns) {}
  void clear(int columns);
  // Appends columns [first, first + columnCount()) of the statement's current row.
  void appendRow(const Statement& statement, int first = 0);
  long rowCount() const { return long(rowStart_.size()); }
  int columnCount() const { return columns_; }
  Cell cell(long row, int column) const;

 private:
  char* reserve(size_t bytes);
  int columns_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t chunkUsed_ = 0;
  size_t chunkSize_ = 0;
  size_t firstChunkSize_ = 0;
  std::vector<uint64_t> rowStart_;  // chunk index << 32 | offset
  std::vector<uint32_t> cellEnd_;   // relative to the row start
  std::vector<uint8_t> cellType_;
  std::vector<Cell> rowCells_;      // the row being appended
  std::vector<char> rowNumbers_;
};

// The values of one column for the rows of a block, back to back; clear() keeps the memory.
class Cells {
 public:
  void clear();
  void append(const Statement& statement, int column);  // from the statement's current row
  void appendGone();
  Cell cell(long row) const {
    const uint64_t begin = row == 0 ? 0 : slots_[size_t(row) - 1] >> 8;
    const uint64_t slot = slots_[size_t(row)];
    return {bytes_.data() + begin, int((slot >> 8) - begin), CellType(slot & 0xff)};
  }

 private:
  std::vector<char> bytes_;
  std::vector<uint64_t> slots_;  // each cell's end in bytes_ << 8 | its type
};

// A column criterion of Recordset::Find (find.cpp).
class Criterion {
 public:
  explicit Criterion(const QString& text);  // raises BadArgument when it cannot be read
  QString column() const { return column_; }
  bool matches(const QVariant& value) const;
  // For a criterion on an integer key: whether the key matches.
  bool matchesKey(qint64 key) const;

 private:
  enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };
  bool holds(int comparison) const;
  QString column_;
  Op op_ = Op::Eq;
  bool numeric_ = false;
  double number_ = 0;
  QString text_;
  std::unique_ptr<LikePattern> like_;
};

// What a recordset reads its records from: a snapshot or a cursor over a table.
class RowSource {
 public:
  virtual ~RowSource() = default;
  bool isOpen() const { return !closed_; }  // asked at every call: no virtual call
  virtual long count() const = 0;
  const QStringList& names() const { return names_; }
  // The record at index becomes current: what Field::Value shows of it is read here (a keyset
  // reads it afresh; a table cursor the columns asked for so far). A failure raises and leaves
  // the current record and what was read of it as they were.
  virtual void seek(long /*index*/) {}
  // A value of the current record (at index), as the last seek or write read it; a table
  // cursor reads a column asked for the first time here. The bytes stay valid until the next
  // seek or write.
  virtual Cell cell(long index, int column) = 0;
  QVariant value(long index, int column) { return cellValue(cell(index, column)); }
  // The first index from start in direction (1 or -1) whose column matches, or -1.
  virtual long find(const Criterion& criterion, int column, long start, int direction);

  // The writes: each raises and changes nothing when it fails. Update and insert leave the written
  // record (insert: appended to the keys) read as the current one.
  virtual bool isUpdatable() const { return false; }
  virtual bool isKeyColumn(int /*column*/) const { return false; }
  virtual void update(long index, const std::map<int, QVariant>& changes);
  virtual void insert(const std::map<int, QVariant>& values);
  virtual void remove(long index);
  // Reads the record at index again; raises DeletedRow when it is gone, changing nothing.
  virtual void resync(long index);
  // Takes in what other connections added and deleted since the last look (a keyset does): pos
  // and deleted (see Recordset::Data) are moved so that they stand on the same record.
  virtual void refresh(long& /*pos*/, bool& /*deleted*/) {}

 protected:
  QStringList names_;    // of its columns, in order
  bool closed_ = false;  // its connection has closed under it
};

// Every row of one statement, taken at once.
class Snapshot : public RowSource {
 public:
  // Steps it to the end. Its columns are taken after the first step: a statement prepared against
  // a schema another connection has changed since is prepared again there.
  explicit Snapshot(Statement& statement);
  long count() const override { return rows_.rowCount(); }
  Cell cell(long index, int column) override { return rows_.cell(index, column); }

 private:
  RowStore rows_;
};

// ---- cursors over a whole table (cursor.cpp) ----

struct TableInfo {
  QString name;         // as the catalogue spells it
  QStringList columns;  // in "select *" order
  QString key;          // the INTEGER PRIMARY KEY column, else the rowid's name
  int keyColumn = -1;   // its ordinal among columns, -1 for the rowid
  QString keyIndex;     // a narrow index whose first column is the key, if any
};

// The table named by "select * from T" (T bare, [bracketed], `quoted` or "quoted"), or empty.
QString wholeTableName(const QString& sql);
std::optional<TableInfo> describeTable(sqlite3* db, const QString& table);
// The statement that reads the keys of a table in ascending order.
QString keyQuery(const TableInfo& table);
// keyQuery for a table of an open connection (for tests that look at its query plan).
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
