// The layer's values and its engines: what every engine gives the layer (statements, their values
// as cells, the schema, transactions, progress), and the statements the layer holds. Internal, as
// adodb_p.h.
#pragma once

#include "adodb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace adodb {

// ---- errors and values (adodb.cpp) ----

// The descriptions of the layer's errors that a user can meet, in the user's language (Adodb::tr).
struct Adodb {
  Q_DECLARE_TR_FUNCTIONS(Adodb)
};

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

// ---- engines (sqlite/, postgresql/) ----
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

}  // namespace adodb
