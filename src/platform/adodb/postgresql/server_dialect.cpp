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

#include "platform/adodb/render.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>


namespace adodb {

namespace {

using model::Node;

constexpr int kMaxNameBytes = 63;  // the server cuts longer names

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

class ServerRenderer final : public Renderer {
 protected:
  QString name(const QString& name) override {
    out_.spellings[serverName(name)] = name;
    return serverQuote(name);
  }
  QString parameter(int number) const override { return QLatin1Char('$') + QString::number(number); }
  QString blob(const QString& hex) const override { return QStringLiteral("'\\x%1'::bytea").arg(hex); }
  QString like(const Node& like, const QString& operand) override;
  QString collate(const QString& expression, const QString& collation) override {
    if (collation != QLatin1String("nocase")) return expression + QStringLiteral(" COLLATE \"C\"");
    out_.nocase = true;
    return expression + QStringLiteral(" COLLATE ") + serverQuote(kNocaseCollation);
  }
  QString cast(const QString& expression, const QString& type) override {
    return QStringLiteral("CAST(%1 AS %2)").arg(expression, serverType(model::declaredType(type)));
  }
  QString orderedText(const QString& quoted) const override { return QStringLiteral("(%1 COLLATE \"C\")").arg(quoted); }
  // hex() of a text: the hexadecimal of its UTF-8 bytes, as on the file.
  QString function(const QString& name, const QString& arguments) const override {
    if (name == QLatin1String("hex"))
      return QStringLiteral("upper(encode(convert_to((%1)::text, 'UTF8'), 'hex'))").arg(arguments);
    return Renderer::function(name, arguments);
  }
  QString columnDefinition(const Node& column, bool inCreateTable) override;
  QString tableEnd(const Node&) override {
    return keyed_ ? QString()
                  : QStringLiteral(", %1 bigint generated always as identity").arg(serverQuote(kHiddenRowNumber));
  }
  QString unnamedDerived() override { return QStringLiteral("\"pelmora_from_%1\"").arg(++derived_); }
  void resultColumn(const QString& name) override { out_.resultNames[serverName(name)] = name; }
  void before(const Node& statement) override;
  void after(const Node& statement) override;

 private:
  void comment(const QString& what, const QString& name, const QString& declaredType, bool typed);

  QString table_;        // as a CREATE or ALTER TABLE spells it
  bool keyed_ = false;   // CREATE TABLE gave an integer primary key
  int derived_ = 0;
  QStringList comments_;  // on the columns, after the table's own
};

void ServerRenderer::before(const Node& statement) {
  switch (statement.kind) {
    case Node::CreateTable:
    case Node::CreateView:
    case Node::AlterAdd:
    case Node::AlterDrop:
    case Node::AlterRename:
    case Node::DropTable:
      table_ = statement.text;
      out_.table = serverName(table_);
      break;
    case Node::CreateIndex:
      out_.table = serverName(statement.other);
      break;
    default:
      break;
  }
}

// The spelling the statement gave a table it created, or renamed, and each column it made.
void ServerRenderer::after(const Node& statement) {
  if (statement.kind == Node::CreateTable) comment(QStringLiteral("TABLE"), table_, QString(), false);
  if (statement.kind == Node::CreateView) comment(QStringLiteral("VIEW"), table_, QString(), false);
  // A table renamed reads back with its new spelling, so its comment says that one.
  if (statement.kind == Node::AlterRename) comment(QStringLiteral("TABLE"), statement.other, QString(), false);
  out_.after << comments_;
}

void ServerRenderer::comment(const QString& what, const QString& name, const QString& declaredType, bool typed) {
  const QString target = what == QLatin1String("COLUMN") ? serverQuote(table_) + QLatin1Char('.') + serverQuote(name)
                                                         : serverQuote(name);
  const QString text = QStringLiteral("COMMENT ON %1 %2 IS %3")
                           .arg(what, target, quoteText(objectComment(name, declaredType, typed)));
  if (what == QLatin1String("COLUMN"))
    comments_ << text;
  else
    out_.after << text;
}

// A column's type and comment; INTEGER PRIMARY KEY numbered by the server itself; texts in byte
// order ("C"), unless the column says otherwise.
QString ServerRenderer::columnDefinition(const Node& column, bool inCreateTable) {
  // As the file engine declares it: as written, an Access long text type read as TEXT.
  const QString declared = model::declaredType(column.other);
  QString type = declared.isEmpty() ? QStringLiteral("text") : serverType(declared);
  bool collated = false;
  QString constraints;
  for (const Node& constraint : column.kids) {
    switch (constraint.kind) {
      case Node::PrimaryKey:
        if (type == QLatin1String("bigint") && inCreateTable) {
          type = QStringLiteral("bigint generated by default as identity");
          keyed_ = true;
          out_.followKey = serverName(column.text);
        }
        constraints += QStringLiteral(" PRIMARY KEY");
        break;
      case Node::NotNull:
        constraints += QStringLiteral(" NOT NULL");
        break;
      case Node::Unique:
        constraints += QStringLiteral(" UNIQUE");
        break;
      case Node::Default:
        constraints += QStringLiteral(" DEFAULT ") + expression(constraint.kids[0]);
        break;
      case Node::Collate:
        collated = true;
        constraints += collate(QString(), constraint.text);
        break;
      default:
        break;
    }
  }
  if (type == QLatin1String("text") && !collated) type += QStringLiteral(" COLLATE \"C\"");
  comment(QStringLiteral("COLUMN"), column.text, declared, !declared.isEmpty());
  return name(column.text) + QLatin1Char(' ') + type + constraints;
}

// x [NOT] LIKE 'pattern' [ESCAPE 'e']: the cheapest form with the same matches as on the file:
// the server's own ILIKE where it folds as Access does; a pattern of a fixed start tested on
// those first characters only (a long text is not read whole); the regular expression otherwise.
QString ServerRenderer::like(const Node& like, const QString& operand) {
  if (like.kids.size() > 1)
    return QStringLiteral("(%1)::text COLLATE \"C\" %2 NULL::text").arg(operand, like.flag ? "!~" : "~");
  char32_t escape = 0;
  if (like.hasEscape) {
    const QByteArray e = like.other.toUtf8();
    LikePattern::oneCharacter(e.constData(), int(e.size()), escape);
  }
  const QByteArray text = like.text.toUtf8();
  const LikePattern pattern(text.constData(), int(text.size()), escape);
  const int prefix = pattern.prefixLength();
  QString op = like.flag ? QStringLiteral("!~") : QStringLiteral("~");
  QString right;
  QString ilike = pattern.asciiInsensitiveLike();
  if (!ilike.isEmpty()) {
    op = like.flag ? QStringLiteral("NOT ILIKE") : QStringLiteral("ILIKE");
    if (prefix >= 0) ilike.chop(1);  // the trailing %
    right = quoteText(ilike);
  } else {
    right = quoteText(prefix >= 0 ? pattern.prefixRegex() : pattern.regex());
  }
  const QString left = prefix >= 0 ? QStringLiteral("left((%1)::text, %2) COLLATE \"C\"").arg(operand).arg(prefix)
                                   : QStringLiteral("(%1)::text COLLATE \"C\"").arg(operand);
  return left + QLatin1Char(' ') + op + QLatin1Char(' ') + right;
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

Rendered renderForServer(const model::Statement& statement) { return ServerRenderer().render(statement); }

Rendered translateForServer(const QString& sql) { return renderForServer(model::parse(sql)); }

}  // namespace adodb
