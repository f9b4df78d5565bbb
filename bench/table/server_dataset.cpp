// The bench's records on a database server: the same records as in the files, made with the
// application's schema routines and loaded with COPY.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <stdexcept>

#include "data/access1.h"
#include "dataset.h"
#include "server.h"

namespace bench {

namespace {

QString databaseName(long records, int fields) {
  return QStringLiteral("pelmora_bench_%1_%2").arg(fields).arg(records);
}

// The database is there, complete (marked with its shape, which is written last) and still of
// that shape.
bool hasServerShape(const QString& uri, long records, int fields) {
  try {
    Server server(uri);
    if (server.text("select shobj_description(oid, 'pg_database') from pg_database "
                    "where datname = current_database()") !=
        shapeText(records, fields).toStdString())
      return false;
    const RecordTable table = recordTable(server);
    return int(table.columns.size()) == fields &&
           server.number("select max(" + table.key + ") from " + table.table) == records;
  } catch (const std::exception&) {
    return false;
  }
}

void makeEmptyDatabase(const QString& server, const QString& name) {
  Server admin(server);
  const std::string quoted = admin.quote(name);
  admin.exec("drop database if exists " + quoted + " with (force)");
  admin.exec("create database " + quoted + " template template0 encoding 'UTF8'");
}

// COPY's text format: tab between fields, a line a record, \N for Null, and a backslash before
// what would read otherwise.
void appendCopyText(std::string& out, const char* text, long bytes) {
  for (long i = 0; i < bytes; ++i) {
    const char c = text[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

class CopyIn {
 public:
  CopyIn(Server& server, const std::string& statement) : server_(server) {
    const Result started(PQexec(server.conn(), statement.c_str()), &PQclear);
    if (PQresultStatus(started.get()) != PGRES_COPY_IN) server.fail(statement);
    buffer_.reserve(kChunk + 65536);
  }

  void add(const std::string& row, const std::vector<long>& ends) {
    long begin = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
      if (i > 0) buffer_ += '\t';
      if (ends[i] < 0) {
        buffer_ += "\\N";
        continue;
      }
      appendCopyText(buffer_, row.data() + begin, ends[i] - begin);
      begin = ends[i];
    }
    buffer_ += '\n';
    if (buffer_.size() >= kChunk) flush();
  }

  void finish() {
    flush();
    if (PQputCopyEnd(server_.conn(), nullptr) != 1) server_.fail("end of copy");
    const Result ended(PQgetResult(server_.conn()), &PQclear);
    if (PQresultStatus(ended.get()) != PGRES_COMMAND_OK) server_.fail("copy");
    while (PGresult* rest = PQgetResult(server_.conn())) PQclear(rest);
  }

 private:
  static constexpr size_t kChunk = 1 << 20;

  void flush() {
    if (!buffer_.empty() && PQputCopyData(server_.conn(), buffer_.data(), int(buffer_.size())) != 1)
      server_.fail("copy data");
    buffer_.clear();
  }

  Server& server_;
  std::string buffer_;
};

// Returns the seconds the vacuum took.
double fillRecords(const QString& uri, long records, int fields) {
  Server server(uri);
  const RecordTable table = recordTable(server);
  std::string columns;
  for (const std::string& column : table.columns) columns += (columns.empty() ? "" : ",") + column;
  // Emptied in the same transaction, the table takes the rows already frozen: no later read
  // rewrites every page to note that they are visible, and no vacuum has work to do on them.
  server.exec("begin");
  server.exec("truncate " + table.table);
  CopyIn copy(server, "copy " + table.table + " (" + columns + ") from stdin with (freeze)");
  generateRecords(records, fields, [&](const std::string& row, const std::vector<long>& ends) {
    copy.add(row, ends);
  });
  copy.finish();
  server.exec("commit");
  QElapsedTimer vacuum;
  vacuum.start();
  server.exec("vacuum analyze " + table.table);
  return double(vacuum.elapsed()) / 1000;
}

void writeConfig(const QString& folder, const QString& uri) {
  QDir().mkpath(folder);
  QFile config(QDir(folder).filePath(Access1::kConfigFileName));
  if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("cannot write " + config.fileName().toStdString());
  config.write("database = " + uri.toUtf8() + '\n');
  config.close();
  Access1::forgetSettings();
}

}  // namespace

QString ensureServerDatabase(const QString& folder, const QString& server, long records,
                             int fields) {
  const QString name = databaseName(records, fields);
  const QString uri = withDatabase(server, name);
  writeConfig(folder, uri);
  if (hasServerShape(uri, records, fields)) return uri;
  std::printf("building %ld records x %d fields in %s on the server ... ", records, fields,
              qPrintable(name));
  std::fflush(stdout);
  QElapsedTimer timer;
  timer.start();
  makeEmptyDatabase(server, name);
  createWithSchema(uri, fields);
  const qint64 schemaMs = timer.elapsed();
  const double vacuumSeconds = fillRecords(uri, records, fields);
  Server done(uri);
  const long long bytes = done.number("select pg_database_size(current_database())");
  done.exec("comment on database " + done.quote(name) + " is " +
            done.literal(shapeText(records, fields)));
  std::printf("%.1f s (fields %.1f s, vacuum and analyze %.1f s), %lld MB\n",
              double(timer.elapsed()) / 1000, double(schemaMs) / 1000, vacuumSeconds, bytes >> 20);
  std::fflush(stdout);
  return uri;
}

}  // namespace bench
