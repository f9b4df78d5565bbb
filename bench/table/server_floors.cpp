// The floors on the database server, through libpq alone.

#include <cstdlib>
#include <string>
#include <vector>

#include "floors.h"
#include "sheet_floor.h"

namespace bench::floors::onServer {

namespace {

// Rows a cursor hands over at a time: large enough that a round trip costs little per row,
// small enough that a batch's result stays a few megabytes.
constexpr int kBatch = 5000;

// Every row's key (the result's first column), as a program that goes on to use them keeps them.
long keepKeys(const Result& result) {
  const int rows = PQntuples(result.get());
  std::vector<long long> keys;
  keys.reserve(size_t(rows));
  for (int i = 0; i < rows; ++i)
    keys.push_back(std::strtoll(PQgetvalue(result.get(), i, 0), nullptr, 10));
  return long(keys.size());
}

}  // namespace

long readKeys(const QString& uri, const RecordTable& table) {
  Server server(uri);
  return keepKeys(
      server.query("select " + table.key + " from " + table.table + " order by " + table.key));
}

RowReader::RowReader(Server& server, const RecordTable& table, int page)
    : server_(server), name_("page" + std::to_string(page)) {
  const std::string sql = "select " + pageColumnList(table, page) + " from " + table.table +
                          " where " + table.key + " = $1";
  const Result prepared(PQprepare(server.conn(), name_.c_str(), sql.c_str(), 1, nullptr), &PQclear);
  if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) server.fail(sql);
}

long RowReader::read(long long key) {
  const std::string text = std::to_string(key);
  const char* values[] = {text.c_str()};
  const Result row(PQexecPrepared(server_.conn(), name_.c_str(), 1, values, nullptr, nullptr, 0),
                   &PQclear);
  if (PQresultStatus(row.get()) != PGRES_TUPLES_OK) server_.fail("read record " + text);
  if (PQntuples(row.get()) == 0) return -1;
  long bytes = 0;
  for (int c = 0; c < PQnfields(row.get()); ++c) bytes += PQgetlength(row.get(), 0, c);
  return bytes;
}

long search(const QString& uri, const RecordTable& table, const QString& statement) {
  Server server(uri);
  // Only the keys, as the window reads them: the server reads just the columns it matches on.
  return keepKeys(
      server.query("select " + table.key + " from (" + statement.toStdString() + ") as found"));
}

long report(const QString& uri, const RecordTable& table, const QStringList& captions,
            const QString& out) {
  Server server(uri);
  server.exec("begin read only");
  server.exec("declare report no scroll cursor for select " + pageColumnList(table, 0) + " from " +
              table.table);
  SheetFloor sheet(out, captions);
  const std::string fetch = "fetch forward " + std::to_string(kBatch) + " from report";
  long row = 0;
  for (;;) {
    const Result batch = server.query(fetch);
    const int rows = PQntuples(batch.get());
    if (rows == 0) break;
    const int columns = PQnfields(batch.get());
    for (int i = 0; i < rows; ++i) {
      ++row;
      for (int j = 0; j < columns; ++j)
        if (!PQgetisnull(batch.get(), i, j))
          sheet.cell(row, j, PQgetvalue(batch.get(), i, j), PQgetlength(batch.get(), i, j));
    }
  }
  server.exec("commit");
  return row;
}

}  // namespace bench::floors::onServer
