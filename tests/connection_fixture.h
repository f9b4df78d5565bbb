// What the connection tests share: reading a column of a recordset, the catalogue, the records'
// columns and count, a query's first value.
#pragma once

#include "tst_adodb_fixture.h"

namespace connection_test {

using namespace adodb;

inline QStringList column(Recordset& rs, const QString& name) {
  QStringList values;
  if (rs.RecordCount() > 0) rs.MoveFirst();
  for (; !rs.IsEOF(); rs.MoveNext()) values << rs.Fields(name).Value().toString();
  return values;
}

inline QStringList catalogue(Connection& connection) {
  Recordset rs;
  rs.Open(QStringLiteral("select * from FieldControl"), connection, adOpenStatic, adLockReadOnly);
  return column(rs, QStringLiteral("fieldname"));
}

inline int customColumns(Connection& connection) {
  Recordset rs;
  rs.Open(QStringLiteral("select * from CustomTable"), connection, adOpenStatic, adLockReadOnly);
  return rs.FieldCount();
}

inline QStringList columnsOf(Connection& connection, const QString& table) {
  Recordset rs = connection.OpenSchema(adSchemaColumns, {QVariant(), QVariant(), table});
  return column(rs, QStringLiteral("COLUMN_NAME"));
}

// The first value a query gives.
inline QVariant firstValue(Connection& connection, const QString& sql) {
  Recordset rs;
  rs.Open(sql, connection, adOpenStatic, adLockReadOnly);
  return rs.Fields(0).Value();
}

inline long records(Connection& connection) {
  Recordset rs;
  rs.Open(QStringLiteral("select count(*) from CustomTable"), connection, adOpenStatic, adLockReadOnly);
  return long(rs.Fields(0).Value().toLongLong());
}

}  // namespace connection_test
