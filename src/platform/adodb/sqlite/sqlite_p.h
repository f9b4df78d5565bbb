// The file engine's pieces shared by its source files: sqlite_engine.cpp (the schema,
// transactions), sqlite_statement.cpp (prepared statements), sqlite_errors.cpp (errors, opening),
// sqlite_like.cpp (like()) and sqlite_safekeeping.cpp (copies, checks, the rebuild that keeps
// texts).
#pragma once

#include "platform/adodb/adodb_p.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstring>

namespace adodb {

// What the file engine says, in the user's language (FileEngine::tr).
struct FileEngine {
  Q_DECLARE_TR_FUNCTIONS(FileEngine)
};

// Raises the Error that matches an engine result code, with the engine's message: a damaged file
// and a file locked by another program name the file (path); sql is the statement that failed.
[[noreturn]] void raiseEngineMessage(sqlite3* db, const QString& path, int rc,
                                     const QString& message, const QString& sql);
// The same with the connection's own message.
[[noreturn]] void raiseEngineError(sqlite3* db, const QString& path, int rc, const QString& sql);

// Refuses what the engine would misreport: a missing file (it must not be created), a folder,
// a file that cannot be read.
void checkDatabaseFile(const QString& path);
// Opens the file and reads its catalogue at once, so a bad or locked file shows up here.
sqlite3* openDatabase(const QString& path, bool readOnly);

// Installs like() with the Access meaning on a connection (sqlite_like.cpp).
void registerDialect(sqlite3* db);

// The engine calls the progress handler every so many steps of its virtual machine: often enough
// to keep to the interval, rarely enough that looking at the clock costs nothing.
constexpr int kProgressSteps = 1000;

// The engine's progress handler: calls the connection's tick once the interval has passed;
// non-zero interrupts the statement.
int onProgress(void* progress);

// A value as a cell: its bytes where the engine keeps them; a number copied to number[0, 8).
inline Cell valueCell(sqlite3_value* value, char* number) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 integer = sqlite3_value_int64(value);
      std::memcpy(number, &integer, 8);
      return {number, 8, CellType::Integer};
    }
    case SQLITE_FLOAT: {
      const double real = sqlite3_value_double(value);
      std::memcpy(number, &real, 8);
      return {number, 8, CellType::Float};
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      return {text, sqlite3_value_bytes(value), CellType::Text};
    }
    case SQLITE_BLOB: {
      const auto* blob = static_cast<const char*>(sqlite3_value_blob(value));
      return {blob, sqlite3_value_bytes(value), CellType::Blob};
    }
    default:
      return {};
  }
}

// ---- safekeeping (sqlite_safekeeping.cpp), for Engine's calls of the same names ----

QStringList textChangingColumns(Engine& engine, const QString& table);
// Inside the caller's transaction.
void rebuildKeepingText(Engine& engine, sqlite3* db, const QString& table);
void copyDatabase(sqlite3* source, const QString& sourcePath, const QString& target,
                  Progress& progress);
QString integrityFindings(sqlite3* db, const QString& path);
// The same for another database file (a copy), opened read-only for it, watched by progress.
QString integrityFindingsOf(const QString& file, Progress& progress);

}  // namespace adodb
