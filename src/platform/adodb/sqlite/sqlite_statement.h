// The file engine's prepared statement, and the read that the reads of one call share.
#pragma once

#include "sqlite_p.h"

namespace adodb {

// Reads of the connection that share one read transaction (Engine::beginRead): a deferred
// transaction, begun by the first read and ended with the outermost endRead, which takes the
// file's read lock once and gives it back at its end. A statement that writes ends it first, so
// that the write is committed at once as every write outside BeginTrans is; the reads after it
// share a read of their own.
struct SharedRead {
  sqlite3* db = nullptr;
  int depth = 0;
  bool open = false;  // this transaction is the shared read's, not one of BeginTrans

  void begin() { ++depth; }
  void end() {
    if (depth > 0 && --depth == 0) close();
  }
  void beforeRead() {
    if (depth > 0 && !open && sqlite3_get_autocommit(db))
      open = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Gives the read lock back now; the reads after it that are still shared read anew.
  void close() {
    if (!open) return;
    open = false;
    if (sqlite3_get_autocommit(db)) return;  // the engine ended it (an interrupted read)
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
};

// A cell of the statement's current row. The column's value object is taken once and read
// without the engine's per-call checks: connections are opened without mutexes, where the engine
// makes no difference between a column's value object and any other.
inline Cell engineCell(sqlite3_stmt* stmt, int column, char* number) {
  return valueCell(sqlite3_column_value(stmt, column), number);
}

class SqliteStatement final : public EngineStatement {
 public:
  SqliteStatement(sqlite3* db, const QString& path, const QString& sql, SharedRead* read = nullptr);
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  QString sql() const override { return QString::fromUtf8(sqlite3_sql(stmt_)); }
  void bind(int index, const QVariant& value) override;
  sqlite3_stmt* handle() const { return stmt_; }
  void bindInt64(int index, qint64 value) override { sqlite3_bind_int64(stmt_, index, value); }
  void bind(int index, const Cell& cell) override;
  bool step() override;
  void reset() override {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int columnCount() const override { return sqlite3_column_count(stmt_); }
  QString columnName(int column) const override {
    const char* name = sqlite3_column_name(stmt_, column);
    return textValue(name, qsizetype(qstrlen(name)));
  }
  qint64 int64(int column) const override { return sqlite3_column_int64(stmt_, column); }
  Cell cell(int column, char* number) const override { return engineCell(stmt_, column, number); }
  void row(int first, int count, Cell* cells, char* numbers) const override {
    for (int c = 0; c < count; ++c) cells[c] = engineCell(stmt_, first + c, numbers + size_t(c) * 8);
  }
  // Whether the statement changes rows, so that its change count means something.
  bool changesRows() const;

 private:
  void check(int rc) const {
    if (rc != SQLITE_OK) raiseEngineError(db_, path_, rc, sql());
  }
  sqlite3* db_;
  QString path_;  // for the descriptions
  sqlite3_stmt* stmt_ = nullptr;
  SharedRead* read_;
  bool writes_ = false;
  bool reads_ = false;  // neither writes nor begins or ends a transaction
};

}  // namespace adodb
