/*
 * Wraps one libpq connection: exec, query, text and number run statements and turn any unexpected
 * status into a runtime_error carrying the server's message, through fail. quote and literal
 * escape names and constants for the connection. withDatabase rewrites a URI's database,
 * recordTable asks the catalogue for the record table's real names, and pageColumnList cuts its
 * columns into pages of 26 for select lists.
 */
#include "server.h"

#include <stdexcept>

namespace bench {

Server::Server(const QString& uri) : conn_(PQconnectdb(uri.toUtf8().constData())) {
  if (PQstatus(conn_) != CONNECTION_OK) fail("connect to " + uri.toStdString());
  // The server's notices ("does not exist, skipping") would only clutter the bench's output.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // UTF-8 on the wire matches the toUtf8 and fromUtf8 calls used for every name and text.
  exec("set client_encoding = 'UTF8'");
}

void Server::exec(const std::string& sql) {
  // The result is cleared on every path, including when fail throws.
  Result result(PQexec(conn_, sql.c_str()), &PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  // Rows are accepted too, so exec can run a select whose rows are not wanted.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(sql);
}

Result Server::query(const std::string& sql) {
  Result result(PQexec(conn_, sql.c_str()), &PQclear);
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) fail(sql);
  return result;
}

std::string Server::text(const std::string& sql) {
  const Result result = query(sql);
  // An empty text value looks the same as no row or Null.
  if (PQntuples(result.get()) == 0 || PQgetisnull(result.get(), 0, 0)) return std::string();
  return PQgetvalue(result.get(), 0, 0);
}

long long Server::number(const std::string& sql) {
  const std::string value = text(sql);
  // A value that is not a number makes stoll throw.
  return value.empty() ? -1 : std::stoll(value);
}

std::string Server::quote(const QString& name) const {
  const QByteArray utf8 = name.toUtf8();
  // The escaped copy is allocated by libpq and is null on failure; it is copied and released with
  // PQfreemem.
  char* quoted = PQescapeIdentifier(conn_, utf8.constData(), size_t(utf8.size()));
  if (!quoted) fail("quote " + name.toStdString());
  std::string out(quoted);
  PQfreemem(quoted);
  return out;
}

std::string Server::literal(const QString& text) const {
  const QByteArray utf8 = text.toUtf8();
  char* quoted = PQescapeLiteral(conn_, utf8.constData(), size_t(utf8.size()));
  if (!quoted) fail("quote a text");
  std::string out(quoted);
  PQfreemem(quoted);
  return out;
}

void Server::fail(const std::string& what) const {
  throw std::runtime_error(what + ": " + PQerrorMessage(conn_));
}

QString withDatabase(const QString& uri, const QString& database) {
  const int scheme = int(uri.indexOf(QLatin1String("://")));
  const int authorityEnd = int(uri.indexOf(u'/', scheme < 0 ? 0 : scheme + 3));
  const int query = int(uri.indexOf(u'?'));
  const int hostEnd = authorityEnd >= 0 && (query < 0 || authorityEnd < query)
                          ? authorityEnd
                          : (query >= 0 ? query : int(uri.size()));
  return uri.left(hostEnd) + u'/' + database + (query >= 0 ? uri.mid(query) : QString());
}

RecordTable recordTable(Server& server) {
  // The table as the application made it, whatever case its name was given.
  const Result tables = server.query(
      "select c.oid, c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace "
      "where c.relkind = 'r' and lower(c.relname) = 'customtable' "
      "and n.nspname = current_schema()");
  // None, or several whose names differ only in case, both throw.
  if (PQntuples(tables.get()) != 1)
    throw std::runtime_error("no single record table on the server");
  RecordTable out;
  out.table = server.quote(QString::fromUtf8(PQgetvalue(tables.get(), 0, 1)));
  // The oid comes back from the server as digits, so it is spliced in as text.
  const Result columns = server.query(
      std::string("select attname from pg_attribute where attrelid = ") +
      PQgetvalue(tables.get(), 0, 0) + " and attnum > 0 and not attisdropped order by attnum");
  for (int i = 0; i < PQntuples(columns.get()); ++i) {
    const QString name = QString::fromUtf8(PQgetvalue(columns.get(), i, 0));
    // Only the first column named id in any case becomes the key; all the others stay in columns,
    // in attnum order.
    if (out.key.empty() && name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
      out.key = server.quote(name);
    else
      out.columns.push_back(server.quote(name));
  }
  if (out.key.empty()) throw std::runtime_error("the record table on the server has no key");
  return out;
}

std::string pageColumnList(const RecordTable& table, int page) {
  std::string list;
  // Page 1 takes columns 26 to 51; a page past the end gives an empty list.
  for (size_t i = size_t(page) * 26; i < table.columns.size() && i < size_t(page + 1) * 26; ++i)
    list += (list.empty() ? "" : ",") + table.columns[i];
  return list;
}

}  // namespace bench
