// The server's dialect (server_dialect.cpp), for the server engine and its tests.
#pragma once

#include "platform/adodb/model.h"

#include <map>

namespace adodb {

// The hidden column that numbers the records of a table without an integer key. It is told by
// what it is, not by its name alone (a field may be captioned so): the server numbers it itself
// (generated always as identity), and it is a bigint where the application's fields are texts.
inline const QString kHiddenRowNumber = QStringLiteral("pelmora_row");

// How the server names an object the application names so: ASCII letters lower-cased, and a
// name longer than the server keeps shortened, with a hash of the whole name; a name of one of
// the server's own columns (xmin, xmax, cmin, cmax, ctid, tableoid) upper-cased.
QString serverName(const QString& name);
// serverName, double-quoted.
QString serverQuote(const QString& name);

// The comment the layer gives an object it creates: the spelling the statement gave it and, for
// a column, the type it declared (an Access long text type reads TEXT, as on the file).
QString objectComment(const QString& name, const QString& declaredType, bool typed);

// A statement of the model as the server runs it (Rendered::text), with what the server engine
// needs around it: the comments that keep the spellings, the collation, the key's numbering.
Rendered renderForServer(const model::Statement& statement);
// The same, read from a statement text; raises CommandError for a text outside the model.
Rendered translateForServer(const QString& sql);

// The case-insensitive collation COLLATE NOCASE stands for.
inline const QString kNocaseCollation = QStringLiteral("pelmora_nocase");

}  // namespace adodb
