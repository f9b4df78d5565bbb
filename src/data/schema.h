// The two tables of a new database, and the database tool's routines that make them.
#pragma once

#include "platform/adodb/adodb.h"

#include <QString>
#include <QStringList>

namespace schema {

// The field catalogue: four text columns in this order, no index, so "select * from FieldControl"
// returns the rows in the order they were inserted. Captions compare without regard to case.
inline const QString kCreateFieldControl = QStringLiteral(
    "CREATE TABLE FieldControl ("
    "fieldname TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
    "FieldType TEXT NOT NULL DEFAULT '', "
    "FieldLength TEXT NOT NULL DEFAULT '', "
    "FieldValues TEXT NOT NULL DEFAULT '')");
// The records: an auto-numbered key that is never reused, then one column per field.
inline const QString kCreateCustomTable =
    QStringLiteral("CREATE TABLE CustomTable (ID INTEGER PRIMARY KEY AUTOINCREMENT)");
// The keys alone, so that opening the records reads keys and not the records' texts.
inline const QString kCreateRecordKeys =
    QStringLiteral("CREATE INDEX CustomTable_Keys ON CustomTable (ID)");

struct FieldDefinition {
  QString caption, type, size, values;
};

// The items of a values string: its pieces between the commas, as they stand (brackets and blanks
// kept). The empty string has none.
inline QStringList splitValues(const QString& values) {
  return values.isEmpty() ? QStringList() : values.split(u',');
}

// Creates a new database file with the two tables. Refuses an existing file.
adodb::Connection createDatabase(const QString& path);

// Adds a field the way the field designer does: its column, then its catalogue row, together.
void addField(adodb::Connection& connection, const FieldDefinition& field);

// A few fields of each type and a handful of records, to show a newcomer the application at work.
void addSample(adodb::Connection& connection);

}  // namespace schema
