// Reads a statement text into the statement model (model.h), with the layer's tokenizer; refuses
// anything outside the model, naming it.
#include "model_parser.h"

#include <set>

namespace adodb::model {

// Words that are never a bare name: the model's keywords, and the other engines' words a bare
// name must not be taken for.
bool isReserved(QStringView word) {
  static const std::set<QString> words = [] {
    std::set<QString> all;
    for (const char* w :
         {"select", "from", "where", "group", "by", "order", "limit", "offset", "and", "or", "not", "null",
          "is", "in", "like", "ilike", "escape", "between", "exists", "as", "asc", "desc", "set", "values",
          "default", "insert", "into", "update", "delete", "create", "table", "index", "alter", "add", "drop",
          "column", "rename", "to", "on", "join", "union", "collate", "cast", "distinct", "case", "when",
          "then", "else", "end", "glob", "regexp", "match", "nulls", "primary", "key", "unique",
          "autoincrement", "returning", "having", "natural", "inner", "left", "right", "full", "outer",
          "cross", "using", "intersect", "except", "all", "if", "with", "window", "over", "filter",
          "isnull", "notnull", "conflict", "do", "replace", "pragma", "begin", "commit", "rollback",
          "constraint", "check", "references", "foreign", "temp", "temporary", "view", "trigger"})
      all.insert(QLatin1String(w));
    return all;
  }();
  return words.count(word.toString().toLower()) > 0;
}

bool isKnownFunction(const QString& lower) {
  static const std::set<QString> names = {
      QStringLiteral("count"), QStringLiteral("min"),    QStringLiteral("max"),    QStringLiteral("sum"),
      QStringLiteral("avg"),   QStringLiteral("abs"),    QStringLiteral("lower"),  QStringLiteral("upper"),
      QStringLiteral("length"), QStringLiteral("substr"), QStringLiteral("coalesce"), QStringLiteral("nullif"),
      QStringLiteral("hex")};
  return names.count(lower) > 0;
}

// Words that end a column's type in a column definition.
bool endsType(QStringView word) {
  for (const char* w : {"primary", "not", "null", "unique", "default", "collate", "constraint", "check",
                        "references", "generated", "as"})
    if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A quoted text token's text ('it''s' gives it's).
QString unquoteText(QStringView token) {
  return token.mid(1, token.size() - 2).toString().replace(QLatin1String("''"), QLatin1String("'"));
}

void refuseWith(const QString& description) { raise(errors::CommandError, description); }

Statement Parser::run() {
  comments();
  t_ = tokenize(sql_);
  n_ = t_.size();
  while (n_ > 0 && symbolAt(n_ - 1, ';')) --n_;  // trailing semicolons
  if (n_ == 0) refuseWith(StatementModel::tr("The statement is empty."));
  Statement out;
  out.root = statement();
  if (i_ < n_) {
    if (symbolAt(i_, ';'))
      refuseWith(
          StatementModel::tr("Characters found after end of SQL statement: only one statement can be run at "
                             "a time."));
    refuse(i_);
  }
  out.parameters = highest_;
  out.source = sql_;
  return out;
}

// What the statement holds at token i, as written (a few tokens of it).
void Parser::refuse(size_t i) const {
  if (i >= n_)
    refuseWith(
        StatementModel::tr("The statement ends before it is complete: it is not one of the statements the "
                           "data layer runs on every store."));
  const size_t last = std::min(n_, i + 3) - 1;
  const QString what = sql_.mid(t_[i].begin, t_[last].end - t_[i].begin);
  refuseWith(
      StatementModel::tr("'%1' is not part of the statements the data layer runs on every store.").arg(what));
}

// Block comments nest on one engine and not on the other; one left open is read to the end by
// one and refused by the other: neither is taken.
void Parser::comments() const {
  for (int i = 0; i < sql_.size();) {
    const Token token = nextToken(sql_, i);
    if (token.kind == Token::Blank && sql_.mid(token.begin, 2) == QLatin1String("/*")) {
      const QStringView inside = QStringView(sql_).mid(token.begin + 2, token.end - token.begin - 2);
      if (!inside.endsWith(QLatin1String("*/")) || inside.chopped(2).contains(QLatin1String("/*")))
        refuseWith(
            StatementModel::tr("A comment inside a comment, or a comment left open, is not part of the "
                               "statements the data layer runs on every store."));
    }
    if ((token.kind == Token::Text || token.kind == Token::Quoted) &&
        (token.end - token.begin < 2 || token.end > sql_.size() ||
         sql_[token.end - 1] != (sql_[token.begin] == u'[' ? QChar(u']') : sql_[token.begin])))
      refuseWith(StatementModel::tr("A quote is left open in the statement."));
    i = token.end;
  }
}

// ---- names ----
QString Parser::name() {
  if (!isName(i_)) refuse(i_);
  const QString spelled = t_[i_].kind == Token::Quoted ? unquoteName(text(i_)) : text(i_);
  ++i_;
  return spelled;
}

// A column: the file engine's own row number is no column of the model (a field so named is
// written [bracketed]).
QString Parser::columnName() {
  if (t_.size() > i_ && t_[i_].kind == Token::Word) {
    for (const char* own : {"rowid", "oid", "_rowid_"})
      if (isWord(own)) refuse(i_);
  }
  return name();
}

bool Parser::optionalAlias(QString& alias) {
  if (accept("as")) {
    alias = name();
    return true;
  }
  if (!isName(i_)) return false;
  alias = name();
  return true;
}

Statement parse(const QString& sql) {
  refuseNul(sql);
  return Parser(sql).run();
}

Verb verbOf(const Node& root) {
  switch (root.kind) {
    case Node::Select:
      return Verb::Query;
    case Node::Insert:
      return Verb::Insert;
    case Node::Update:
      return Verb::Update;
    case Node::Delete:
      return Verb::Delete;
    default:
      return Verb::Schema;
  }
}

QString declaredType(const QString& written) { return isTextType(written) ? QStringLiteral("TEXT") : written; }

}  // namespace adodb::model
