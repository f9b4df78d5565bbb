/*
 * Each call opens the file through the engine's C interface and closes it on return: execute runs
 * the statements as one script between BEGIN and COMMIT, value reads the first column of the first
 * row. Failures throw std::runtime_error with the engine's message.
 */
#include "raw_sqlite.h"

#include <sqlite3.h>

#include <stdexcept>

namespace raw_sqlite {

namespace {

struct Handle {
  explicit Handle(const QString& path) {
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) fail();
  }
  ~Handle() { sqlite3_close(db); }
  [[noreturn]] void fail() const { throw std::runtime_error(sqlite3_errmsg(db)); }
  sqlite3* db = nullptr;
};

}  // namespace

void execute(const QString& path, const QStringList& statements) {
  Handle handle(path);
  const QString script = QStringLiteral("BEGIN;") + statements.join(QLatin1Char(';')) + QStringLiteral(";COMMIT;");
  if (sqlite3_exec(handle.db, script.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    handle.fail();
}

QString value(const QString& path, const QString& query) {
  Handle handle(path);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle.db, query.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
    handle.fail();
  QString out;
  if (sqlite3_step(stmt) == SQLITE_ROW)
    out = sqlite3_column_type(stmt, 0) == SQLITE_NULL
              ? QStringLiteral("null")
              : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  // Finalized before returning, because sqlite3_close in the destructor refuses to close a
  // connection with a statement still open.
  sqlite3_finalize(stmt);
  return out;
}

}  // namespace raw_sqlite
