// The application's statement texts as a PostgreSQL server runs them.
//
// Names: a [bracketed], `backquoted`, "double-quoted" or bare name names the same object whatever
// its ASCII case, as on the file: every name is written double-quoted with its ASCII letters
// lower-cased (and, past the server's 63 bytes, shortened by a hash); the names of the server's
// own columns (xmin, ctid...) are written upper-cased instead, a name no other one becomes. The spelling the statement
// gave a table or column it creates is kept in the object's comment, so that names read back
// keep their case.
// Types: Access and SQLite column types become the server's (MEMO and the other text types
// text, an integer type bigint); INTEGER PRIMARY KEY numbers its records itself, and a table
// without one gets a hidden row number standing in for the file's rowid.
// LIKE keeps the Access meaning: ILIKE under the "C" collation where that folds as Access does
// (ASCII letters but k and s, characters without case), else an anchored regular expression
// whose letters are classes of every character that folds as they do (LikePattern::regex); a
// pattern whose only % ends it is tested on the text's first characters alone.
#include "server_dialect.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <set>

namespace adodb {

namespace {

constexpr int kMaxNameBytes = 63;  // the server cuts longer names

// Words left as they stand: the statements' keywords, which the server must read as keywords.
bool isKeyword(const QString& word) {
  static const std::set<QString> keywords = [] {
    std::set<QString> all;
    for (const char* w :
         {"abort", "add", "all", "alter", "always", "analyze", "and", "as", "asc", "begin", "between",
          "by", "cascade", "case", "cast", "check", "collate", "column", "commit", "conflict",
          "constraint", "create", "cross", "current_date", "current_time", "current_timestamp",
          "default", "deferrable", "deferred", "delete", "desc", "distinct", "do", "drop", "else",
          "end", "escape", "except", "exclusive", "exists", "explain", "false", "filter", "following",
          "for", "foreign", "from", "full", "generated", "group", "having", "identity", "if", "ilike",
          "immediate", "in", "index", "initially", "inner", "insert", "intersect", "into", "is",
          "isnull", "join", "key", "left", "like", "limit", "natural", "not", "notnull",
          "null", "nulls", "offset", "on", "or", "order", "outer", "over", "partition", "preceding",
          "primary", "range", "recursive", "references", "rename", "restrict", "returning", "right",
          "rollback", "row", "rows", "select", "set", "table", "temp", "temporary", "then", "to",
          "transaction", "trigger", "true", "unbounded", "union", "unique", "update", "using",
          "values", "view", "when", "where", "window", "with", "without"})
      all.insert(QLatin1String(w));
    return all;
  }();
  return keywords.count(word.toLower()) > 0;
}

// Words that may follow a column's name without being its type.
bool isConstraintWord(const QString& word) {
  static const char* const words[] = {"constraint", "primary", "not",       "null",    "default",
                                      "unique",     "check",   "references", "collate", "generated",
                                      "as",         "autoincrement"};
  for (const char* w : words)
    if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A bare word before "(" that names an object rather than a function when it follows these.
bool introducesName(const QString& word) {
  static const char* const words[] = {"table", "into", "on", "references", "exists", "view",
                                      "recursive", "with", "join", "from", "update", "index"};
  for (const char* w : words)
    if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// SQLite's rules for a declared type, read for the server's types.
QString serverType(const QString& declared) {
  const QString type = declared.toUpper();
  if (type.contains(QLatin1String("INT"))) return QStringLiteral("bigint");
  if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
      type.contains(QLatin1String("TEXT")))
    return QStringLiteral("text");
  if (type.contains(QLatin1String("BLOB"))) return QStringLiteral("bytea");
  if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
      type.contains(QLatin1String("DOUB")))
    return QStringLiteral("double precision");
  if (type.contains(QLatin1String("BOOL"))) return QStringLiteral("boolean");
  if (type.contains(QLatin1String("NUMERIC")) || type.contains(QLatin1String("DECIMAL")))
    return QStringLiteral("numeric");
  return QStringLiteral("text");  // the long text types, dates and the rest: kept as written
}

QString literal(const QString& text) {
  return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// A quoted text token's text ('it''s' gives it's).
QString unquoteText(QStringView token) {
  return token.mid(1, token.size() - 2).toString().replace(QLatin1String("''"), QLatin1String("'"));
}

// A quoted name token's name: [a]]b], `a``b` and "a""b" name a]b, a`b and a"b.
QString unquoteName(QStringView token) {
  const QChar close = token.front() == u'[' ? QChar(u']') : token.front();
  QString inner = token.mid(1, token.size() - 2).toString();
  return inner.replace(QString(2, close), QString(close));
}

[[noreturn]] void refuse(const QString& description) { raise(errors::CommandError, description); }

class Translator {
 public:
  explicit Translator(const QString& sql) : sql_(sql), t_(tokenize(sql)) {}
  ServerStatement run();

 private:
  struct Edit {
    int begin, end;  // the characters of sql_ replaced; begin == end inserts
    int order;
    QString text;
  };

  QString text(size_t i) const { return sql_.mid(t_[i].begin, t_[i].end - t_[i].begin); }
  QStringView view(size_t i) const { return QStringView(sql_).mid(t_[i].begin, t_[i].end - t_[i].begin); }
  bool isWord(size_t i, const char* word) const {
    return i < n_ && t_[i].kind == Token::Word && view(i).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool isSymbol(size_t i, char symbol) const {
    return i < n_ && t_[i].kind == Token::Symbol && sql_[t_[i].begin] == QLatin1Char(symbol);
  }
  bool isNumber(size_t i) const { return t_[i].kind == Token::Word && sql_[t_[i].begin].isDigit(); }
  bool isName(size_t i) const {
    return i < n_ && (t_[i].kind == Token::Quoted ||
                      (t_[i].kind == Token::Word && !isNumber(i) && !isKeyword(text(i))));
  }
  QString nameAt(size_t i) const { return t_[i].kind == Token::Quoted ? unquoteName(view(i)) : text(i); }
  bool adjacent(size_t a, size_t b) const { return b < n_ && t_[a].end == t_[b].begin; }
  size_t matching(size_t open) const;

  void replace(size_t first, size_t last, const QString& with) {
    for (size_t i = first; i <= last; ++i) taken_[i] = true;
    edits_.push_back({t_[first].begin, t_[last].end, int(edits_.size()), with});
  }
  void insertBefore(size_t i, const QString& with) {
    edits_.push_back({t_[i].begin, t_[i].begin, int(edits_.size()), with});
  }
  void insertAfter(size_t i, const QString& with) {
    edits_.push_back({t_[i].end, t_[i].end, int(edits_.size()), with});
  }
  QString applied() const;

  void oneStatement();
  void classify();
  void objects();
  void types();
  size_t typeEnd(size_t place) const;  // one past the last token of the type at place
  size_t definitionEnd(size_t from) const;
  void columnDefinition(size_t name, size_t place);
  void likes();
  void like(size_t at);
  size_t operandStart(size_t last) const;
  void collations();
  void derivedTables();
  void parameters();
  void blobs();
  void names();
  void functionCall(size_t at);
  QString quote(const QString& name) {
    out_.spellings[serverName(name)] = name;
    return serverQuote(name);
  }
  void comment(const QString& what, const QString& name, const QString& declaredType, bool typed);

  const QString& sql_;
  std::vector<Token> t_;
  size_t n_ = 0;  // tokens of the one statement, without trailing semicolons
  std::vector<bool> taken_;
  std::vector<Edit> edits_;
  ServerStatement out_;
  QString table_;             // as a CREATE or ALTER TABLE spells it
  size_t columnsClose_ = 0;   // the ")" closing CREATE TABLE's columns, when it has them
  bool keyed_ = false;        // CREATE TABLE gave an integer primary key
  int derived_ = 0;
};

ServerStatement Translator::run() {
  oneStatement();
  classify();
  objects();
  types();
  if (columnsClose_ > 0 && !keyed_)
    insertBefore(columnsClose_, QStringLiteral(", %1 bigint generated always as identity")
                                    .arg(serverQuote(kHiddenRowNumber)));
  likes();
  collations();
  derivedTables();
  parameters();
  blobs();
  names();
  out_.text = applied();
  return std::move(out_);
}

size_t Translator::matching(size_t open) const {
  int depth = 0;
  for (size_t i = open; i < n_; ++i) {
    if (isSymbol(i, '(')) ++depth;
    if (isSymbol(i, ')') && --depth == 0) return i;
  }
  return n_;
}

QString Translator::applied() const {
  std::vector<Edit> edits = edits_;
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    if (a.begin != b.begin) return a.begin < b.begin;
    const bool aInserts = a.begin == a.end, bInserts = b.begin == b.end;
    if (aInserts != bInserts) return aInserts;  // what goes before a token comes before its own edit
    return a.order < b.order;
  });
  QString out;
  int copied = 0;
  for (const Edit& edit : edits) {
    out += QStringView(sql_).mid(copied, edit.begin - copied);
    out += edit.text;
    copied = std::max(copied, edit.end);
  }
  out += QStringView(sql_).mid(copied, t_[n_ - 1].end - copied);  // no trailing semicolons
  return out;
}

// What follows the statement may only be semicolons (blanks and comments are no tokens).
void Translator::oneStatement() {
  n_ = t_.size();
  for (size_t i = 0; i < t_.size(); ++i) {
    if (t_[i].kind != Token::Symbol || sql_[t_[i].begin] != QLatin1Char(';')) continue;
    for (size_t j = i; j < t_.size(); ++j)
      if (t_[j].kind != Token::Symbol || sql_[t_[j].begin] != QLatin1Char(';'))
        refuse(QStringLiteral("Characters found after end of SQL statement: only one statement can "
                              "be run at a time."));
    n_ = i;
    break;
  }
  if (n_ == 0) refuse(QStringLiteral("The statement is empty."));
  taken_.assign(n_, false);
}

void Translator::classify() {
  size_t verb = 0;
  if (isWord(0, "with")) {  // the verb after the common table expressions, at depth 0
    int depth = 0;
    for (size_t i = 1; i < n_; ++i) {
      if (isSymbol(i, '(')) ++depth;
      if (isSymbol(i, ')')) --depth;
      if (depth == 0 && (isWord(i, "select") || isWord(i, "insert") || isWord(i, "update") ||
                         isWord(i, "delete"))) {
        verb = i;
        break;
      }
    }
  }
  using Kind = ServerStatement::Kind;
  if (isWord(verb, "insert")) out_.kind = Kind::Insert;
  if (isWord(verb, "update")) out_.kind = Kind::Update;
  if (isWord(verb, "delete")) out_.kind = Kind::Delete;
  if (isWord(verb, "select") || isWord(verb, "values")) out_.kind = Kind::Query;
  if (isWord(0, "create") || isWord(0, "alter") || isWord(0, "drop")) out_.kind = Kind::Schema;
}

// CREATE [TEMP] TABLE|VIEW [IF NOT EXISTS] name and ALTER TABLE name: the object the comments
// are for, and where CREATE TABLE's columns end.
void Translator::objects() {
  size_t i = 1;
  if (isWord(0, "alter") && isWord(1, "table") && isName(2)) {
    table_ = nameAt(2);
    out_.table = serverName(table_);
    // A table renamed reads back with its new spelling, so its comment says that one.
    if (isWord(3, "rename") && isWord(4, "to") && isName(5))
      comment(QStringLiteral("TABLE"), nameAt(5), QString(), false);
    return;
  }
  if (!isWord(0, "create")) return;
  if (isWord(i, "temp") || isWord(i, "temporary")) ++i;
  const bool view = isWord(i, "view");
  if (!isWord(i, "table") && !view) return;
  ++i;
  if (isWord(i, "if") && isWord(i + 1, "not") && isWord(i + 2, "exists")) i += 3;
  if (!isName(i)) return;
  table_ = nameAt(i);
  out_.table = serverName(table_);
  comment(view ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), table_, QString(), false);
  if (!view && isSymbol(i + 1, '(')) columnsClose_ = matching(i + 1);  // not CREATE TABLE ... AS
  if (columnsClose_ >= n_) columnsClose_ = 0;
}

size_t Translator::typeEnd(size_t place) const {
  size_t i = place;
  while (i < n_ && t_[i].kind == Token::Word && !isConstraintWord(text(i))) ++i;
  if (i > place && isSymbol(i, '(')) i = std::min(n_, matching(i) + 1);
  return i;
}

// Up to the comma or the closing parenthesis that ends a column's definition.
size_t Translator::definitionEnd(size_t from) const {
  int depth = 0;
  size_t i = from;
  for (; i < n_; ++i) {
    if (isSymbol(i, '(')) ++depth;
    if (isSymbol(i, ')') && depth-- == 0) break;
    if (isSymbol(i, ',') && depth == 0) break;
  }
  return i;
}

// Every column type (CREATE TABLE, ALTER TABLE ADD, CAST) becomes the server's.
void Translator::types() {
  for (size_t place : typePlaces(sql_, t_)) {
    if (place == 0 || place > n_) continue;
    if (!isWord(place - 1, "as")) {
      columnDefinition(place - 1, place);
      continue;
    }
    const size_t end = typeEnd(place);
    if (end > place)
      replace(place, end - 1, serverType(sql_.mid(t_[place].begin, t_[end - 1].end - t_[place].begin)));
  }
}

// A column's type and comment, and for INTEGER PRIMARY KEY the server's own numbering.
void Translator::columnDefinition(size_t name, size_t place) {
  if (!isName(name)) return;
  const size_t end = typeEnd(place);
  // As the file engine declares it: as written, an Access long text type read as TEXT.
  QString declared;
  if (end > place)
    declared = end == place + 1 && isTextType(text(place))
                   ? QStringLiteral("TEXT")
                   : sql_.mid(t_[place].begin, t_[end - 1].end - t_[place].begin);
  const size_t last = definitionEnd(end);
  bool primaryKey = false;
  for (size_t i = end; i + 1 < last; ++i) primaryKey = primaryKey || (isWord(i, "primary") && isWord(i + 1, "key"));
  QString type = declared.isEmpty() ? QStringLiteral("text") : serverType(declared);
  if (primaryKey && type == QLatin1String("bigint") && columnsClose_ > 0) {
    type = QStringLiteral("bigint generated by default as identity");
    keyed_ = true;
    out_.followKey = serverName(nameAt(name));
    for (size_t i = end; i < last; ++i) {
      if (!isWord(i, "autoincrement")) continue;
      taken_[i] = true;  // gone, with the blanks before it
      edits_.push_back({t_[i - 1].end, t_[i].end, int(edits_.size()), QString()});
    }
  }
  if (end > place)
    replace(place, end - 1, type);
  else
    insertAfter(name, QLatin1Char(' ') + type);
  comment(QStringLiteral("COLUMN"), nameAt(name), declared, !declared.isEmpty());
}

void Translator::comment(const QString& what, const QString& name, const QString& declaredType, bool typed) {
  if (table_.isEmpty()) return;
  const QString target = what == QLatin1String("COLUMN") ? serverQuote(table_) + QLatin1Char('.') + serverQuote(name)
                                                         : serverQuote(name);
  out_.after << QStringLiteral("COMMENT ON %1 %2 IS %3")
                    .arg(what, target, literal(objectComment(name, declaredType, typed)));
}

// x [NOT] LIKE 'pattern' [ESCAPE 'e']: (x)::text COLLATE "C" [!]~ 'regular expression'.
void Translator::likes() {
  for (size_t i = 1; i < n_; ++i)
    if (isWord(i, "like")) like(i);
}

void Translator::like(size_t at) {
  const bool negated = isWord(at - 1, "not");
  const size_t operandLast = negated ? at - 2 : at - 1;
  if (negated && at < 2) refuse(QStringLiteral("LIKE needs a value to compare."));
  size_t last = at + 1;
  QString op = negated ? QStringLiteral("!~") : QStringLiteral("~");
  QString right = QStringLiteral("NULL");
  int prefix = -1;
  if (isWord(at + 1, "null")) {
    right = QStringLiteral("NULL::text");
  } else if (at + 1 < n_ && t_[at + 1].kind == Token::Text) {
    char32_t escape = 0;
    if (isWord(at + 2, "escape") && at + 3 < n_ && t_[at + 3].kind == Token::Text) {
      const QByteArray e = unquoteText(view(at + 3)).toUtf8();
      if (!LikePattern::oneCharacter(e.constData(), int(e.size()), escape))
        refuse(QStringLiteral("ESCAPE expression must be a single character"));
      last = at + 3;
    }
    const QByteArray text = unquoteText(view(at + 1)).toUtf8();
    const LikePattern pattern(text.constData(), int(text.size()), escape);
    // The cheapest form with the same matches: the server's own ILIKE where it folds as Access
    // does; a pattern of a fixed start tested on those first characters only (a long text is
    // not read whole); the regular expression otherwise.
    prefix = pattern.prefixLength();
    QString ilike = pattern.asciiInsensitiveLike();
    if (!ilike.isEmpty()) {
      op = negated ? QStringLiteral("NOT ILIKE") : QStringLiteral("ILIKE");
      if (prefix >= 0) ilike.chop(1);  // the trailing %
      right = literal(ilike);
    } else {
      right = literal(prefix >= 0 ? pattern.prefixRegex() : pattern.regex());
    }
  } else {
    refuse(QStringLiteral("On the database server a LIKE pattern must be written as a quoted text."));
  }
  const size_t first = operandStart(operandLast);
  if (prefix >= 0) {
    insertBefore(first, QStringLiteral("left(("));
    insertAfter(operandLast, QStringLiteral(")::text, %1) COLLATE \"C\"").arg(prefix));
  } else {
    insertBefore(first, QStringLiteral("("));
    insertAfter(operandLast, QStringLiteral(")::text COLLATE \"C\""));
  }
  replace(negated ? at - 1 : at, at, op);
  replace(at + 1, last, right);
}

// The first token of the operand that ends at last: a name (perhaps qualified), a value, or a
// parenthesized expression with the function or CAST before it.
size_t Translator::operandStart(size_t last) const {
  if (last >= n_) refuse(QStringLiteral("LIKE needs a value to compare."));
  if (isSymbol(last, ')')) {
    int depth = 0;
    for (size_t i = last + 1; i-- > 0;) {
      if (isSymbol(i, ')')) ++depth;
      if (isSymbol(i, '(') && --depth == 0)
        return i > 0 && t_[i - 1].kind == Token::Word && !isKeyword(text(i - 1)) ? i - 1
               : i > 0 && isWord(i - 1, "cast")                            ? i - 1
                                                                         : i;
    }
    refuse(QStringLiteral("LIKE needs a value to compare."));
  }
  size_t first = last;
  while (first >= 2 && isSymbol(first - 1, '.') && isName(first - 2)) first -= 2;
  return first;
}

// COLLATE NOCASE compares without regard to case; BINARY and RTRIM byte by byte.
void Translator::collations() {
  for (size_t i = 0; i + 1 < n_; ++i) {
    if (!isWord(i, "collate") || t_[i + 1].kind == Token::Text) continue;
    const QString name = nameAt(i + 1);
    if (name.compare(QLatin1String("nocase"), Qt::CaseInsensitive) == 0) {
      out_.nocase = true;
      replace(i + 1, i + 1, serverQuote(kNocaseCollation));
    } else {
      replace(i + 1, i + 1, QStringLiteral("\"C\""));
    }
  }
}

// FROM (SELECT ...) needs a name on the server.
void Translator::derivedTables() {
  for (size_t i = 1; i + 1 < n_; ++i) {
    if (!isSymbol(i, '(') || !(isWord(i - 1, "from") || isWord(i - 1, "join"))) continue;
    if (!isWord(i + 1, "select") && !isWord(i + 1, "with") && !isWord(i + 1, "values")) continue;
    const size_t close = matching(i);
    if (close >= n_) continue;
    if (isWord(close + 1, "as") || isName(close + 1)) continue;
    insertAfter(close, QStringLiteral(" AS \"pelmora_from_%1\"").arg(++derived_));
  }
}

// ? takes the next number, ?N its own; both become $N.
void Translator::parameters() {
  int highest = 0;
  for (size_t i = 0; i < n_; ++i) {
    if (!isSymbol(i, '?')) continue;
    if (adjacent(i, i + 1) && isNumber(i + 1)) {
      bool ok = false;
      const int number = text(i + 1).toInt(&ok);
      if (!ok || number < 1) refuse(QStringLiteral("The parameter ?%1 has no valid number.").arg(text(i + 1)));
      highest = std::max(highest, number);
      replace(i, i + 1, QLatin1Char('$') + QString::number(number));
    } else {
      replace(i, i, QLatin1Char('$') + QString::number(++highest));
    }
  }
}

// X'0A1B' is a blob.
void Translator::blobs() {
  for (size_t i = 0; i + 1 < n_; ++i) {
    if (taken_[i] || !(isWord(i, "x")) || !adjacent(i, i + 1) || t_[i + 1].kind != Token::Text) continue;
    replace(i, i + 1, QStringLiteral("'\\x%1'::bytea").arg(unquoteText(view(i + 1))));
  }
}

void Translator::names() {
  for (size_t i = 0; i < n_; ++i) {
    if (taken_[i]) continue;
    if (t_[i].kind == Token::Quoted) {
      replace(i, i, quote(nameAt(i)));
      continue;
    }
    if (t_[i].kind != Token::Word || isNumber(i) || isKeyword(text(i))) continue;
    const bool call = isSymbol(i + 1, '(') && !(i > 0 && t_[i - 1].kind == Token::Word && introducesName(text(i - 1)));
    if (call)
      functionCall(i);
    else
      replace(i, i, quote(text(i)));
  }
}

// Functions the server knows under another name, or not at all.
void Translator::functionCall(size_t at) {
  const QString name = text(at).toLower();
  if (name == QLatin1String("ifnull")) replace(at, at, QStringLiteral("coalesce"));
  if (name == QLatin1String("instr")) replace(at, at, QStringLiteral("strpos"));
  if (name == QLatin1String("hex")) {  // of a text: the hexadecimal of its UTF-8 bytes
    const size_t close = matching(at + 1);
    if (close >= n_) return;
    replace(at, at, QStringLiteral("upper(encode(convert_to("));
    insertAfter(close, QStringLiteral("::text, 'UTF8'), 'hex'))"));
  }
}

}  // namespace

