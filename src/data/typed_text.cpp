/*
 * Finds the records-table columns whose declared type alters typed text and rebuilds the table to
 * store text as typed, after a backup and inside one transaction.
 */
#include "data/typed_text.h"

#include "backup/backup.h"

namespace schema {

namespace {
const QString kRecordTable = QStringLiteral("CustomTable");
}  // namespace

QStringList columnsChangingTypedText(adodb::Connection& connection) {
  return connection.ColumnsChangingText(kRecordTable);
}

QStringList keepTypedText(adodb::Connection& connection) {
  const QStringList columns = columnsChangingTypedText(connection);
  // Nothing to convert: no backup and no transaction.
  if (columns.isEmpty()) return columns;
  backup::beforeBigChange(connection);
  adodb::Transaction transaction(connection);
  connection.KeepTextInColumns(kRecordTable);
  transaction.commit();
  return columns;
}

}  // namespace schema
