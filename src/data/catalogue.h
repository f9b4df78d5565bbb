// The field catalogue as the windows use it: its rows read at once, in catalogue order, and the
// record column each field is bound to.
#pragma once

#include "data/schema.h"
#include "platform/adodb/adodb.h"

#include <QStringList>

#include <vector>

namespace catalogue {

// Every row of "select * from FieldControl", its columns taken by position. A Null caption
// stays a null QString, so that a row without a caption can be told from one with an empty
// caption; the other columns read Null as the empty text.
std::vector<schema::FieldDefinition> read(const adodb::Connection& connection);

// The record column of each field: the k-th field (from 1) is bound to column k when that
// column bears its name (compared without regard to case), as it does whenever the catalogue
// and the table agree. A field whose column is not at its place is looked up by name, so the
// fields after a broken one still show their own columns; a field with no column gets -1.
// columns: the names of the record table's columns in order, ID first.
std::vector<int> columnsOf(const std::vector<schema::FieldDefinition>& fields,
                           const QStringList& columns);

// The captions of the fields without a column, for telling the user; a field without a
// caption is named by its place.
QStringList brokenFields(const std::vector<schema::FieldDefinition>& fields,
                         const std::vector<int>& columns);

}  // namespace catalogue
