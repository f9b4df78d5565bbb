/*
 * Each function does one application step's work straight on the engine and returns a count, with
 * no timing of its own. Every function but RowReader::read opens its own Engine, which throws
 * std::runtime_error when an open, prepare or exec fails. The readers prepare a statement, step
 * it, fetch each column as text, and finalize it. RowReader instead keeps one statement prepared
 * on the caller's engine and resets it after each key. The report streams rows into a SheetFloor,
 * and the copies use the backup interface or VACUUM INTO.
 */
#include "floors.h"

#include "sheet_floor.h"

namespace bench::floors {

namespace {

// Brackets each name so captions with spaces still name one column; {"File ref","Name"} gives
// [File ref],[Name].
std::string columnList(const QStringList& columns) {
  QStringList names;
  for (const QString& c : columns) names << u'[' + c + u']';
  return names.join(u',').toStdString();
}

}  // namespace

long readKeys(const QString& path) {
  Engine engine(path);
  sqlite3_stmt* stmt = engine.prepare("select ID from CustomTable");
  std::vector<long long> keys;
  while (sqlite3_step(stmt) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(stmt, 0));
  sqlite3_finalize(stmt);
  return long(keys.size());
}

long firstRecord(const QString& path, const QStringList& columns) {
  Engine engine(path);
  const long count = long(engine.number("select count(*) from CustomTable"));
  sqlite3_stmt* stmt =
      engine.prepare("select " + columnList(columns) + " from CustomTable order by ID limit 1");
  if (sqlite3_step(stmt) == SQLITE_ROW)
    for (int c = 0; c < int(columns.size()); ++c) sqlite3_column_text(stmt, c);
  sqlite3_finalize(stmt);
  return count;
}

// The engine must outlive the reader, whose statement is finalized in the destructor; columns_ is
// how many columns each read fetches.
RowReader::RowReader(Engine& engine, const QStringList& columns)
    : stmt_(engine.prepare("select " + columnList(columns) + " from CustomTable where ID=?")),
      columns_(int(columns.size())) {}

RowReader::~RowReader() { sqlite3_finalize(stmt_); }

long RowReader::read(long long key) {
  sqlite3_bind_int64(stmt_, 1, key);
  long bytes = -1;
  if (sqlite3_step(stmt_) == SQLITE_ROW) {
    bytes = 0;
    for (int c = 0; c < columns_; ++c) {
      sqlite3_column_text(stmt_, c);
      // A Null column adds 0 bytes, so values "ab" and Null give 2, while a missing key keeps -1.
      bytes += sqlite3_column_bytes(stmt_, c);
    }
  }
  // The reset runs whether or not a row came, so the same statement can be bound to the next key.
  sqlite3_reset(stmt_);
  return bytes;
}

long search(const QString& path, const QString& statement) {
  Engine engine(path);
  sqlite3_stmt* stmt = engine.prepare(statement.toStdString());
  long rows = 0;
  // Only the first column is fetched per row, so the time is mostly the engine's own matching.
  for (; sqlite3_step(stmt) == SQLITE_ROW; ++rows) sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return rows;
}

long report(const QString& path, const QStringList& captions, const QString& out) {
  Engine engine(path);
  sqlite3_stmt* stmt = engine.prepare("select " + columnList(captions) + " from CustomTable");
  SheetFloor sheet(out, captions);
  const int n = int(captions.size());
  long row = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    // Counting starts at 1, so the records sit below the header row of captions.
    ++row;
    for (int j = 0; j < n; ++j) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, j));
      // A Null value reaches the sheet as a null pointer with 0 bytes.
      sheet.cell(row, j, text, sqlite3_column_bytes(stmt, j));
    }
  }
  sqlite3_finalize(stmt);
  return row;
}

void copy(const QString& path, const QString& out) {
  Engine source(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  Engine target(out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  sqlite3_backup* backup = sqlite3_backup_init(target.db(), "main", source.db(), "main");
  if (!backup) target.fail("backup");
  // A step of -1 copies every page at once, so the copy is one snapshot; any error the step met is
  // reported by sqlite3_backup_finish.
  sqlite3_backup_step(backup, -1);
  if (sqlite3_backup_finish(backup) != SQLITE_OK) target.fail("backup");
}

bool checkedCopy(const QString& path, const QString& out) {
  copy(path, out);
  Engine check(out, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  sqlite3_stmt* stmt = check.prepare("PRAGMA integrity_check");
  bool sound = sqlite3_step(stmt) == SQLITE_ROW &&
               qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
  sqlite3_finalize(stmt);
  return sound;
}

void vacuumInto(const QString& path, const QString& out) {
  Engine source(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
  // Single quotes are doubled so the path stays one SQL literal: O'Neil.db becomes 'O''Neil.db'.
  source.exec("VACUUM INTO '" + QString(out).replace(u'\'', QStringLiteral("''")).toStdString() + "'");
}

}  // namespace bench::floors
