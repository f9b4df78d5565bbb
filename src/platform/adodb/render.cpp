// The walk over a statement of the model, common to every engine's renderer.
#include "render.h"

namespace adodb {

using model::Node;

// Doubles each single quote and wraps the result in quotes: it's becomes 'it''s'. It is static and
// the same on every engine.
QString Renderer::quoteText(const QString& text) {
  return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The name is written as the node gives it, not passed through name(). An engine that spells a
// function differently overrides this.
QString Renderer::function(const QString& name, const QString& arguments) const {
  return name + QLatin1Char('(') + arguments + QLatin1Char(')');
}

// Each call starts from an empty Rendered, so one renderer can render many statements. The verb is
// set first, then before() runs, then the text is built, then after() runs. The hooks can add to
// out_ around the text, and after() sees the text already in it. out_ is moved out, so it must not
// be read again until the next call resets it.
Rendered Renderer::render(const model::Statement& statement) {
  out_ = Rendered();
  out_.verb = model::verbOf(statement.root);
  before(statement.root);
  out_.text = this->statement(statement.root);
  after(statement.root);
  return std::move(out_);
}

// from lets IN (...) skip kids[0], the tested operand, and list only the values. An empty range
// gives an empty string.
QString Renderer::list(const std::vector<Node>& nodes, size_t from) {
  QStringList parts;
  for (size_t i = from; i < nodes.size(); ++i) parts << expression(nodes[i]);
  return parts.join(QStringLiteral(", "));
}

// Only the first Where child counts, and its condition is expected in kids[0].
QString Renderer::where(const Node& node) {
  for (const Node& kid : node.kids)
    if (kid.kind == Node::Where) return QStringLiteral(" WHERE ") + expression(kid.kids[0]);
  return QString();
}

// INSERT's children are written in the order the tree holds them, so a column list comes out
// before VALUES or SELECT only when it comes first there. Each VALUES row gets its own
// parentheses, as in "(1, 2), (3, 4)". UPDATE takes its assignments from kids[0]. For CREATE
// INDEX, node.text is the index and node.other the table.
QString Renderer::statement(const Node& node) {
  switch (node.kind) {
    case Node::Select:
      return select(node, true);
    case Node::Insert: {
      QString out = QStringLiteral("INSERT INTO ") + name(node.text);
      for (const Node& kid : node.kids) {
        if (kid.kind == Node::ColumnList) out += QStringLiteral(" (") + list(kid.kids) + QLatin1Char(')');
        if (kid.kind == Node::DefaultValues) out += QStringLiteral(" DEFAULT VALUES");
        if (kid.kind == Node::Select) out += QLatin1Char(' ') + select(kid, false);
        if (kid.kind != Node::Values) continue;
        QStringList rows;
        for (const Node& row : kid.kids) rows << QLatin1Char('(') + list(row.kids) + QLatin1Char(')');
        out += QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
      }
      return out;
    }
    case Node::Update: {
      QString out = QStringLiteral("UPDATE ") + name(node.text) + QStringLiteral(" SET ");
      QStringList assignments;
      for (const Node& assign : node.kids[0].kids)
        assignments << name(assign.text) + QStringLiteral(" = ") + expression(assign.kids[0]);
      out += assignments.join(QStringLiteral(", "));
      for (const Node& kid : node.kids)
        if (kid.kind == Node::From) out += QStringLiteral(" FROM ") + expression(kid.kids[0]);
      return out + where(node);
    }
    case Node::Delete:
      return QStringLiteral("DELETE FROM ") + name(node.text) + where(node);
    case Node::CreateTable: {
      QStringList columns;
      for (const Node& column : node.kids) columns << columnDefinition(column, true);
      return QStringLiteral("CREATE TABLE ") + name(node.text) + QStringLiteral(" (") +
             columns.join(QStringLiteral(", ")) + tableEnd(node) + QLatin1Char(')');
    }
    case Node::CreateView:
      return QStringLiteral("CREATE VIEW ") + name(node.text) + QStringLiteral(" AS ") + select(node.kids[0], false);
    case Node::CreateIndex:
      return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
          .arg(node.flag ? QStringLiteral("UNIQUE ") : QString(), name(node.text), name(node.other), list(node.kids));
    case Node::AlterAdd:
      return QStringLiteral("ALTER TABLE ") + name(node.text) + QStringLiteral(" ADD COLUMN ") +
             columnDefinition(node.kids[0], false);
    case Node::AlterDrop:
      return QStringLiteral("ALTER TABLE ") + name(node.text) + QStringLiteral(" DROP COLUMN ") + name(node.other);
    case Node::AlterRename:
      return QStringLiteral("ALTER TABLE ") + name(node.text) + QStringLiteral(" RENAME TO ") + name(node.other);
    case Node::DropTable:
      return QStringLiteral("DROP TABLE ") + name(node.text);
    // Any other kind is written as an expression.
    default:
      return expression(node);
  }
}

// top is true only for the outermost SELECT. Subqueries, views, derived tables and INSERT ...
// SELECT pass false, so only the outermost result names reach resultColumn. kids[0] holds the
// results; the other children are clauses, written in the order they appear.
QString Renderer::select(const Node& node, bool top) {
  QString out = node.flag ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
  QStringList results;
  for (const Node& result : node.kids[0].kids) {
    if (result.kind == Node::Star) {
      results << (result.text.isEmpty() ? QStringLiteral("*") : name(result.text) + QStringLiteral(".*"));
      continue;
    }
    const Node& value = result.kids[0];
    QString rendered = expression(value);
    // A value that is no column is named as the statement wrote it, on every engine.
    const QString shown = result.flag ? result.other : value.kind == Node::Column ? QString() : result.written;
    if (!shown.isEmpty()) {
      rendered += QStringLiteral(" AS ") + name(shown);
      if (top) resultColumn(shown);
    }
    results << rendered;
  }
  out += results.join(QStringLiteral(", "));
  for (const Node& kid : node.kids) {
    switch (kid.kind) {
      case Node::From: {
        QStringList tables;
        for (const Node& table : kid.kids) tables << expression(table);
        out += QStringLiteral(" FROM ") + tables.join(QStringLiteral(", "));
        break;
      }
      case Node::Where:
        out += QStringLiteral(" WHERE ") + expression(kid.kids[0]);
        break;
      case Node::GroupBy:
        out += QStringLiteral(" GROUP BY ") + list(kid.kids);
        break;
      case Node::OrderBy: {
        QStringList items;
        for (const Node& item : kid.kids)
          items << expression(item.kids[0]) + (item.flag ? QStringLiteral(" DESC") : QString());
        out += QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
        break;
      }
      case Node::Limit:
        // The limit text goes in as it stands.
        out += QStringLiteral(" LIMIT ") + kid.text;
        break;
      default:
        break;
    }
  }
  return out;
}

// Parenthesizing every operation keeps the tree's grouping whatever the dialect's precedence. A
// Binary a + b under * becomes "(a + b) * c", and NOT over a comparison becomes NOT (a = b).
// Leaves and calls stay bare.
QString Renderer::operand(const Node& node) {
  switch (node.kind) {
    case Node::Binary:
    case Node::AndOr:
    case Node::Not:
    case Node::IsNull:
    case Node::Like:
    case Node::InList:
    case Node::InSelect:
    case Node::Between:
      return QLatin1Char('(') + expression(node) + QLatin1Char(')');
    default:
      return expression(node);
  }
}

// Only string literals go through orderedText; columns and other operands compare as the engine
// has them.
QString Renderer::orderedOperand(const Node& node) {
  return node.kind == Node::String ? orderedText(quoteText(node.text)) : operand(node);
}

// The negated helper gives " IN " or " NOT IN " (likewise BETWEEN) from node.flag.
QString Renderer::expression(const Node& node) {
  const auto negated = [&](const char* word) {
    return node.flag ? QStringLiteral(" NOT %1 ").arg(QLatin1String(word)) : QStringLiteral(" %1 ").arg(QLatin1String(word));
  };
  switch (node.kind) {
    case Node::TableRef:
      return name(node.text) + (node.other.isEmpty() ? QString() : QLatin1Char(' ') + name(node.other));
    case Node::Derived: {
      // Without its own alias the engine may supply one. When both are empty, no AS is written.
      const QString alias = node.other.isEmpty() ? unnamedDerived() : name(node.other);
      return QLatin1Char('(') + select(node.kids[0], false) + QLatin1Char(')') +
             (alias.isEmpty() ? QString() : QStringLiteral(" AS ") + alias);
    }
    case Node::Column:
      return node.other.isEmpty() ? name(node.text) : name(node.other) + QLatin1Char('.') + name(node.text);
    case Node::Number:
      return node.text;
    case Node::String:
      return quoteText(node.text);
    case Node::Null:
      return QStringLiteral("NULL");
    case Node::Blob:
      return blob(node.text);
    case Node::Param:
      // The parameter's number is read from its text, and the engine decides how it is written.
      return parameter(node.text.toInt());
    case Node::Star:
      return QStringLiteral("*");
    case Node::Negate:
      return QLatin1Char('-') + operand(node.kids[0]);
    case Node::Not:
      return QStringLiteral("NOT ") + operand(node.kids[0]);
    case Node::Binary: {
      // An operator counts as ordered when its text begins with < or >. That covers <, >, <=, >=
      // and also <>. Only then are string operands passed through orderedText.
      const bool ordered = node.text.startsWith(u'<') || node.text.startsWith(u'>');
      return (ordered ? orderedOperand(node.kids[0]) : operand(node.kids[0])) + QLatin1Char(' ') + node.text +
             QLatin1Char(' ') + (ordered ? orderedOperand(node.kids[1]) : operand(node.kids[1]));
    }
    // Parts are joined with the operator, as in "a AND b AND c". Only a nested AND/OR is
    // parenthesized, so "a OR (b AND c)" keeps its grouping, while comparisons stay bare.
    case Node::AndOr: {
      QStringList parts;
      for (const Node& kid : node.kids)
        parts << (kid.kind == Node::AndOr ? QLatin1Char('(') + expression(kid) + QLatin1Char(')') : expression(kid));
      return parts.join(QLatin1Char(' ') + node.text + QLatin1Char(' '));
    }
    case Node::IsNull:
      return operand(node.kids[0]) + (node.flag ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    case Node::Like:
      return like(node, operand(node.kids[0]));
    case Node::InList:
      return operand(node.kids[0]) + negated("IN") + QLatin1Char('(') + list(node.kids, 1) + QLatin1Char(')');
    case Node::InSelect:
      return operand(node.kids[0]) + negated("IN") + QLatin1Char('(') + select(node.kids[1], false) + QLatin1Char(')');
    case Node::Between:
      return orderedOperand(node.kids[0]) + negated("BETWEEN") + orderedOperand(node.kids[1]) +
             QStringLiteral(" AND ") + orderedOperand(node.kids[2]);
    case Node::Exists:
      return QStringLiteral("EXISTS (") + select(node.kids[0], false) + QLatin1Char(')');
    case Node::Subquery:
      return QLatin1Char('(') + select(node.kids[0], false) + QLatin1Char(')');
    case Node::Call: {
      // DISTINCT is part of the argument text, giving COUNT(DISTINCT x).
      const QString arguments = (node.flag ? QStringLiteral("DISTINCT ") : QString()) + list(node.kids);
      return function(node.text, arguments);
    }
    case Node::Cast:
      // The cast wraps the whole expression itself, so its operand needs no parentheses of its
      // own.
      return cast(expression(node.kids[0]), node.other);
    case Node::Collate:
      return collate(operand(node.kids[0]), node.text);
    case Node::Paren:
      return QLatin1Char('(') + expression(node.kids[0]) + QLatin1Char(')');
    // A statement nested in an expression, such as a SELECT, is written by the statement walk.
    default:
      return statement(node);
  }
}

}  // namespace adodb
