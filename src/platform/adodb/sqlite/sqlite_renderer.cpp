// The statement model as the file engine runs it.
#include "sqlite_renderer.h"

#include "platform/adodb/render.h"

namespace adodb {

namespace {

class FileRenderer final : public Renderer {
 protected:
  QString name(const QString& name) override { return backquote(name); }
  // Keeps the parameter's number in the text, so ?3 binds the third value wherever it appears,
  // including when it appears more than once.
  QString parameter(int number) const override { return QLatin1Char('?') + QString::number(number); }
  QString blob(const QString& hex) const override { return QStringLiteral("X'%1'").arg(hex); }
  QString like(const Node& like, const QString& operand) override {
    QString out = operand + (like.flag ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE "));
    // With more than one kid the pattern is rendered as NULL, and the comparison then yields NULL,
    // so no row matches, under NOT LIKE too.
    if (like.kids.size() > 1) return out + QStringLiteral("NULL");
    out += quoteText(like.text);
    if (like.hasEscape) out += QStringLiteral(" ESCAPE ") + quoteText(like.other);
    return out;
  }
  QString collate(const QString& expression, const QString& collation) override {
    return expression + QStringLiteral(" COLLATE ") + collation.toUpper();
  }
  QString cast(const QString& expression, const QString& type) override {
    return QStringLiteral("CAST(%1 AS %2)").arg(expression, model::declaredType(type));
  }
  // The flag is ignored, and constraints of kinds not listed below are left out of the definition.
  QString columnDefinition(const Node& column, bool) override {
    QString out = name(column.text);
    if (!column.other.isEmpty()) out += QLatin1Char(' ') + model::declaredType(column.other);
    for (const Node& constraint : column.kids) {
      switch (constraint.kind) {
        case Node::PrimaryKey:
          out += constraint.flag ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QStringLiteral(" PRIMARY KEY");
          break;
        case Node::NotNull:
          out += QStringLiteral(" NOT NULL");
          break;
        case Node::Unique:
          out += QStringLiteral(" UNIQUE");
          break;
        case Node::Default:
          // A default's value is its first kid, rendered through the same expression path as any
          // other.
          out += QStringLiteral(" DEFAULT ") + expression(constraint.kids[0]);
          break;
        case Node::Collate:
          out += QStringLiteral(" COLLATE ") + constraint.text.toUpper();
          break;
        default:
          break;
      }
    }
    return out;
  }
};

}  // namespace

Rendered renderForFile(const model::Statement& statement) { return FileRenderer().render(statement); }

// Parses the text and renders it in one pass, keeping only the rendered text.
QString translateSql(const QString& sql) { return renderForFile(model::parse(sql)).text; }

}  // namespace adodb
