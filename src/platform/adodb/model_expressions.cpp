// The expressions of the model, from OR down to names, literals, parameters and calls.
#include "model_parser.h"

namespace adodb::model {

// Parses one operand and, while the word op follows, more operands, all as the flat children of
// one AndOr node whose text is AND or OR: a OR b OR c gives one node with three children, and a
// lone operand is returned unwrapped.
Node Parser::chain(const char* op, Node (Parser::*operand)()) {
  Node first = (this->*operand)();
  if (!isWord(op)) return first;
  Node node{Node::AndOr};
  node.text = QString::fromLatin1(op).toUpper();
  node.kids.push_back(std::move(first));
  while (accept(op)) node.kids.push_back((this->*operand)());
  return node;
}

// NOT is read before the comparison, so NOT a = b negates the whole comparison; NOT NOT x nests
// two Not nodes.
Node Parser::notExpression() {
  if (!accept("not")) return predicate();
  Node node{Node::Not};
  node.kids.push_back(notExpression());
  return node;
}

// A comparison operator at i_ (two symbols written together for <>, <=, >=, !=).
QString Parser::comparison() {
  if (isSymbol('=')) {
    // A second '=' written right after the first (==) is refused, not read as an equality.
    if (symbolAt(i_ + 1, '=') && adjacent(i_, i_ + 1)) refuse(i_);
    ++i_;
    return QStringLiteral("=");
  }
  const bool lt = isSymbol('<'), gt = isSymbol('>'), bang = isSymbol('!');
  if (!lt && !gt && !bang) return QString();
  // Two symbols count as one operator only when adjacent; "< =" with a space reads as '<' followed
  // by a stray '='.
  const bool eq = symbolAt(i_ + 1, '=') && adjacent(i_, i_ + 1);
  if (lt && symbolAt(i_ + 1, '>') && adjacent(i_, i_ + 1)) {
    i_ += 2;
    return QStringLiteral("<>");
  }
  // A lone '!' is no operator; != gives the same "<>" text as <>, so engines see a single
  // spelling.
  if (bang && !eq) refuse(i_);
  i_ += eq ? 2 : 1;
  if (bang) return QStringLiteral("<>");
  return QString(lt ? u'<' : u'>') + (eq ? QStringLiteral("=") : QString());
}

Node Parser::predicate() {
  Node left = additive();
  // At most one comparison is read: in a = b = c the second '=' is left at i_ and the caller
  // refuses it.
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
  // NOT is taken here only before LIKE, IN or BETWEEN; any other NOT is left unread, so the
  // statement is refused.
  const bool negated = isWord("not") && (wordAt(i_ + 1, "like") || wordAt(i_ + 1, "in") || wordAt(i_ + 1, "between"));
  if (negated) ++i_;
  if (accept("like")) return like(std::move(left), negated);
  if (accept("in")) {
    expectSymbol('(');
    Node node{Node::InList};
    node.flag = negated;
    node.kids.push_back(std::move(left));
    // IN (SELECT ...) turns the node into InSelect; either way kids[0] is the tested value.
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
    // The bounds are additive expressions, so the AND between them is not taken as a logical AND.
    node.kids.push_back(additive());
    expect("and");
    node.kids.push_back(additive());
    return node;
  }
  return left;
}

// x [NOT] LIKE 'pattern' [ESCAPE 'c']: the pattern is a quoted text (or NULL), so that every
// engine can give it the Access meaning.
Node Parser::like(Node left, bool negated) {
  Node node{Node::Like};
  node.flag = negated;
  node.kids.push_back(std::move(left));
  // LIKE NULL stores a Null child and leaves text empty; a real pattern lives in text, not in the
  // children.
  if (accept("null")) {
    node.kids.push_back(Node{Node::Null});
    return node;
  }
  if (i_ >= n_ || t_[i_].kind != Token::Text)
    refuseWith(StatementModel::tr("A LIKE pattern must be written as a quoted text."));
  node.text = unquoteText(view(i_++));
  if (accept("escape")) {
    if (i_ >= n_ || t_[i_].kind != Token::Text) refuse(i_);
    node.other = unquoteText(view(i_++));
    node.hasEscape = true;
    // The escape must be exactly one non-NUL character once encoded as UTF-8, so '' or 'ab' is
    // refused.
    const QByteArray e = node.other.toUtf8();
    char32_t c = 0;
    if (!LikePattern::oneCharacter(e.constData(), int(e.size()), c))
      refuseWith(StatementModel::tr("ESCAPE expression must be a single character"));
  }
  return node;
}

// Left-associative: a - b - c gives Binary(-, Binary(-, a, b), c), with op writing the operator it
// read into symbol.
Node Parser::binaryChain(Node (Parser::*operand)(), bool (Parser::*op)(QString&)) {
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

bool Parser::additiveOperator(QString& op) {
  // || is read from two adjacent '|' symbols; a single '|' is no operator and ends the chain.
  if (isSymbol('|') && symbolAt(i_ + 1, '|') && adjacent(i_, i_ + 1)) {
    i_ += 2;
    op = QStringLiteral("||");
    return true;
  }
  if (!isSymbol('+') && !isSymbol('-')) return false;
  op = text(i_++);
  return true;
}

bool Parser::multiplicativeOperator(QString& op) {
  if (!isSymbol('*') && !isSymbol('/') && !isSymbol('%')) return false;
  op = text(i_++);
  return true;
}

Node Parser::unary() {
  // Unary minus nests (- - x gives two Negate nodes), and unary plus is dropped.
  if (acceptSymbol('-')) {
    Node node{Node::Negate};
    node.kids.push_back(unary());
    return node;
  }
  if (acceptSymbol('+')) return unary();
  Node node = primary();
  // COLLATE binds to the primary, before any binary operator; each repeat wraps the previous node.
  while (isWord("collate")) {
    Node collated{Node::Collate};
    collated.text = collation();
    collated.kids.push_back(std::move(node));
    node = std::move(collated);
  }
  return node;
}

Node Parser::number() {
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

Node Parser::string() {
  Node node{Node::String};
  node.text = unquoteText(view(i_++));
  return node;
}

Node Parser::subselect(Node::Kind kind) {
  expectSymbol('(');
  expect("select");
  Node node{kind};
  node.kids.push_back(select());
  expectSymbol(')');
  return node;
}

Node Parser::primary() {
  if (i_ >= n_) refuse(i_);
  if (t_[i_].kind == Token::Text) return string();
  if (isNumber(i_)) return number();
  // X'..' is a blob only when the x touches the quote; the refusals at i_ - 2 point back at the x.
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
  // A numbered ?N raises highest_ to N, and a bare ? takes highest_ + 1: "?, ?5, ?" numbers 1, 5
  // and 6.
  if (isSymbol('?')) {
    Node node{Node::Param};
    if (isNumber(i_ + 1) && adjacent(i_, i_ + 1)) {
      bool ok = false;
      const int number = text(i_ + 1).toInt(&ok);
      if (!ok || number < 1 || number > 32766)
        refuseWith(StatementModel::tr("The parameter ?%1 has no valid number.").arg(text(i_ + 1)));
      highest_ = std::max(highest_, number);
      node.text = QString::number(number);
      i_ += 2;
    } else {
      node.text = QString::number(++highest_);
      ++i_;
    }
    return node;
  }
  // A '(' directly followed by SELECT is a scalar subquery; otherwise the grouping is kept as a
  // Paren node.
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
  // A word followed by '(' is always read as a call; other names may be qualified t.c, with t kept
  // in other.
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

Node Parser::call() {
  const size_t at = i_;
  Node node{Node::Call};
  node.text = text(i_).toLower();
  if (!isKnownFunction(node.text)) refuse(at);
  // Skips the function's name and its '('; count(*) alone takes a Star, and any other call needs
  // at least one argument.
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

}  // namespace adodb::model
