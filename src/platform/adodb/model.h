// The statement model: the closed set of statement shapes the data layer runs, on every engine.
//
// A statement text is read once (parse) into a tree of the shapes below; each engine renders the
// tree in its own dialect (sqlite/sqlite_renderer.cpp, postgresql/server_dialect.cpp), owning
// quoting, types, functions, parameters and collation. A text that holds anything else is
// refused before any engine sees it (CommandError, naming what is not in the model), so that a
// statement cannot work on one store and fail on the other.
//
// The model:
// - SELECT [DISTINCT] results [FROM tables | FROM (SELECT ...) [alias]] [WHERE c] [GROUP BY e, ...]
//   [ORDER BY e [ASC|DESC], ...] [LIMIT n]; a result is *, t.*, or an expression [[AS] alias];
//   tables are named tables with an optional alias, joined by commas; a derived table stands
//   alone.
// - INSERT INTO t [(columns)] VALUES (...)[, (...)] | SELECT ... | DEFAULT VALUES
// - UPDATE t SET c = e, ... [FROM table [alias]] [WHERE c]
// - DELETE FROM t [WHERE c]
// - CREATE TABLE t (column [type] [PRIMARY KEY [AUTOINCREMENT]] [NOT NULL] [UNIQUE]
//   [DEFAULT literal] [COLLATE NOCASE|BINARY], ...); CREATE [UNIQUE] INDEX i ON t (columns);
//   CREATE VIEW v AS SELECT ...
// - ALTER TABLE t ADD [COLUMN] column [type] ... | DROP [COLUMN] c | RENAME TO t2; DROP TABLE t
// - Expressions: names (bare, [bracketed], `backquoted`, "quoted", qualified t.c), numbers, 'texts',
//   X'blobs', NULL, parameters ? and ?N; + - * / % ||; = <> != < > <= >=; AND OR NOT;
//   IS [NOT] NULL; [NOT] LIKE 'pattern' [ESCAPE 'c'] (LIKE NULL too); [NOT] IN (list | SELECT);
//   [NOT] BETWEEN; [NOT] EXISTS (SELECT); (SELECT) as a value; CAST(e AS type); e COLLATE NOCASE |
//   BINARY; the functions count, min, max, sum, avg, abs, lower, upper, length, substr, coalesce,
//   nullif, hex.
// Texts are ordered and compared by the bytes of their UTF-8 on every store.
#pragma once

#include "adodb_p.h"

#include <map>
#include <memory>
#include <vector>

namespace adodb::model {

struct Node {
  enum Kind : uint8_t {
    // statements
    Select, Insert, Update, Delete, CreateTable, CreateView, CreateIndex, AlterAdd, AlterDrop, AlterRename, DropTable,
    // parts of statements
    Results, Result, Star, From, TableRef, Derived, Where, GroupBy, OrderBy, OrderItem, Limit,
    ColumnList, Values, Row, DefaultValues, Assignments, Assign, ColumnDef, PrimaryKey, NotNull, Unique,
    Default,
    // expressions
    Column, Number, String, Null, Blob, Param, Negate, Not, Binary, AndOr, IsNull, Like, InList,
    InSelect, Between, Exists, Subquery, Call, Cast, Collate, Paren
  };
  Node(Kind k = Select) : kind(k) {}  // NOLINT: Node{Node::Where} reads well
  Kind kind;
  bool flag = false;  // DISTINCT, DESC, NOT (IS NOT, NOT LIKE, NOT IN...), AUTOINCREMENT, UNIQUE, AS given
  QString text;   // a name, an operator, a literal's value, a function's name (lower case), a type
  QString other;  // a qualifier, an alias, an index's table, a LIKE's escape, a type, a collation
  std::vector<Node> kids;
  // For a Result without an alias: the expression as the statement wrote it (its column's name).
  QString written;
  bool hasEscape = false;
};

// A statement read: its tree, and the number of parameters it takes.
struct Statement {
  Node root;
  int parameters = 0;
  QString source;
};

// Reads one statement of the model; raises CommandError, naming what it met, for anything else
// (a second statement, a construct outside the model, a text that is no statement).
Statement parse(const QString& sql);

// What a statement is, for the engines.
enum class Verb { Query, Insert, Update, Delete, Schema };
Verb verbOf(const Node& root);

// The Access long text types (MEMO, LONGTEXT, LONGCHAR, NOTE) read as TEXT: a type as the file
// engine declares it.
QString declaredType(const QString& written);

}  // namespace adodb::model

namespace adodb {

// A statement as an engine runs it, rendered from the model.
struct Rendered {
  QString text;                // as the engine runs it
  model::Verb verb = model::Verb::Query;
  // For the server: what runs after it in the same transaction (comments on created objects),
  // whether it needs the case-insensitive collation, a created table's integer key numbered by
  // the server, the table a schema change is about, the names the server gets and how the
  // statement spelled them, and the result columns' names as the statement wrote them.
  QStringList after;
  bool nocase = false;
  QString followKey;
  QString table;
  std::map<QString, QString> spellings;
  std::map<QString, QString> resultNames;
};

// Rendered statements by their text, so that a statement run again is read once: kept for the
// statements run most recently.
class RenderCache {
 public:
  template <typename Render>
  std::shared_ptr<const Rendered> get(const QString& sql, Render render) {
    const auto found = entries_.find(sql);
    if (found != entries_.end()) return found->second;
    auto rendered = std::make_shared<const Rendered>(render(model::parse(sql)));
    if (entries_.size() >= kKept) entries_.clear();
    entries_.emplace(sql, rendered);
    return rendered;
  }

 private:
  static constexpr size_t kKept = 64;
  std::map<QString, std::shared_ptr<const Rendered>> entries_;
};

}  // namespace adodb
