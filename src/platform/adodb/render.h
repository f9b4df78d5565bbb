// Writing a statement of the model (model.h) as an engine runs it: the walk over the tree is the
// same for every engine; each engine's renderer (sqlite/, postgresql/) says how names, values,
// parameters, types, functions, LIKE and collations are written in its dialect, as a database
// driver does.
#pragma once

#include "model.h"

namespace adodb {

class Renderer {
 public:
  virtual ~Renderer() = default;
  Rendered render(const model::Statement& statement);

 protected:
  using Node = model::Node;

  // ---- what each engine says ----
  // One name (of a table, column, alias or index), quoted so that it stays one identifier.
  virtual QString name(const QString& name) = 0;
  virtual QString parameter(int number) const = 0;
  virtual QString blob(const QString& hex) const = 0;
  // operand [NOT] LIKE pattern [ESCAPE e], with the Access meaning.
  virtual QString like(const Node& like, const QString& operand) = 0;
  virtual QString collate(const QString& expression, const QString& collation) = 0;
  virtual QString cast(const QString& expression, const QString& type) = 0;
  // A quoted text that a value is ordered against (<, >, <=, >=, BETWEEN): texts compare by the
  // bytes of their UTF-8 on every engine.
  virtual QString orderedText(const QString& quoted) const { return quoted; }
  virtual QString function(const QString& name, const QString& arguments) const;
  virtual QString columnDefinition(const Node& column, bool inCreateTable) = 0;
  // What ends CREATE TABLE's column list (the server's hidden row number), before the ")".
  virtual QString tableEnd(const Node& /*create*/) { return QString(); }
  // A derived table without an alias of its own.
  virtual QString unnamedDerived() { return QString(); }
  // Each result column of the statement with its name as the statement wrote it.
  virtual void resultColumn(const QString& /*name*/) {}
  // Before and after the walk (the server's comments for what a statement created or renamed).
  virtual void before(const Node& /*statement*/) {}
  virtual void after(const Node& /*statement*/) {}

  static QString quoteText(const QString& text);

  // ---- the walk ----
  QString statement(const Node& node);
  QString select(const Node& node, bool top);
  QString expression(const Node& node);
  // An operand of an operator: parenthesized when it is an operation itself.
  QString operand(const Node& node);
  QString orderedOperand(const Node& node);
  QString where(const Node& node);  // " WHERE ..." when the node holds one, else empty
  QString list(const std::vector<Node>& nodes, size_t from = 0);

  Rendered out_;
};

}  // namespace adodb
