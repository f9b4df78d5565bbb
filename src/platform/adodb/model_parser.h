// The reader of statement texts into the statement model (model.h): one Parser reads one text
// with the layer's tokenizer. Its parts: the statement as a whole and its names (model.cpp), the
// statements (model_statements.cpp), the expressions (model_expressions.cpp).
#pragma once

#include "model.h"

#include <QCoreApplication>

namespace adodb::model {

// Why a statement is refused, in the user's language (StatementModel::tr).
struct StatementModel {
  Q_DECLARE_TR_FUNCTIONS(StatementModel)
};

// Words that are never a bare name: the model's keywords, and the other engines' words a bare
// name must not be taken for.
bool isReserved(QStringView word);
bool isKnownFunction(const QString& lower);
// Words that end a column's type in a column definition.
bool endsType(QStringView word);
// A quoted text token's text ('it''s' gives it's).
QString unquoteText(QStringView token);
[[noreturn]] void refuseWith(const QString& description);

class Parser {
 public:
  explicit Parser(const QString& sql) : sql_(sql) {}

  Statement run();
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
  [[noreturn]] void refuse(size_t i) const;

  // Block comments nest on one engine and not on the other; one left open is read to the end by
  // one and refused by the other: neither is taken.
  void comments() const;

  // ---- names ----
  QString name();
  // A column: the file engine's own row number is no column of the model (a field so named is
  // written [bracketed]).
  QString columnName();
  bool optionalAlias(QString& alias);

  // ---- statements ----
  Node statement();
  Node select();
  Node result();
  Node from();
  void where(Node& node);
  Node insert();
  Node update();
  Node create();
  Node createIndex();
  Node alter();

  // A column's type as written: words, and a size in parentheses.
  QString type();
  Node columnDefinition();
  Node literal();

  // COLLATE NOCASE or BINARY: the two collations of the model, in lower case.
  QString collation();

  // ---- expressions ----
  Node expr() { return orExpression(); }

  Node chain(const char* op, Node (Parser::*operand)());
  Node orExpression() { return chain("or", &Parser::andExpression); }
  Node andExpression() { return chain("and", &Parser::notExpression); }

  Node notExpression();

  // A comparison operator at i_ (two symbols written together for <>, <=, >=, !=).
  QString comparison();
  Node predicate();

  // x [NOT] LIKE 'pattern' [ESCAPE 'c']: the pattern is a quoted text (or NULL), so that every
  // engine can give it the Access meaning.
  Node like(Node left, bool negated);
  Node binaryChain(Node (Parser::*operand)(), bool (Parser::*op)(QString&));
  bool additiveOperator(QString& op);
  bool multiplicativeOperator(QString& op);
  Node additive() { return binaryChain(&Parser::multiplicative, &Parser::additiveOperator); }
  Node multiplicative() { return binaryChain(&Parser::unary, &Parser::multiplicativeOperator); }

  Node unary();
  Node number();
  Node string();
  Node subselect(Node::Kind kind);
  Node primary();
  Node call();

  const QString& sql_;
  std::vector<Token> t_;
  size_t n_ = 0;  // tokens of the statement, without trailing semicolons
  size_t i_ = 0;
  int highest_ = 0;
};

}  // namespace adodb::model
