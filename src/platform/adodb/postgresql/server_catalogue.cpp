// The server engine's catalogue: the tables and columns as the layer shows them (the spellings
// the comments keep), a table described for a cursor, and a result column's spelling.
#include "server_p.h"

namespace adodb {

namespace {

// The spelling an object's comment gives, when the layer wrote it; else Null. Read by the server:
// a parser here would drop a leading U+FEFF of a name.
QString commentedName(const QString& comment) {
  return QStringLiteral("CASE WHEN left(%1, 1) = '{' AND %1 LIKE '%\"pelmora\":1%' THEN (%1::jsonb ->> 'name') END")
      .arg(comment);
}

QString commentedType(const QString& comment, const QString& otherwise) {
  return QStringLiteral("CASE WHEN left(%1, 1) = '{' AND %1 LIKE '%\"pelmora\":1%' THEN (%1::jsonb ->> 'type') "
                        "ELSE %2 END")
      .arg(comment, otherwise);
}

// The comment of a table (column 0) or of one of its columns, joined by the alias given. Joined
// rather than looked up for each row with obj_description() and col_description(), SQL functions
// the server runs anew for every row: the list of tables took 4-9 ms that way, 1-2 ms joined.
QString commentJoin(const QString& alias, const QString& table, const QString& column) {
  return QStringLiteral("LEFT JOIN pg_description AS %1 ON %1.objoid = %2 AND %1.classoid = 'pg_class'::regclass "
                        "AND %1.objsubid = %3 ")
      .arg(alias, table, column);
}

const QString kSchemaTables =
    QStringLiteral(
        "SELECT NULL::text AS \"TABLE_CATALOG\", NULL::text AS \"TABLE_SCHEMA\", name AS \"TABLE_NAME\", "
        "type AS \"TABLE_TYPE\", NULL::text AS \"DESCRIPTION\" FROM ("
        "SELECT coalesce(%1, c.relname::text) AS name, "
        "CASE WHEN n.nspname IN ('pg_catalog', 'information_schema') THEN 'SYSTEM TABLE' "
        "WHEN c.relkind IN ('v', 'm') THEN 'VIEW' ELSE 'TABLE' END AS type "
        "FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace %2"
        "WHERE c.relkind IN ('r', 'p', 'v', 'm') "
        "AND (n.nspname = current_schema() OR n.nspname IN ('pg_catalog', 'information_schema'))) AS t "
        "WHERE ($1::text IS NULL OR lower(name COLLATE \"C\") = lower($1::text COLLATE \"C\")) "
        "AND ($2::text IS NULL OR lower(type) = lower($2::text)) "
        "ORDER BY name COLLATE \"C\"")
        .arg(commentedName(QStringLiteral("td.description")),
             commentJoin(QStringLiteral("td"), QStringLiteral("c.oid"), QStringLiteral("0")));

// Tables of the database's own schema; the hidden row number is no column of theirs.
const QString kSchemaColumns =
    QStringLiteral(
        "SELECT NULL::text AS \"TABLE_CATALOG\", NULL::text AS \"TABLE_SCHEMA\", t AS \"TABLE_NAME\", "
        "col AS \"COLUMN_NAME\", ordinal AS \"ORDINAL_POSITION\", dtype AS \"DATA_TYPE\" FROM ("
        "SELECT coalesce(%1, c.relname::text) AS t, coalesce(%2, a.attname::text) AS col, "
        "row_number() OVER (PARTITION BY c.oid ORDER BY a.attnum) AS ordinal, %3 AS dtype "
        "FROM pg_class AS c JOIN pg_attribute AS a ON a.attrelid = c.oid %5%6"
        "WHERE c.relkind IN ('r', 'p') AND c.relnamespace = current_schema()::regnamespace "
        "AND a.attnum > 0 AND NOT a.attisdropped AND NOT (a.attname = '%4' AND a.attidentity = 'a')) AS x "
        "WHERE ($1::text IS NULL OR lower(t COLLATE \"C\") = lower($1::text COLLATE \"C\")) "
        "AND ($2::text IS NULL OR lower(col COLLATE \"C\") = lower($2::text COLLATE \"C\")) "
        "ORDER BY t COLLATE \"C\", ordinal")
        .arg(commentedName(QStringLiteral("td.description")), commentedName(QStringLiteral("cd.description")),
             commentedType(QStringLiteral("cd.description"), QStringLiteral("upper(format_type(a.atttypid, a.atttypmod))")),
             kHiddenRowNumber, commentJoin(QStringLiteral("td"), QStringLiteral("c.oid"), QStringLiteral("0")),
             commentJoin(QStringLiteral("cd"), QStringLiteral("c.oid"), QStringLiteral("a.attnum")));

const QString kDescribeTable =
    QStringLiteral(
        "SELECT coalesce(%1, c.relname::text), a.attname, coalesce(%2, a.attname::text), "
        "format_type(a.atttypid, a.atttypmod), a.atttypid IN (20, 21, 23) AND EXISTS (SELECT 1 FROM "
        "pg_index AS i WHERE i.indrelid = c.oid AND i.indisprimary AND i.indnatts = 1 AND i.indkey[0] = "
        "a.attnum), a.attname = '%3' AND a.attidentity = 'a' FROM pg_class AS c JOIN pg_attribute AS a ON a.attrelid = c.oid "
        "%4%5"
        "WHERE c.relname = $1 AND c.relnamespace = current_schema()::regnamespace "
        "AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum")
        .arg(commentedName(QStringLiteral("td.description")), commentedName(QStringLiteral("cd.description")),
             kHiddenRowNumber, commentJoin(QStringLiteral("td"), QStringLiteral("c.oid"), QStringLiteral("0")),
             commentJoin(QStringLiteral("cd"), QStringLiteral("c.oid"), QStringLiteral("a.attnum")));

const QString kColumnSpellings =
    QStringLiteral("SELECT a.attnum, coalesce(%1, a.attname::text) FROM pg_attribute AS a %2"
                   "WHERE a.attrelid = $1 AND a.attnum > 0")
        .arg(commentedName(QStringLiteral("cd.description")),
             commentJoin(QStringLiteral("cd"), QStringLiteral("a.attrelid"), QStringLiteral("a.attnum")));

}  // namespace

std::optional<TableInfo> PgEngine::describeTable(const QString& table) {
  PgStatement statement(*this, kDescribeTable, false);
  statement.bind(1, QVariant(serverName(table)));
  TableInfo info;
  bool found = false;
  bool hidden = false;
  char number[8];
  auto text = [&](int column) { return cellValue(statement.cell(column, number)).toString(); };
  while (statement.step()) {
    found = true;
    info.name = text(0);
    if (cellValue(statement.cell(5, number)).toLongLong() != 0) {
      hidden = true;
      continue;
    }
    if (cellValue(statement.cell(4, number)).toLongLong() != 0 && info.keyColumn < 0)
      info.keyColumn = int(info.columns.size());
    info.columns << text(2);
    info.types << text(3);
  }
  if (!found) return std::nullopt;
  if (info.keyColumn >= 0)
    info.key = info.columns[info.keyColumn];
  else if (hidden)
    info.key = kHiddenRowNumber;
  else
    return std::nullopt;
  info.keyExpression = quote(info.key);
  return info;
}

const QString& PgEngine::schemaText(SchemaEnum schema) const {
  return schema == adSchemaTables ? kSchemaTables : kSchemaColumns;
}

// A result column's name as the application spelled it when it made the column.
QString PgEngine::spelling(const std::pair<Oid, int>& origin, const QString& name) {
  if (origin.first == InvalidOid || origin.second <= 0 || active_) return name;
  std::map<int, QString>& columns = columnNames_[origin.first];
  if (columns.find(origin.second) == columns.end()) {
    try {
      PgStatement statement(*this, kColumnSpellings, false);
      statement.bind(1, QVariant(qlonglong(origin.first)));
      char number[8];
      while (statement.step())
        columns[int(statement.int64(0))] = cellValue(statement.cell(1, number)).toString();
    } catch (const Error&) {
      return name;
    }
  }
  const auto found = columns.find(origin.second);
  if (found == columns.end() || serverName(found->second) != name) return name;  // renamed, or an alias
  return found->second;
}

}  // namespace adodb
