// The database server reached directly through libpq, as a program with nothing around it would:
// the server's floors and the server's database build use it, the application's steps never do.
#pragma once

#include <libpq-fe.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// One PGresult, cleared when it goes.
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

class Server {
 public:
  // Connects to a libpq URI (postgresql://...); the password comes from libpq's own sources.
  explicit Server(const QString& uri);
  ~Server() { PQfinish(conn_); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  PGconn* conn() const { return conn_; }

  // Runs a statement that returns no rows, or throws.
  void exec(const std::string& sql);
  // Runs a statement and returns its rows (all of them in one result), or throws.
  Result query(const std::string& sql);
  // The first column of the first row as text; empty when there is none or it is Null.
  std::string text(const std::string& sql);
  long long number(const std::string& sql);

  // A name written as the server reads it exactly (double quotes, inner ones doubled).
  std::string quote(const QString& name) const;
  // A text written as a string constant.
  std::string literal(const QString& text) const;

  [[noreturn]] void fail(const std::string& what) const;

 private:
  PGconn* conn_ = nullptr;
};

// The same server address naming another database on it: the path part replaced, the host,
// the user and any parameters kept.
QString withDatabase(const QString& uri, const QString& database);

// The server's actual names of the record table and its columns, the key first, in column
// order. The application names them through its layer; the floors ask the catalogue rather than
// guess its spelling.
struct RecordTable {
  std::string table;                 // quoted, ready for a statement
  std::string key;                   // quoted
  std::vector<std::string> columns;  // quoted, the fields' columns in field order
};
RecordTable recordTable(Server& server);

// The quoted columns of the 26 fields of page `page` (from 0).
std::string pageColumnList(const RecordTable& table, int page);

}  // namespace bench
