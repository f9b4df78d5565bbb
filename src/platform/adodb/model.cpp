// Reads a statement text into the statement model (model.h), with the layer's tokenizer; refuses
// anything outside the model, naming it.
#include "model.h"

#include <set>

namespace adodb::model {

namespace {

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
      QStringLiteral("length"), QStringLiteral("substr"), QStringLiteral("coalesce"), QStringLiteral("hex")};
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

[[noreturn]] void refuseWith(const QString& description) { raise(errors::CommandError, description); }

class Parser {
 public:
  explicit Parser(const QString& sql) : sql_(sql) {}

  Statement run() {
    comments();
    t_ = tokenize(sql_);
    n_ = t_.size();
    while (n_ > 0 && symbolAt(n_ - 1, ';')) --n_;  // trailing semicolons
    if (n_ == 0) refuseWith(QStringLiteral("The statement is empty."));
    Statement out;
    out.root = statement();
    if (i_ < n_) {
      if (symbolAt(i_, ';'))
        refuseWith(QStringLiteral("Characters found after end of SQL statement: only one statement can be run at "
                                  "a time."));
      refuse(i_);
    }
    out.parameters = highest_;
    out.source = sql_;
    return out;
  }

 private:
  // ---- tokens ----
  QStringView view(size_t i) const { return QStringView(sql_).mid(t_[i].begin, t_[i].end - t_[i].begin); }
  QString text(size_t i) const { return view(i).toString(); }
  bool wordAt(size_t i, const char* w) const {
    return i < n_ && t_[i].kind == Token::Word && view(i).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  bool symbolAt(size_t i, char c) const {
    return i < t_.size() && t_[i].kind == Token::Symbol && sql_[t_[i].begin] == QLatin1Char(c);
  }
  bool adjacent(size_t a, size_t b) const { return b < n_ && t_[a].end == t_[b].begin; }
  bool isWord(const char* w) const { return wordAt(i_, w); }
  bool isSymbol(char c) const { return i_ < n_ && symbolAt(i_, c); }
  bool accept(const char* w) {
    if (!isWord(w)) return false;
    ++i_;
    return true;
  }
  bool acceptSymbol(char c) {
    if (!isSymbol(c)) return false;
    ++i_;
    return true;
  }
  void expect(const char* w) {
    if (!accept(w)) refuse(i_);
  }
  void expectSymbol(char c) {
    if (!acceptSymbol(c)) refuse(i_);
  }
  bool isNumber(size_t i) const { return i < n_ && t_[i].kind == Token::Word && sql_[t_[i].begin].isDigit(); }
  // A bare word that may be a name here.
  bool isBareName(size_t i) const {
    return i < n_ && t_[i].kind == Token::Word && !isNumber(i) && !isReserved(view(i)) &&
           !view(i).startsWith(u'$');
  }
  bool isName(size_t i) const { return i < n_ && (t_[i].kind == Token::Quoted || isBareName(i)); }

  // What the statement holds at token i, as written (a few tokens of it).
  [[noreturn]] void refuse(size_t i) const {
    if (i >= n_)
      refuseWith(QStringLiteral("The statement ends before it is complete: it is not one of the statements the "
                                "data layer runs on every store."));
    const size_t last = std::min(n_, i + 3) - 1;
    const QString what = sql_.mid(t_[i].begin, t_[last].end - t_[i].begin);
    refuseWith(QStringLiteral("'%1' is not part of the statements the data layer runs on every store.").arg(what));
  }

  // Block comments nest on one engine and not on the other; one left open is read to the end by
  // one and refused by the other: neither is taken.
  void comments() const {
    for (int i = 0; i < sql_.size();) {
      const Token token = nextToken(sql_, i);
      if (token.kind == Token::Blank && sql_.mid(token.begin, 2) == QLatin1String("/*")) {
        const QStringView inside = QStringView(sql_).mid(token.begin + 2, token.end - token.begin - 2);
        if (!inside.endsWith(QLatin1String("*/")) || inside.chopped(2).contains(QLatin1String("/*")))
          refuseWith(QStringLiteral("A comment inside a comment, or a comment left open, is not part of the "
                                    "statements the data layer runs on every store."));
      }
      if ((token.kind == Token::Text || token.kind == Token::Quoted) &&
          (token.end - token.begin < 2 || token.end > sql_.size() ||
           sql_[token.end - 1] != (sql_[token.begin] == u'[' ? QChar(u']') : sql_[token.begin])))
        refuseWith(QStringLiteral("A quote is left open in the statement."));
      i = token.end;
    }
  }

  // ---- names ----
  QString name() {
    if (!isName(i_)) refuse(i_);
    const QString spelled = t_[i_].kind == Token::Quoted ? unquoteName(text(i_)) : text(i_);
    ++i_;
    return spelled;
  }
  // A column: the file engine's own row number is no column of the model (a field so named is
  // written [bracketed]).
  QString columnName() {
    if (t_.size() > i_ && t_[i_].kind == Token::Word) {
      for (const char* own : {"rowid", "oid", "_rowid_"})
        if (isWord(own)) refuse(i_);
    }
    return name();
  }
  bool optionalAlias(QString& alias) {
    if (accept("as")) {
      alias = name();
      return true;
    }
    if (!isName(i_)) return false;
    alias = name();
    return true;
  }

  // ---- statements ----
  Node statement() {
    if (accept("select")) return select();
    if (accept("insert")) return insert();
    if (accept("update")) return update();
    if (accept("delete")) {
      expect("from");
      Node node{Node::Delete};
      node.text = name();
      where(node);
      return node;
    }
    if (accept("create")) return create();
    if (accept("alter")) return alter();
    if (accept("drop")) {
      expect("table");
      Node node{Node::DropTable};
      node.text = name();
      return node;
    }
    refuse(i_);
  }

  Node select() {
    Node node{Node::Select};
    node.flag = accept("distinct");
    Node results{Node::Results};
    do results.kids.push_back(result());
    while (acceptSymbol(','));
    node.kids.push_back(std::move(results));
    if (accept("from")) node.kids.push_back(from());
    where(node);
    if (isWord("group") && wordAt(i_ + 1, "by")) {
      i_ += 2;
      Node group{Node::GroupBy};
      do group.kids.push_back(expr());
      while (acceptSymbol(','));
      node.kids.push_back(std::move(group));
    }
    if (isWord("order") && wordAt(i_ + 1, "by")) {
      i_ += 2;
      Node order{Node::OrderBy};
      do {
        Node item{Node::OrderItem};
        item.kids.push_back(expr());
        if (!accept("asc")) item.flag = accept("desc");
        order.kids.push_back(std::move(item));
      } while (acceptSymbol(','));
      node.kids.push_back(std::move(order));
    }
    if (isWord("limit")) {
      const size_t at = i_++;
      if (!isNumber(i_)) refuse(at);
      Node limit{Node::Limit};
      limit.text = text(i_++);
      if (isSymbol(',') || isWord("offset")) refuse(at);
      node.kids.push_back(std::move(limit));
    }
    return node;
  }

  Node result() {
    if (acceptSymbol('*')) return Node{Node::Star};
    if (isName(i_) && symbolAt(i_ + 1, '.') && symbolAt(i_ + 2, '*')) {
      Node star{Node::Star};
      star.text = name();
      i_ += 2;
      return star;
    }
    const size_t first = i_;
    Node node{Node::Result};
    node.kids.push_back(expr());
    node.written = sql_.mid(t_[first].begin, t_[i_ - 1].end - t_[first].begin);
    node.flag = optionalAlias(node.other);
    return node;
  }

  Node from() {
    Node node{Node::From};
    if (isSymbol('(') && wordAt(i_ + 1, "select")) {
      i_ += 2;
      Node derived{Node::Derived};
      derived.kids.push_back(select());
      expectSymbol(')');
      optionalAlias(derived.other);
      node.kids.push_back(std::move(derived));
      if (isSymbol(',')) refuse(i_);  // a derived table stands alone
      return node;
    }
    do {
      if (isSymbol('(')) refuse(i_);
      Node table{Node::TableRef};
      table.text = name();
      optionalAlias(table.other);
      node.kids.push_back(std::move(table));
    } while (acceptSymbol(','));
    return node;
  }

  void where(Node& node) {
    if (!accept("where")) return;
    Node w{Node::Where};
    w.kids.push_back(expr());
    node.kids.push_back(std::move(w));
  }

  Node insert() {
    expect("into");
    Node node{Node::Insert};
    node.text = name();
    if (acceptSymbol('(')) {
      Node columns{Node::ColumnList};
      do {
        Node column{Node::Column};
        column.text = columnName();
        columns.kids.push_back(std::move(column));
      } while (acceptSymbol(','));
      expectSymbol(')');
      node.kids.push_back(std::move(columns));
    }
    if (accept("values")) {
      Node values{Node::Values};
      do {
        expectSymbol('(');
        Node row{Node::Row};
        do row.kids.push_back(expr());
        while (acceptSymbol(','));
        expectSymbol(')');
        values.kids.push_back(std::move(row));
      } while (acceptSymbol(','));
      node.kids.push_back(std::move(values));
    } else if (accept("select")) {
      node.kids.push_back(select());
    } else if (isWord("default") && wordAt(i_ + 1, "values")) {
      i_ += 2;
      node.kids.push_back(Node{Node::DefaultValues});
    } else {
      refuse(i_);
    }
    return node;
  }

  Node update() {
    Node node{Node::Update};
    node.text = name();
    expect("set");
    Node assignments{Node::Assignments};
    do {
      Node assign{Node::Assign};
      assign.text = columnName();
      expectSymbol('=');
      assign.kids.push_back(expr());
      assignments.kids.push_back(std::move(assign));
    } while (acceptSymbol(','));
    node.kids.push_back(std::move(assignments));
    if (accept("from")) {
      Node from{Node::From};
      Node table{Node::TableRef};
      table.text = name();
      optionalAlias(table.other);
      from.kids.push_back(std::move(table));
      node.kids.push_back(std::move(from));
    }
    where(node);
    return node;
  }

  Node create() {
    if (accept("unique")) {
      if (!isWord("index")) refuse(i_);
      Node node = createIndex();
      node.flag = true;
      return node;
    }
    if (isWord("index")) return createIndex();
    if (accept("view")) {
      Node node{Node::CreateView};
      node.text = name();
      expect("as");
      expect("select");
      node.kids.push_back(select());
      return node;
    }
    expect("table");
    Node node{Node::CreateTable};
    node.text = name();
    expectSymbol('(');
    do node.kids.push_back(columnDefinition());
    while (acceptSymbol(','));
    expectSymbol(')');
    return node;
  }

  Node createIndex() {
    expect("index");
    Node node{Node::CreateIndex};
    node.text = name();
    expect("on");
    node.other = name();
    expectSymbol('(');
    do {
      Node column{Node::Column};
      column.text = columnName();
      node.kids.push_back(std::move(column));
    } while (acceptSymbol(','));
    expectSymbol(')');
    return node;
  }

  Node alter() {
    expect("table");
    const QString table = name();
    if (accept("add")) {
      accept("column");
      Node node{Node::AlterAdd};
      node.text = table;
      node.kids.push_back(columnDefinition());
      return node;
    }
    if (accept("drop")) {
      accept("column");
      Node node{Node::AlterDrop};
      node.text = table;
      node.other = columnName();
      return node;
    }
    expect("rename");
    expect("to");
    Node node{Node::AlterRename};
    node.text = table;
    node.other = name();
    return node;
  }

  // A column's type as written: words, and a size in parentheses.
  QString type() {
    const size_t first = i_;
    while (i_ < n_ && t_[i_].kind == Token::Word && !isNumber(i_) && !endsType(view(i_))) ++i_;
    if (i_ == first) return QString();
    if (acceptSymbol('(')) {
      do {
        if (!isNumber(i_)) refuse(i_);
        ++i_;
      } while (acceptSymbol(','));
      expectSymbol(')');
    }
    return sql_.mid(t_[first].begin, t_[i_ - 1].end - t_[first].begin);
  }

  Node columnDefinition() {
    Node node{Node::ColumnDef};
    node.text = columnName();
    node.other = type();
    for (;;) {
      if (accept("primary")) {
        expect("key");
        Node key{Node::PrimaryKey};
        key.flag = accept("autoincrement");
        node.kids.push_back(std::move(key));
      } else if (accept("not")) {
        expect("null");
        node.kids.push_back(Node{Node::NotNull});
      } else if (accept("unique")) {
        node.kids.push_back(Node{Node::Unique});
      } else if (accept("default")) {
        Node value{Node::Default};
        value.kids.push_back(literal());
        node.kids.push_back(std::move(value));
      } else if (isWord("collate")) {
        Node collate{Node::Collate};
        collate.text = collation();
        node.kids.push_back(std::move(collate));
      } else {
        return node;
      }
    }
  }

  Node literal() {
    if (isSymbol('-') && isNumber(i_ + 1)) {
      ++i_;
      Node negated{Node::Negate};
      negated.kids.push_back(number());
      return negated;
    }
    if (isNumber(i_)) return number();
    if (i_ < n_ && t_[i_].kind == Token::Text) return string();
    if (accept("null")) return Node{Node::Null};
    refuse(i_);
  }

  // COLLATE NOCASE or BINARY: the two collations of the model, in lower case.
  QString collation() {
    const size_t at = i_;
    expect("collate");
    const QString name = this->name().toLower();
    if (name != QLatin1String("nocase") && name != QLatin1String("binary")) refuse(at);
    return name;
  }

  // ---- expressions ----
  Node expr() { return orExpression(); }

  Node chain(const char* op, Node (Parser::*operand)()) {
    Node first = (this->*operand)();
    if (!isWord(op)) return first;
    Node node{Node::AndOr};
    node.text = QString::fromLatin1(op).toUpper();
    node.kids.push_back(std::move(first));
    while (accept(op)) node.kids.push_back((this->*operand)());
    return node;
  }
  Node orExpression() { return chain("or", &Parser::andExpression); }
  Node andExpression() { return chain("and", &Parser::notExpression); }

  Node notExpression() {
    if (!accept("not")) return predicate();
    Node node{Node::Not};
    node.kids.push_back(notExpression());
    return node;
  }

  // A comparison operator at i_ (two symbols written together for <>, <=, >=, !=).
  QString comparison() {
    if (isSymbol('=')) {
      if (symbolAt(i_ + 1, '=') && adjacent(i_, i_ + 1)) refuse(i_);
      ++i_;
      return QStringLiteral("=");
    }
    const bool lt = isSymbol('<'), gt = isSymbol('>'), bang = isSymbol('!');
    if (!lt && !gt && !bang) return QString();
    const bool eq = symbolAt(i_ + 1, '=') && adjacent(i_, i_ + 1);
    if (lt && symbolAt(i_ + 1, '>') && adjacent(i_, i_ + 1)) {
      i_ += 2;
      return QStringLiteral("<>");
    }
    if (bang && !eq) refuse(i_);
    i_ += eq ? 2 : 1;
    if (bang) return QStringLiteral("<>");
    return QString(lt ? u'<' : u'>') + (eq ? QStringLiteral("=") : QString());
  }

  Node predicate() {
    Node left = additive();
    const QString op = comparison();
    if (!op.isEmpty()) {
      Node node{Node::Binary};
      node.text = op;
      node.kids.push_back(std::move(left));
      node.kids.push_back(additive());
      return node;
    }
    if (accept("is")) {
      Node node{Node::IsNull};
      node.flag = accept("not");
      expect("null");
      node.kids.push_back(std::move(left));
      return node;
    }
    const bool negated = isWord("not") && (wordAt(i_ + 1, "like") || wordAt(i_ + 1, "in") || wordAt(i_ + 1, "between"));
    if (negated) ++i_;
    if (accept("like")) return like(std::move(left), negated);
    if (accept("in")) {
      expectSymbol('(');
      Node node{Node::InList};
      node.flag = negated;
      node.kids.push_back(std::move(left));
      if (accept("select")) {
        node.kind = Node::InSelect;
        node.kids.push_back(select());
      } else {
        do node.kids.push_back(expr());
        while (acceptSymbol(','));
      }
      expectSymbol(')');
      return node;
    }
    if (accept("between")) {
      Node node{Node::Between};
      node.flag = negated;
      node.kids.push_back(std::move(left));
      node.kids.push_back(additive());
      expect("and");
      node.kids.push_back(additive());
      return node;
    }
    return left;
  }

  // x [NOT] LIKE 'pattern' [ESCAPE 'c']: the pattern is a quoted text (or NULL), so that every
  // engine can give it the Access meaning.
  Node like(Node left, bool negated) {
    Node node{Node::Like};
    node.flag = negated;
    node.kids.push_back(std::move(left));
    if (accept("null")) {
      node.kids.push_back(Node{Node::Null});
      return node;
    }
    if (i_ >= n_ || t_[i_].kind != Token::Text)
      refuseWith(QStringLiteral("A LIKE pattern must be written as a quoted text."));
    node.text = unquoteText(view(i_++));
    if (accept("escape")) {
      if (i_ >= n_ || t_[i_].kind != Token::Text) refuse(i_);
      node.other = unquoteText(view(i_++));
      node.hasEscape = true;
      const QByteArray e = node.other.toUtf8();
      char32_t c = 0;
      if (!LikePattern::oneCharacter(e.constData(), int(e.size()), c))
        refuseWith(QStringLiteral("ESCAPE expression must be a single character"));
    }
    return node;
  }

  Node binaryChain(Node (Parser::*operand)(), bool (Parser::*op)(QString&)) {
    Node left = (this->*operand)();
    QString symbol;
    while ((this->*op)(symbol)) {
      Node node{Node::Binary};
      node.text = symbol;
      node.kids.push_back(std::move(left));
      node.kids.push_back((this->*operand)());
      left = std::move(node);
    }
    return left;
  }
  bool additiveOperator(QString& op) {
    if (isSymbol('|') && symbolAt(i_ + 1, '|') && adjacent(i_, i_ + 1)) {
      i_ += 2;
      op = QStringLiteral("||");
      return true;
    }
    if (!isSymbol('+') && !isSymbol('-')) return false;
    op = text(i_++);
    return true;
  }
  bool multiplicativeOperator(QString& op) {
    if (!isSymbol('*') && !isSymbol('/') && !isSymbol('%')) return false;
    op = text(i_++);
    return true;
  }
  Node additive() { return binaryChain(&Parser::multiplicative, &Parser::additiveOperator); }
  Node multiplicative() { return binaryChain(&Parser::unary, &Parser::multiplicativeOperator); }

  Node unary() {
    if (acceptSymbol('-')) {
      Node node{Node::Negate};
      node.kids.push_back(unary());
      return node;
    }
    if (acceptSymbol('+')) return unary();
    Node node = primary();
    while (isWord("collate")) {
      Node collated{Node::Collate};
      collated.text = collation();
      collated.kids.push_back(std::move(node));
      node = std::move(collated);
    }
    return node;
  }

  Node number() {
    Node node{Node::Number};
    const size_t first = i_++;
    // 1.5 reads as three tokens written together.
    if (isSymbol('.') && adjacent(first, i_) && isNumber(i_ + 1) && adjacent(i_, i_ + 1)) i_ += 2;
    node.text = sql_.mid(t_[first].begin, t_[i_ - 1].end - t_[first].begin);
    bool ok = false;
    node.text.toDouble(&ok);
    if (!ok) refuse(first);
    return node;
  }

  Node string() {
    Node node{Node::String};
    node.text = unquoteText(view(i_++));
    return node;
  }

  Node subselect(Node::Kind kind) {
    expectSymbol('(');
    expect("select");
    Node node{kind};
    node.kids.push_back(select());
    expectSymbol(')');
    return node;
  }

  Node primary() {
    if (i_ >= n_) refuse(i_);
    if (t_[i_].kind == Token::Text) return string();
    if (isNumber(i_)) return number();
    if ((isWord("x")) && i_ + 1 < n_ && t_[i_ + 1].kind == Token::Text && adjacent(i_, i_ + 1)) {
      ++i_;
      Node node{Node::Blob};
      node.text = unquoteText(view(i_++));
      for (QChar c : node.text)
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) refuse(i_ - 2);
      if (node.text.size() % 2 != 0) refuse(i_ - 2);
      return node;
    }
    if (accept("null")) return Node{Node::Null};
    if (isSymbol('?')) {
      Node node{Node::Param};
      if (isNumber(i_ + 1) && adjacent(i_, i_ + 1)) {
        bool ok = false;
        const int number = text(i_ + 1).toInt(&ok);
        if (!ok || number < 1 || number > 32766)
          refuseWith(QStringLiteral("The parameter ?%1 has no valid number.").arg(text(i_ + 1)));
        highest_ = std::max(highest_, number);
        node.text = QString::number(number);
        i_ += 2;
      } else {
        node.text = QString::number(++highest_);
        ++i_;
      }
      return node;
    }
    if (isSymbol('(')) {
      if (wordAt(i_ + 1, "select")) return subselect(Node::Subquery);
      ++i_;
      Node node{Node::Paren};
      node.kids.push_back(expr());
      expectSymbol(')');
      return node;
    }
    if (isWord("exists")) {
      ++i_;
      return subselect(Node::Exists);
    }
    if (accept("cast")) {
      expectSymbol('(');
      Node node{Node::Cast};
      node.kids.push_back(expr());
      expect("as");
      node.other = type();
      if (node.other.isEmpty()) refuse(i_);
      expectSymbol(')');
      return node;
    }
    if (t_[i_].kind == Token::Word && symbolAt(i_ + 1, '(')) return call();
    if (!isName(i_)) refuse(i_);
    Node node{Node::Column};
    node.text = columnName();
    if (isSymbol('.')) {
      ++i_;
      node.other = node.text;
      node.text = columnName();
    }
    return node;
  }

  Node call() {
    const size_t at = i_;
    Node node{Node::Call};
    node.text = text(i_).toLower();
    if (!isKnownFunction(node.text)) refuse(at);
    i_ += 2;
    if (node.text == QLatin1String("count") && acceptSymbol('*')) {
      node.kids.push_back(Node{Node::Star});
    } else {
      node.flag = accept("distinct");
      do node.kids.push_back(expr());
      while (acceptSymbol(','));
    }
    expectSymbol(')');
    return node;
  }

  const QString& sql_;
  std::vector<Token> t_;
  size_t n_ = 0;  // tokens of the statement, without trailing semicolons
  size_t i_ = 0;
  int highest_ = 0;
};

}  // namespace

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
