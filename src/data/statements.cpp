#include "data/statements.h"

namespace sql {

QString quoteText(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

namespace {
// One identifier whatever the name holds: a ']' inside is doubled, as the data layer reads it.
QString bracketed(const QString& name) {
  return u'[' + QString(name).replace(u']', QStringLiteral("]]")) + u']';
}
}  // namespace

QString recordSearch(const QStringList& fields, const QString& text) {
  if (fields.isEmpty()) return QString();
  const QString pattern = quoteText(text + u'%');
  QString statement = QStringLiteral("select * from CustomTable where ");
  for (const QString& field : fields)
    statement += bracketed(field) + QStringLiteral(" like ") + pattern + QStringLiteral(" or ");
  statement.chop(3);
  return statement;
}

QString searchStep(const QStringList& columns, const QString& search, qint64 low, qint64 high) {
  QStringList named;
  for (const QString& c : columns) named << (c == QLatin1String("*") ? c : bracketed(c));
  return QStringLiteral("select ") + named.join(QStringLiteral(", ")) + QStringLiteral(" from (") +
         search + QStringLiteral(") where ID >= ") + QString::number(low) +
         QStringLiteral(" and ID <= ") + QString::number(high);
}

QString recordsByKey(const QStringList& columns, const qint64* keys, size_t count) {
  QString statement = QStringLiteral("select ID");
  for (const QString& c : columns) statement += QStringLiteral(", ") + bracketed(c);
  statement += QStringLiteral(" from CustomTable where ID in (");
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) statement += u',';
    statement += QString::number(keys[i]);
  }
  return statement + u')';
}

QString columnAdd(const QString& caption) {
  return QStringLiteral("ALTER TABLE `CustomTable` ADD COLUMN ") + bracketed(caption) +
         QStringLiteral(" MEMO");
}

QString definitionInsert(const QString& caption, const QString& type, const QString& size,
                         const QString& values) {
  return QStringLiteral("insert into FieldControl values (") + quoteText(caption) + u',' +
         quoteText(type) + u',' + quoteText(size) + u',' + quoteText(values) + u')';
}

namespace {
// The catalogue row of a caption: captions compare with their ASCII letters in either case and
// every other character as it is, as the stores compare column names (the server's collation
// would also take 'ﬁle' for 'file').
QString captionIs(const QString& caption) {
  return QStringLiteral(" where lower(fieldname collate binary)=lower(") + quoteText(caption) +
         QStringLiteral(" collate binary)");
}
}  // namespace

QString definitionUpdate(const QString& type, const QString& size, const QString& values,
                         const QString& caption) {
  return QStringLiteral("update FieldControl set FieldType=") + quoteText(type) +
         QStringLiteral(",FieldLength=") + quoteText(size) + QStringLiteral(",FieldValues=") +
         quoteText(values) + captionIs(caption);
}

QString columnDrop(const QString& name) {
  return QStringLiteral("ALTER TABLE `CustomTable` DROP COLUMN ") + bracketed(name);
}

QString filledCount(const QString& name) {
  return QStringLiteral("select count(*) from CustomTable where ") + bracketed(name) +
         QStringLiteral(" <> ''");
}

QString definitionDelete(const QString& name) {
  return QStringLiteral("delete from FieldControl") + captionIs(name);
}

QString recordLocate(const QString& id) { return QStringLiteral("id=") + id; }

QString recordAtOrAfter(const QString& id) { return QStringLiteral("ID >= ") + id; }

QString recordAfter(const QString& id) { return QStringLiteral("ID > ") + id; }

QString captionProblem(const QString& caption) {
  for (QChar c : caption) {
    if (c == u'[' || c == u']')
      return QStringLiteral("A field caption cannot contain the character \"%1\".").arg(c);
    if (c.category() == QChar::Other_Control)
      return QStringLiteral("A field caption cannot contain control characters (code %1).")
          .arg(c.unicode());
  }
  return QString();
}

QString quotedTextProblem(const QString& what, const QString& text) {
  if (!text.contains(QChar(0))) return QString();
  return QStringLiteral("%1 cannot contain the NUL character (code 0).").arg(what);
}

}  // namespace sql
