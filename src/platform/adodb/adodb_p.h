// Internal pieces of the data access layer, shared by its source files (and by its tests, which
// is why this header names the engine's types without including the engine's header).
#pragma once

#include "adodb.h"

#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace adodb {

// ---- engine glue (adodb.cpp) ----

// Raises the Error that matches an engine result code, with the engine's message.
[[noreturn]] void raiseEngineError(sqlite3* db, int rc);
[[noreturn]] void raise(long number, const QString& description);

// Runs f; an Error it raises goes on carrying sql as the statement that failed.
template <typename F>
decltype(auto) forStatement(const QString& sql, F&& f) {
  try {
    return f();
  } catch (const Error& error) {
    throw Error(error.Number(), error.Description(), sql);
  }
}

// A stored text as a QString; the empty text stays an empty (not a null) string.
QString textValue(const char* utf8, qsizetype bytes);

// Quotes an identifier for the engine.
QString quoteIdentifier(const QString& name);

// A prepared statement; finalized when it goes. step() resets the statement before it raises.
class Statement {
 public:
  Statement() = default;
  // Prepares the one statement of sql; raises CommandError when more than one is there.
  Statement(sqlite3* db, const QString& sql);
  // Prepares the first statement of the UTF-8 text [*text, end) and moves *text past it;
  // isNull() when only blanks and comments were left.
  static Statement next(sqlite3* db, const char** text, const char* end);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool isNull() const { return stmt_ == nullptr; }
  sqlite3_stmt* handle() const { return stmt_; }
  void bind(int index, const QVariant& value);
  void bindInt64(int index, qint64 value);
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

  ~ConnectionData();
  void close();
  sqlite3* handle() const;  // raises ObjectClosed when closed
  void attach(ConnectionUser* user);
  void release(ConnectionUser* user);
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

// Installs like() with the Access meaning on a connection.
void registerDialect(sqlite3* db);

// ---- rows (rowstore.cpp) ----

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
  QVariant value(long row, int column) const;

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
  virtual bool isOpen() const { return true; }
  virtual long count() const = 0;
  virtual const QStringList& names() const = 0;
  // The record at index becomes current (or is current again): a keyset reads it afresh.
  virtual void seek(long /*index*/) {}
  virtual QVariant value(long index, int column) = 0;
  // The first index from start in direction (1 or -1) whose column matches, or -1.
  virtual long find(const Criterion& criterion, int column, long start, int direction);

  virtual bool isUpdatable() const { return false; }
  virtual bool isKeyColumn(int /*column*/) const { return false; }
  virtual void update(long index, const std::map<int, QVariant>& changes);
  virtual void insert(const std::map<int, QVariant>& values);  // appends the new key
  virtual void remove(long index);
};

// Every row of one statement, taken at once.
class Snapshot : public RowSource {
 public:
  explicit Snapshot(Statement& statement);  // steps it to the end
  long count() const override { return rows_.rowCount(); }
  const QStringList& names() const override { return names_; }
  QVariant value(long index, int column) override { return rows_.value(index, column); }

 private:
  QStringList names_;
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
  long posBeforeAdd = -1;

  long count() const { return rows->count(); }
  bool adding() const { return editMode == adEditAdd; }
  bool bof() const { return !adding() && !deleted && (pos < 0 || count() == 0); }
  bool eof() const { return !adding() && !deleted && (pos >= count() || count() == 0); }

  RowSource& open() const {
    if (!rows || !rows->isOpen())
      raise(errors::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    return *rows;
  }
  RowSource& updatable() const {
    RowSource& source = open();
    if (!source.isUpdatable())
      raise(errors::NotUpdatable,
            QStringLiteral("Current Recordset does not support updating. This may be a limitation "
                           "of the provider, or of the selected locktype."));
    return source;
  }
  void needCurrent() const {
    if (deleted) raise(errors::DeletedRow, QStringLiteral("The current record has been deleted."));
    if (!adding() && (bof() || eof()))
      raise(errors::NoCurrentRecord,
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                           "Requested operation requires a current record."));
  }
  int column(int ordinal) const {
    if (ordinal < 0 || ordinal >= open().names().size())
      raise(errors::ItemNotFound,
            QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                           "name or ordinal (%1).").arg(ordinal));
    return ordinal;
  }
  // Moves to index (clamped to BOF/EOF); a pending edit is written first, as ADO does.
  void moveTo(long index) {
    open();
    if (editMode != adEditNone) update();
    deleted = false;
    pos = std::max(-1L, std::min(index, count()));
    if (pos >= 0 && pos < count()) rows->seek(pos);
  }
  void update() {
    if (editMode == adEditNone) return;
    RowSource& source = updatable();
    if (adding()) {
      source.insert(buffer);
      pos = count() - 1;
    } else {
      source.update(pos, buffer);
    }
    buffer.clear();
    editMode = adEditNone;
    source.seek(pos);
  }
  void cancel() {
    if (adding()) pos = posBeforeAdd;
    buffer.clear();
    editMode = adEditNone;
  }
};

}  // namespace adodb
