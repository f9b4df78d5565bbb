// The database engine reached directly, as a program with nothing around it would: the floors
// and the database build use it, the application's own steps never do.
#pragma once

#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <stdexcept>
#include <string>

namespace bench {

class Engine {
 public:
  explicit Engine(const QString& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK)
      fail("open " + path.toStdString());
  }
  ~Engine() { sqlite3_close_v2(db_); }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  sqlite3* db() const { return db_; }

  void exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }

  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
      fail(sql);
    return stmt;
  }

  // The first column of the first row, -1 when there is none.
  long long number(const std::string& sql) {
    sqlite3_stmt* stmt = prepare(sql);
    const long long value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return value;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db_));
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace bench