// The server's own columns of every table: a column of that name is refused there.
bool isSystemColumn(const QString& lower) {
  static const QStringList names = {QStringLiteral("xmin"), QStringLiteral("xmax"), QStringLiteral("cmin"),
                                    QStringLiteral("cmax"), QStringLiteral("ctid"), QStringLiteral("tableoid")};
  return names.contains(lower);
}

QString serverName(const QString& name) {
  QString lower = name;
  for (QChar& c : lower)
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
  // Upper case, which no other name becomes: the comment keeps the spelling as written.
  if (isSystemColumn(lower)) return lower.toUpper();
  const QByteArray utf8 = lower.toUtf8();
  if (utf8.size() <= kMaxNameBytes) return lower;
  // A prefix that ends on a whole character, then a hash of the whole name.
  const QByteArray hash = QCryptographicHash::hash(utf8, QCryptographicHash::Sha1).toHex().left(16);
  int cut = kMaxNameBytes - 1 - int(hash.size());
  while (cut > 0 && (uchar(utf8[cut]) & 0xC0) == 0x80) --cut;
  return QString::fromUtf8(utf8.left(cut)) + QLatin1Char('_') + QString::fromLatin1(hash);
}

QString serverQuote(const QString& name) {
  return QLatin1Char('"') + serverName(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString objectComment(const QString& name, const QString& declaredType, bool typed) {
  QJsonObject object{{QStringLiteral("pelmora"), 1}, {QStringLiteral("name"), name}};
  if (typed) object.insert(QStringLiteral("type"), declaredType);
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

ServerStatement translateForServer(const QString& sql) {
  refuseNul(sql);
  return Translator(sql).run();
}

}  // namespace adodb
