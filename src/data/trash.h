// Deleted records and fields, kept so that they can be put back.
//
// Deleting a record keeps its ID, every value of every column (as the engine holds it, Null
// apart from the empty text) and the moment, in the same transaction as the delete. Deleting a
// field keeps its definition and every value its column held, with one INSERT ... SELECT before
// the column is dropped. Both go into two tables of their own, made when a database lacks them:
// DeletedEntries (what went and when) and DeletedValues (its values). Entries older than the
// settings' keep_deleted_days are purged at start.
#pragma once

#include "data/schema.h"
#include "platform/adodb/adodb.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace trash {

inline const QString kEntriesTable = QStringLiteral("DeletedEntries");
inline const QString kValuesTable = QStringLiteral("DeletedValues");

// The statements that make the two tables (for a new database).
QStringList createStatements();
// Makes the tables when the database lacks them (a database made before they were kept).
// Raises adodb::Error.
void ensureTables(adodb::Connection& connection);

// Deletes the record with that ID, keeping it, in one transaction. False (nothing changed) when
// there is no record with that ID: another user deleted it meanwhile. Raises adodb::Error; then
// nothing was changed.
bool deleteRecord(adodb::Connection& connection, qint64 id);

// Keeps a field's definition and every value of its column that is not Null, inside the caller's
// transaction, before the column is dropped. Raises adodb::Error.
void keepField(adodb::Connection& connection, const schema::FieldDefinition& field);

// One entry as the list shows it.
struct Entry {
  qint64 key = 0;
  bool isField = false;
  qint64 recordId = 0;                       // a record's
  QString field, type;                       // a field's
  qint64 kept = 0;                           // how many values it keeps
  QDateTime deletedAt;                       // UTC
  QList<std::pair<QString, QVariant>> first;  // a record's first values, or a field's first
};

// The keys of the entries newest first; with a text, those it finds (see sql::deletedKeys).
// Raises adodb::Error.
std::vector<qint64> keys(adodb::Connection& connection, const QString& text);
// The entries with those keys, in that order; a key no longer there gives an entry with key 0.
// Raises adodb::Error.
std::vector<Entry> read(adodb::Connection& connection, const qint64* keys, size_t count);
// How many first values an entry of the list shows.
constexpr int kFirstValues = 3;

// What putting an entry back came to.
struct Outcome {
  enum Result {
    Restored,      // back: the record under its own ID, or the field with its values
    NotThere,      // the entry is gone (put back by another user, or purged)
    IdTaken,       // another record has the record's ID now
    FieldsGone,    // fields of the record are gone; `gone` holds their values, nothing changed
    FieldExists,   // a field or a column of the field's caption is there again
  } result = NotThere;
  bool isField = false;
  qint64 recordId = 0;
  QString field;
  qint64 values = 0;  // a field's values put back
  // A record's values of fields that are gone, and whether each one was handed to the deleted
  // field's entry (so putting that field back brings it).
  struct GoneValue {
    QString field;
    QVariant value;
    bool handedToField = false;
  };
  QList<GoneValue> gone;
};

// Puts an entry back in one transaction. A record whose fields are partly gone comes back only
// with withoutGone (the values of those fields then go to their deleted fields' entries when
// there are such, and are otherwise dropped, the user having seen them). Raises adodb::Error
// (also when the connection's progress function cancels); then nothing was changed.
Outcome restore(adodb::Connection& connection, qint64 entry, bool withoutGone = false);

// Removes the entries deleted more than `days` days before `now` (0 keeps them for good). Returns
// how many went. Raises adodb::Error; then none went.
int purge(adodb::Connection& connection, int days,
          const QDateTime& now = QDateTime::currentDateTimeUtc());

}  // namespace trash
