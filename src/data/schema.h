// The tables of a new database, and the database tool's routines that make them.
#pragma once

#include "data/key_ranges.h"
#include "platform/adodb/adodb.h"

#include <QString>
#include <QStringList>

#include <memory>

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

// Creates a new database file with the application's tables: the field catalogue, the records and
// the two tables of deleted things (data/trash.h). Refuses an existing file. Given a server
// address (postgresql://...), creates the tables in that database, which must exist; refuses a
// database that holds any of them already.
adodb::Connection createDatabase(const QString& path);

// Adds a field the way the field designer does: its column, then its catalogue row, together.
// A field past the engine's limit of columns in a table is refused before anything changes.
// Raises adodb::Error; then nothing was changed.
void addField(adodb::Connection& connection, const FieldDefinition& field);
// The same inside a transaction the caller holds open: an import adds its fields together with
// its records, so that a failure or a cancel takes the fields back too.
void addFieldInTransaction(adodb::Connection& connection, const FieldDefinition& field);

// What deleting a field found.
enum class Deleted {
  FieldAndColumn,     // the definition and its column, with all its data (kept to be put back)
  DefinitionOnly,     // the records had no column of that name (or the caption names none)
  DefinitionOfSharedColumn,  // another definition names the same column, which stays
};

// Deletes the field that the field list shows in row `row` (from 0) with the caption `caption`
// (a Null caption is shown empty): its column, when the records have one of that name that no
// other definition names (captions compared without regard to case, as column names are), and
// its catalogue row, together. The definition and the column's values are kept (data/trash.h),
// so that the field can be put back. Exactly that row goes, also when its caption is Null, empty or shared
// with another row, so the k-th catalogue row keeps describing column k. A list that no longer
// matches the catalogue at that row is followed by the caption. Raises adodb::Error; then nothing
// was changed. Dropping the column rewrites every record: on a large table that takes seconds,
// which the connection's progress function can watch and cancel (OperationCancelled).
Deleted deleteField(adodb::Connection& connection, int row, const QString& caption);

// How many records hold a value (neither Null nor the empty text) in the field's column; -1 when
// the records have no column of that name, or when another definition names it too (deleting
// the field then leaves the column). Raises adodb::Error.
long filledRecords(adodb::Connection& connection, const QString& caption);

// The same count made a range of record keys at a time, each step short, so that the question it
// is for can be on show, and answered, while it is made (a large table takes seconds to read).
class FilledCount {
 public:
  // Null when there is nothing to count (see filledRecords). Raises adodb::Error.
  static std::unique_ptr<FilledCount> of(adodb::Connection& connection, const QString& caption);
  // Counts the next range of records; true once all are counted. Raises adodb::Error.
  bool step();
  bool finished() const { return ranges_.finished(); }
  long filled() const { return filled_; }  // neither Null nor the empty text
  long held() const { return held_; }      // anything but Null: what deleting the field keeps

 private:
  FilledCount(adodb::Connection& connection, const QString& caption);
  adodb::Connection connection_;
  QString caption_;
  data::KeyRanges ranges_;
  long filled_ = 0;
  long held_ = 0;
};

// The record table's column names in "select *" order, ID first, as the file holds them now.
QStringList recordColumns(adodb::Connection& connection);

// A few fields of each type and a handful of records, to show a newcomer the application at work.
void addSample(adodb::Connection& connection);

}  // namespace schema
