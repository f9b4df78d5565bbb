// Internal pieces of the data access layer, shared by its source files and by its tests. No
// engine's header is included here: the engines live behind Engine.
#pragma once

#include "adodb.h"

#include <QStringList>

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace adodb {

// ---- errors and values (adodb.cpp) ----

[[noreturn]] void raise(long number, const QString& description);
// Refuses a statement text holding a NUL character: an engine would stop reading there.
void refuseNul(const QString& sql);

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

// A value as it lies in memory: its type and its bytes (8 for a number, the UTF-8 of a text).
enum class CellType : uint8_t { Null, Integer, Float, Text, Blob, Gone };
struct Cell {  // 16 bytes, so that it is returned in registers
  const char* bytes = nullptr;
  int size = 0;                    // no engine here holds a value of 2 GB or more
  CellType type = CellType::Null;  // Gone: the record was deleted before its column was read
};
QVariant cellValue(const Cell& cell);

// ---- engines (sqlite_engine.cpp) ----
// The layer reaches an engine only through Engine and EngineStatement: statements, their values
// as cells, the schema, transactions and the progress of a long statement. Everything above them
// (cursors, recordsets, rows) is the same for every engine.

struct TableInfo {
  QString name;         // as the catalogue spells it
  QStringList columns;  // in "select *" order
  QStringList types;    // each column's declared type, as the engine names it
  QString key;          // the integer key column, else the engine's own row number
  int keyColumn = -1;   // its ordinal among columns, -1 for the engine's own row number
  QString keyExpression;  // how statements name the key
  QString keyIndex;     // a narrow index whose first column is the key, if any
};

// Connection::setProgress: a running statement asks goOn() now and then.
struct Progress {
  std::function<bool()> tick;
  bool ticking = false;  // the tick runs: every call of the connection is refused
  QElapsedTimer sinceTick;
  // Calls the tick once the interval has passed; false cancels the statement. Nothing thrown
  // escapes, and the connection is refused meanwhile.
  bool goOn();
  // A wait on a server: the tick for a watched statement when there is one, else the
  // application's wait dialog (Connection::setServerWait), made at the wait's first look and
  // kept until endWait().
  bool goOnWaiting(bool watched, const QString& server);
  void endWait() { waiting = nullptr; }
  std::function<bool()> waiting;

 private:
  bool call(const std::function<bool()>& f);
};

// One prepared statement of an engine. step() raises the layer's Error (after resetting itself).
class EngineStatement {
 public:
  virtual ~EngineStatement() = default;
  virtual QString sql() const = 0;
  virtual void bind(int index, const QVariant& value) = 0;
  virtual void bindInt64(int index, qint64 value) = 0;
  virtual void bind(int index, const Cell& cell) = 0;  // a value as read, bytes and type kept
  virtual bool step() = 0;   // true while a row is there
  virtual void reset() = 0;  // also clears the bindings
  virtual int columnCount() const = 0;
  virtual QString columnName(int column) const = 0;
  virtual qint64 int64(int column) const = 0;
  // A cell of the current row, its bytes where the engine keeps them (valid until the statement
  // steps on); a number is copied to number[0, 8).
  virtual Cell cell(int column, char* number) const = 0;
  // Cells [first, first + count) of the current row, numbers copied to numbers[8 * i].
  virtual void row(int first, int count, Cell* cells, char* numbers) const = 0;
};

// Rows appended in bulk (Appender): each value UTF-8 text, or Null (a null data()).
class EngineAppend {
 public:
  virtual ~EngineAppend() = default;
  virtual void row(const QByteArrayView* values) = 0;
  virtual void finish() = 0;  // raises when the engine refused a row
};

// Where the database stands, to tell whether anybody changed it since: another connection's
// writes move `others`, this connection's writes move `own`.
struct ChangeMark {
  qint64 others = -1;
  qint64 own = -1;
  bool operator==(const ChangeMark& o) const { return others == o.others && own == o.own; }
};

enum class Write { Insert, Update, Delete };

// One open database of an engine.
class Engine {
 public:
  virtual ~Engine() = default;
  // The database as descriptions and Connection::DataSource name it: the file's path, or the
  // server as host:port/database.
  virtual QString source() const = 0;

  // Prepares the one statement of sql; raises CommandError when there is none or more than one
  // (blanks, comments and semicolons may follow it).
  virtual std::unique_ptr<EngineStatement> prepare(const QString& sql) = 0;
  // A statement of the application (a text of the statement model, model.h), rendered for this
  // engine: its results show only what the application's tables hold (no hidden column), its
  // columns named as the statement wrote them.
  virtual std::unique_ptr<EngineStatement> prepareApplication(const QString& source) {
    return prepare(translate(source));
  }
  // The application's statement text as this engine runs it: read into the model and rendered
  // once, then kept; raises CommandError for a text outside the model.
  virtual QString translate(const QString& source) = 0;
  // Renders and runs one statement of the application that returns no rows; a schema change
  // runs against the schema the database holds now. Returns the rows it changed.
  virtual long execute(const QString& source) = 0;
  virtual QString quote(const QString& name) const = 0;
  virtual QString parameter(int number) const = 0;  // the n-th (1-based) bound value

  virtual std::optional<TableInfo> describeTable(const QString& table) = 0;
  // The statement that reads the keys of a table in ascending order.
  virtual QString keyQuery(const TableInfo& table) const = 0;
  // The keys of a table in ascending order.
  virtual std::vector<qint64> readKeys(const TableInfo& table) = 0;
  // A condition that the column still holds the value bound at parameter, to the byte.
  virtual QString unchanged(const TableInfo& table, int column, int parameter) const = 0;
  // The schema rowset's statement text: its parameters 1 and 2 are the restrictions on the table
  // name and on the column name or table type (see Connection::OpenSchema).
  virtual const QString& schemaText(SchemaEnum schema) const = 0;
  // That statement with its two restrictions bound.
  std::unique_ptr<EngineStatement> schemaRowset(SchemaEnum schema, const QVariant& table,
                                                const QVariant& second) {
    auto statement = prepare(schemaText(schema));
    statement->bind(1, table);
    statement->bind(2, second);
    return statement;
  }

  // Where a table's keys are read from in key order (the table, or its narrowest index on the
  // key): the FROM part of the cursors' statements that read keys only.
  virtual QString keySource(const TableInfo& table) const { return quote(table.name); }
  // Whether the reads between beginRead() and endRead() see one state of the database (a file's
  // one read lock), so that a cursor may read its keys when its moves need them and still count
  // them with its moves. An engine that cannot says false, and its cursors read every key at once.
  virtual bool readsTogether() const { return false; }
  // The reads until the matching endRead (calls nest) share one read of the database; a write
  // ends it first. Nothing is held after the outermost endRead, which never raises.
  virtual void beginRead() {}
  virtual void endRead() {}

  virtual bool inTransaction() = 0;  // a transaction of BeginTrans (a shared read is none)
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;

  virtual int maxColumns() = 0;
  virtual qint64 schemaVersion() = 0;
  virtual ChangeMark changeMark() = 0;
  virtual qint64 ownChanges() = 0;
  // After a write of a table cursor of this connection (the engine may tell others).
  virtual void wrote(const TableInfo& /*table*/, Write /*write*/) {}
  // Appender: rows into the columns (their names quoted already) of a table; by default one
  // prepared INSERT stepped for each row (append.cpp).
  virtual std::unique_ptr<EngineAppend> append(const TableInfo& table, const QStringList& columns);
  // That INSERT's text.
  QString appendStatement(const TableInfo& table, const QStringList& columns) const;
  // Progress::tick was set or cleared.
  virtual void watchProgress() = 0;

  // Keeping the records safe (see Connection): what a file can do. A server keeps its records
  // as they are written and backs them up itself, so the defaults are a server's answers.
  // The database's file, empty on a server.
  virtual QString file() const { return QString(); }
  virtual QStringList columnsChangingText(const QString& /*table*/) { return {}; }
  virtual void keepTextInColumns(const QString& /*table*/) {}
  virtual void copyTo(const QString& path);  // raises on a server
  virtual QString checkIntegrity(const QString& /*file*/) { return QString(); }
  // A new database was made here (CreateDatabase): a file writes its header.
  virtual void initialize() {}
  // What the database is and can do (Connection::Capabilities).
  virtual Capabilities capabilities() const = 0;
  // Why the database can only be read although it was opened to write (empty: it can be written).
  virtual QString readOnlyReason() const { return QString(); }
  // What was connected, for the user: the file, or the database, server and user.
  virtual QString connectedTo() const { return source(); }
};

// Opens a database file; raises with the path and the reason (missing, damaged, locked...).
std::unique_ptr<Engine> openFile(const QString& path, bool readOnly, Progress& progress);
// Opens a database on a server named by a libpq address (server_engine.cpp); raises Unspecified
// when it cannot be reached, or when the address holds a password.
std::unique_ptr<Engine> openServer(const QString& address, bool readOnly, Progress& progress);

// A prepared statement; finalized when it goes. step() resets the statement before it raises.
class Statement {
 public:
  Statement() = default;
  Statement(Engine& engine, const QString& sql) : s_(engine.prepare(sql)) {}
  explicit Statement(std::unique_ptr<EngineStatement> statement) : s_(std::move(statement)) {}

  bool isNull() const { return !s_; }
  QString sql() const { return s_ ? s_->sql() : QString(); }
  void bind(int index, const QVariant& value) { s_->bind(index, value); }
  void bindInt64(int index, qint64 value) { s_->bindInt64(index, value); }
  void bind(int index, const Cell& cell) { s_->bind(index, cell); }
  bool step() { return s_->step(); }
  void reset() {
    if (s_) s_->reset();
  }
  int columnCount() const { return s_->columnCount(); }
  QString columnName(int column) const { return s_->columnName(column); }
  QVariant value(int column) const {
    char number[8];
    return cellValue(s_->cell(column, number));
  }
  qint64 int64(int column) const { return s_->int64(column); }
  Cell cell(int column, char* number) const { return s_->cell(column, number); }
  void row(int first, int count, Cell* cells, char* numbers) const { s_->row(first, count, cells, numbers); }
  void finalize() { s_.reset(); }

 private:
  std::unique_ptr<EngineStatement> s_;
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

// The engine of an open connection, for the layer's own work and its tests (statements run there
// are the engine's own dialect, outside the model).
Engine& engineOf(const Connection& connection);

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

// ---- dialect (like.cpp) ----

// An Access LIKE pattern compiled once: % any run, _ one character, [abc], [a-z], [!abc]; an
// unclosed [ matches itself. Case-insensitive by simple Unicode case folding.
class LikePattern {
 public:
  LikePattern(const char* utf8, int bytes, char32_t escape = 0);
  bool matches(const char* utf8, int bytes) const;
  char32_t escape() const { return escape_; }
  // Whether the text is exactly one character (an ESCAPE must be), and which.
  static bool oneCharacter(const char* utf8, int bytes, char32_t& c);
  // The same matches as a regular expression (advanced syntax, "~"): anchored at both ends, each
  // letter a class of every character that folds as it does, characters outside ASCII letters
  // and digits written as \u or \U escapes.
  QString regex() const;
  // The same matches written for the server's ILIKE under the "C" collation (escaped with \),
  // when that gives exactly these matches; else empty.
  QString asciiInsensitiveLike() const;
  // When the only % of the pattern is its last character: how many characters come before it
  // (each literal, _ and set is one), else -1; and those characters as an anchored expression.
  int prefixLength() const;
  QString prefixRegex() const;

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
  QString regexSet(const Item& item) const;
  QString regexOf(size_t count) const;  // of the first count items
  std::vector<Item> items_;
  std::vector<Range> ranges_;
  char32_t escape_;
  // The pattern's leading ASCII literals, folded, and whether a '%' ends the pattern right after
  // them ("Sm%", the search's pattern): most texts are told by their first bytes.
  std::string asciiPrefix_;
  bool prefixThenAny_ = false;
};

// A statement text read as tokens (dialect.cpp): a word (names, keywords and numbers), a quoted
// name ([...], `...` or "..."), a quoted text ('...'), one symbol, or blanks and comments.
struct Token {
  enum Kind { Word, Quoted, Text, Symbol, Blank } kind;
  int begin;
  int end;
};
Token nextToken(const QString& sql, int i);
// The tokens that carry meaning (no blanks or comments).
std::vector<Token> tokenize(const QString& sql);
// Indexes of the tokens standing in the place of a column type (CREATE TABLE, ALTER TABLE ADD,
// CAST).
std::vector<size_t> typePlaces(const QString& sql, const std::vector<Token>& tokens);
// MEMO, LONGTEXT, LONGCHAR and NOTE: the Access long text types.
bool isTextType(const QString& word);

// The first word of a statement, after blanks and comments; empty when it starts otherwise.
QString firstWord(const QString& sql);
// A name as the file engine reads it whatever it holds: `backquoted`, a backquote doubled.
QString backquote(const QString& name);
// A name token's name: [a]]b], `a``b` and "a""b" name a]b, a`b and a"b; a bare name is itself.
QString unquoteName(const QString& name);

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
  // Whether the keys it matches are those of one range, [*low, *high] (empty when low > high):
  // a comparison with a number, but for <>.
  bool keyRange(qint64* low, qint64* high) const;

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
  // The reads of one call of the recordset share one read of the database (Engine::beginRead).
  virtual void beginRead() {}
  virtual void endRead() {}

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
