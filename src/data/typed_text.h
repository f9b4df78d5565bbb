// A records table whose columns were declared with a type that changes typed values (MEMO or
// INTEGER in a file made by hand or by a converter: "007" is stored as 7, "1.50" as 1.5), made to
// keep every value exactly as typed, once.
#pragma once

#include "platform/adodb/adodb.h"

#include <QStringList>

namespace schema {

// The fields whose column in the records table stores some typed values as something else,
// in column order; empty when every column keeps what is typed (always on a server). Cheap: it
// reads the table's definition only. Raises adodb::Error.
QStringList columnsChangingTypedText(adodb::Connection& connection);

// Converts the records table so that every value is stored as typed, when some column does not:
// a checked copy of the database first (backup::beforeBigChange), then the table rebuilt in one
// transaction, its rows, keys, numbering, key index and column order kept, the field catalogue
// untouched. Values stored before keep what they show. Returns the columns converted (empty:
// nothing was to do). Raises adodb::Error, having changed nothing (OperationCancelled when the
// connection's progress function cancelled).
QStringList keepTypedText(adodb::Connection& connection);

}  // namespace schema
