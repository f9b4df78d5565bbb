// Every SQL statement the application runs, built in this one place.
//
// Texts go between single quotes with any single quote inside doubled, so a value is stored as
// typed and no input can change a statement. Column names go between square brackets with any
// ']' inside doubled, so that every name, whatever it holds (also a caption read from a file
// received from someone else), stays one identifier.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

namespace sql {

inline const QString kCatalogueRead = QStringLiteral("select * from FieldControl");
inline const QString kRecordRead = QStringLiteral("select * from CustomTable");
inline const QString kRecordCount = QStringLiteral("select count(*) from CustomTable");

// 'text' with inner single quotes doubled.
QString quoteText(const QString& text);

// "select * from CustomTable where [F1] like 'T%' or [F2] like 'T%' " (one blank at the end).
// The search text keeps its wildcards; only its quotes are doubled. No fields: empty text.
QString recordSearch(const QStringList& fields, const QString& text);

// The lowest and the highest record number, read off the ends of the key.
inline const QString kRecordKeyRange = QStringLiteral(
    "select (select min(ID) from CustomTable), (select max(ID) from CustomTable)");
// A search read in steps: the search statement's records with keys from low to high (both
// included), only the given columns ("*" for all). The engine reads just that range of keys.
QString searchStep(const QStringList& columns, const QString& search, qint64 low, qint64 high);
// The given columns of the records with those keys, ID first; a key with no record gives no row.
// The engine looks each key up, so the cost follows the number of keys.
QString recordsByKey(const QStringList& columns, const qint64* keys, size_t count);

QString columnAdd(const QString& caption);
QString definitionInsert(const QString& caption, const QString& type, const QString& size,
                         const QString& values);
QString definitionUpdate(const QString& type, const QString& size, const QString& values,
                         const QString& caption);
QString columnDrop(const QString& name);
// Of the records with keys from low to high (both included): how many hold something in the
// column (neither Null nor the empty text), and how many hold anything but Null.
QString filledCountStep(const QString& name, qint64 low, qint64 high);
QString definitionDelete(const QString& name);
// The criterion that finds a record by its number.
QString recordLocate(const QString& id);
// The criteria that find the record with that number or the first after it, and the first after
// it (another user may have deleted the one with the number).
QString recordAtOrAfter(const QString& id);
QString recordAfter(const QString& id);

// --- deleted records and fields, kept to be put back (data/trash.h) ---------------------------

// What went and when: a record (its ID) or a field (its definition), one row each.
inline const QString kCreateDeletedEntries = QStringLiteral(
    "CREATE TABLE DeletedEntries (EntryID INTEGER PRIMARY KEY AUTOINCREMENT, Kind TEXT NOT NULL, "
    "RecordID INTEGER, FieldName TEXT, FieldType TEXT, FieldLength TEXT, FieldValues TEXT, "
    "Kept INTEGER, DeletedAt TEXT NOT NULL)");
// The values that went with it: for a record one row a column, for a field one row a record that
// held something. Value has no declared type, so the file keeps every value as it was stored.
inline const QString kCreateDeletedValues = QStringLiteral(
    "CREATE TABLE DeletedValues (EntryID INTEGER NOT NULL, RecordID INTEGER NOT NULL, "
    "Position INTEGER, FieldName TEXT NOT NULL, Value)");
inline const QString kCreateDeletedValuesKeys =
    QStringLiteral("CREATE INDEX DeletedValues_Entry ON DeletedValues (EntryID, RecordID)");
inline const QString kDeletedEntriesRead = QStringLiteral("select * from DeletedEntries");

// The record with that number, and whether it is there.
QString recordDelete(qint64 id);
QString recordCount(qint64 id);
// A record put back under its own number, its columns Null until they are filled.
QString recordInsertKey(qint64 id);

// The value of one column of a record kept in the entry, as the engine holds it.
QString keepRecordValue(qint64 entry, qint64 id, int position, const QString& column);
// Every value of a column that is not Null, kept in the entry in one statement.
QString keepFieldValues(qint64 entry, const QString& column);
// The entry keeps that many values more.
QString entryKeptMore(qint64 entry, qint64 more);

// The entries newest first; with a text, those whose record holds a value beginning with it
// (wildcards and case as the record search has them), whose record has that number, or whose
// field's caption begins with it.
QString deletedKeys(const QString& text);
// What the list shows of entries: the entry's columns, and the first values of each record.
QString deletedEntriesByKey(const qint64* keys, size_t count);
QString deletedFirstValues(const qint64* keys, size_t count, int positions);
QString deletedFieldFirstValues(qint64 entry, int count);
// One entry's own row.
QString deletedEntry(qint64 entry);
// The columns a record's entry keeps, in their order.
QString deletedValueNames(qint64 entry);
// The kept values of a record's entry, by column name.
QString deletedValuesNamed(qint64 entry);

// A kept value put back into its column of the record.
QString restoreRecordValue(qint64 entry, const QString& name, const QString& column, qint64 id);
// A field's kept values put back into its column, every record that is there in one statement
// (a join: on a large table the engine's rewrite of the rows is then most of the cost).
QString restoreFieldValues(qint64 entry, const QString& column);
// A field's kept values of records that are deleted themselves, handed to those records' entries
// that lack that field, so that putting such a record back brings its value too.
QString handFieldValuesToRecords(qint64 entry);
// A record's kept value of a field that is gone, handed to that field's entry when it holds none
// for the record.
QString handRecordValueToField(qint64 recordEntry, qint64 fieldEntry, const QString& name);
// The deleted fields' entries, newest first, with their captions.
inline const QString kDeletedFields = QStringLiteral(
    "select EntryID, FieldName from DeletedEntries where Kind = 'field' order by EntryID desc");
QString deletedValuesDelete(qint64 entry);
QString deletedEntryDelete(qint64 entry);
// Everything deleted before the moment (an ISO 8601 text in UTC).
QString purgeDeletedValues(const QString& before);
QString purgeDeletedEntries(const QString& before);

// Why a caption cannot name a column, or empty when it can: square brackets would end the
// bracketed name, and control characters cannot stand in a name.
QString captionProblem(const QString& caption);

// Why a text cannot stand between quotes in a statement, or empty when it can: the engine reads
// a statement only up to a NUL character. `what` names the text for the user ("The field size").
QString quotedTextProblem(const QString& what, const QString& text);

}  // namespace sql
