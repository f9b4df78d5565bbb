// The layer's tokenizer: statement texts read as tokens, for the statement model (model.cpp) and
// for the file engine's rebuild of a table (sqlite/sqlite_safekeeping.cpp), which finds the places
// of column types in a CREATE TABLE text.
#include "adodb_p.h"

#include <vector>

namespace adodb {

namespace {

bool isWordChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() > 0x7f;
}

// The end of a quoted run opened at i; a doubled closing character stands for itself (also "]]"
// in a bracketed name: a bracketed name followed by ']' is no SQL).
int quotedEnd(const QString& sql, int i, QChar close) {
  for (++i; i < sql.size(); ++i) {
    if (sql[i] != close) continue;
    if (i + 1 < sql.size() && sql[i + 1] == close) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return int(sql.size());
}

int blankEnd(const QString& sql, int i) {
  if (sql[i].isSpace()) {
    while (i < sql.size() && sql[i].isSpace()) ++i;
    return i;
  }
  if (sql.mid(i, 2) == QLatin1String("--")) {
    const int eol = sql.indexOf(QLatin1Char('\n'), i);
    return eol < 0 ? int(sql.size()) : eol + 1;
  }
  if (sql.mid(i, 2) == QLatin1String("/*")) {
    const int close = sql.indexOf(QLatin1String("*/"), i + 2);
    return close < 0 ? int(sql.size()) : close + 2;
  }
  return -1;
}

}  // namespace

Token nextToken(const QString& sql, int i) {
  const QChar c = sql[i];
  const int blank = blankEnd(sql, i);
  if (blank >= 0) return {Token::Blank, i, blank};
  if (c == QLatin1Char('\'')) return {Token::Text, i, quotedEnd(sql, i, c)};
  if (c == QLatin1Char('"') || c == QLatin1Char('`')) return {Token::Quoted, i, quotedEnd(sql, i, c)};
  if (c == QLatin1Char('[')) return {Token::Quoted, i, quotedEnd(sql, i, QLatin1Char(']'))};
  if (isWordChar(c)) {
    int end = i + 1;
    while (end < sql.size() && isWordChar(sql[end])) ++end;
    return {Token::Word, i, end};
  }
  return {Token::Symbol, i, i + 1};
}

std::vector<Token> tokenize(const QString& sql) {
  std::vector<Token> tokens;
  for (int i = 0; i < sql.size();) {
    const Token token = nextToken(sql, i);
    if (token.kind != Token::Blank) tokens.push_back(token);
    i = token.end;
  }
  return tokens;
}

namespace {

class TypeFinder {
 public:
  TypeFinder(const QString& sql, const std::vector<Token>& tokens) : sql_(sql), t_(tokens) {}

  // Indexes of the tokens standing in the place of a column type.
  std::vector<size_t> typePlaces() {
    size_t start = 0;
    for (size_t i = 0; i <= t_.size(); ++i) {
      if (i == t_.size() || isSymbol(i, ';')) {
        statement(start, i);
        start = i + 1;
      }
    }
    return places_;
  }

 private:
  bool isWord(size_t i, const char* word) const {
    return i < t_.size() && t_[i].kind == Token::Word &&
           text(i).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool isSymbol(size_t i, char symbol) const {
    return i < t_.size() && t_[i].kind == Token::Symbol && sql_[t_[i].begin] == QLatin1Char(symbol);
  }
  bool isName(size_t i) const {
    return i < t_.size() && (t_[i].kind == Token::Word || t_[i].kind == Token::Quoted);
  }
  QString text(size_t i) const { return sql_.mid(t_[i].begin, t_[i].end - t_[i].begin); }

  void statement(size_t begin, size_t end) {
    if (isWord(begin, "create")) createTable(begin + 1, end);
    if (isWord(begin, "alter") && isWord(begin + 1, "table")) alterTable(begin + 2, end);
    casts(begin, end);
  }

  // CREATE [TEMP|TEMPORARY] TABLE name (column type ..., ...)
  void createTable(size_t i, size_t end) {
    if (isWord(i, "temp") || isWord(i, "temporary")) ++i;
    if (!isWord(i, "table")) return;
    while (i < end && !isSymbol(i, '(')) {
      if (isWord(i, "as")) return;  // CREATE TABLE ... AS SELECT has no column types
      ++i;
    }
    int depth = 0;
    for (; i < end; ++i) {
      if (isSymbol(i, '(')) ++depth;
      if (isSymbol(i, ')')) --depth;
      if (depth == 1 && (isSymbol(i, '(') || isSymbol(i, ',')) && !isConstraint(i + 1))
        columnType(i + 1);
    }
  }

  bool isConstraint(size_t i) const {
    return isWord(i, "constraint") || isWord(i, "primary") || isWord(i, "unique") ||
           isWord(i, "check") || isWord(i, "foreign");
  }

  // ALTER TABLE name ADD [COLUMN] column type
  void alterTable(size_t i, size_t end) {
    for (; i < end; ++i) {
      if (!isWord(i, "add")) continue;
      if (isWord(i + 1, "column")) ++i;
      columnType(i + 1);
      return;
    }
  }

  // CAST(expression AS type), at any depth
  void casts(size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      if (!isWord(i, "cast") || !isSymbol(i + 1, '(')) continue;
      int depth = 0;
      for (size_t j = i + 1; j < end; ++j) {
        if (isSymbol(j, '(')) ++depth;
        if (isSymbol(j, ')') && --depth == 0) break;
        if (depth == 1 && isWord(j, "as")) places_.push_back(j + 1);
      }
    }
  }

  // The column name at i is followed by its type.
  void columnType(size_t i) {
    if (isName(i)) places_.push_back(i + 1);
  }

  const QString& sql_;
  const std::vector<Token>& t_;
  std::vector<size_t> places_;
};

}  // namespace

std::vector<size_t> typePlaces(const QString& sql, const std::vector<Token>& tokens) {
  return TypeFinder(sql, tokens).typePlaces();
}

bool isTextType(const QString& word) {
  static const char* const types[] = {"memo", "longtext", "longchar", "note"};
  for (const char* type : types)
    if (word.compare(QLatin1String(type), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString backquote(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('`'), QLatin1String("``"));
  return QLatin1Char('`') + quoted + QLatin1Char('`');
}

QString unquoteName(const QString& name) {
  const QChar first = name.front();
  if (first != QLatin1Char('[') && first != QLatin1Char('`') && first != QLatin1Char('"')) return name;
  const QChar last = name.back();
  QString inner = name.mid(1, name.size() - 2);
  return inner.replace(QString(2, last), QString(last));
}

QString firstWord(const QString& sql) {
  for (int i = 0; i < sql.size();) {
    const Token token = nextToken(sql, i);
    if (token.kind == Token::Word) return sql.mid(token.begin, token.end - token.begin);
    if (token.kind != Token::Blank) return QString();
    i = token.end;
  }
  return QString();
}

}  // namespace adodb
