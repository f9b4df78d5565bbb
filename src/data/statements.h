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
// How many records hold something (neither Null nor the empty text) in the column.
QString filledCount(const QString& name);
QString definitionDelete(const QString& name);
// The criterion that finds a record by its number.
QString recordLocate(const QString& id);
// The criteria that find the record with that number or the first after it, and the first after
// it (another user may have deleted the one with the number).
QString recordAtOrAfter(const QString& id);
QString recordAfter(const QString& id);

// Why a caption cannot name a column, or empty when it can: square brackets would end the
// bracketed name, and control characters cannot stand in a name.
QString captionProblem(const QString& caption);

// Why a text cannot stand between quotes in a statement, or empty when it can: the engine reads
// a statement only up to a NUL character. `what` names the text for the user ("The field size").
QString quotedTextProblem(const QString& what, const QString& text);

}  // namespace sql
