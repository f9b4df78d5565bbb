/*
 * Reads the field catalogue into FieldDefinitions, binds each field to a column of a record set by
 * caption, and reports the fields left unbound.
 */
#include "data/catalogue.h"

#include "data/statements.h"

#include <QCoreApplication>

namespace catalogue {

namespace {
QString text(adodb::Recordset& rs, int ordinal) {
  const QVariant value = rs.Fields(ordinal).Value();
  // A null value here becomes an empty non-null string. Only the caption keeps its null, which
  // columnsOf uses to leave that field unbound.
  return value.isNull() ? QString(QLatin1String("")) : value.toString();
}
}  // namespace

std::vector<schema::FieldDefinition> read(const adodb::Connection& connection) {
  adodb::Recordset rs;
  rs.Open(sql::kCatalogueRead, connection, adodb::adOpenStatic, adodb::adLockReadOnly);
  std::vector<schema::FieldDefinition> fields;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const QVariant caption = rs.Fields(0).Value();
    fields.push_back({caption.isNull() ? QString() : caption.toString(), text(rs, 1), text(rs, 2),
                      text(rs, 3)});
  }
  rs.Close();
  return fields;
}

std::vector<int> columnsOf(const std::vector<schema::FieldDefinition>& fields,
                           const QStringList& columns) {
  // Column 0 and a null caption never bind; captions compare without regard to case.
  auto named = [&](int column, const QString& caption) {
    return column > 0 && column < columns.size() && !caption.isNull() &&
           columns[column].compare(caption, Qt::CaseInsensitive) == 0;
  };
  std::vector<int> bound;
  bound.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const QString& caption = fields[i].caption;
    int column = int(i) + 1;
    // Field i is first tried at column i + 1; otherwise the first column with its caption wins.
    // For example, captions A, B against columns x, B, A give {2, 1}.
    if (!named(column, caption)) {
      column = -1;
      for (int c = 1; c < columns.size() && column < 0; ++c)
        if (named(c, caption)) column = c;
    }
    bound.push_back(column);
  }
  return bound;
}

QStringList brokenFields(const std::vector<schema::FieldDefinition>& fields,
                         const std::vector<int>& columns) {
  QStringList broken;
  for (size_t i = 0; i < fields.size() && i < columns.size(); ++i) {
    if (columns[i] >= 0) continue;
    broken << (fields[i].caption.isEmpty()
                   ? QCoreApplication::translate("Catalogue", "the field without a caption at place %1")
                         .arg(i + 1)
                   : QStringLiteral("\"%1\"").arg(fields[i].caption));
  }
  return broken;
}

}  // namespace catalogue
