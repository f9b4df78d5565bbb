// The server's dialect (server_dialect.cpp), for the server engine and its tests.
#pragma once

#include "platform/adodb/adodb_p.h"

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

struct ServerStatement {
  enum class Kind { Other, Query, Insert, Update, Delete, Schema };
  QString text;              // as the server runs it
  Kind kind = Kind::Other;
  bool nocase = false;       // uses the case-insensitive collation
  QString followKey;         // a created table's integer key, numbered by the server
  QString table;             // the table a CREATE TABLE or ALTER TABLE names (server name)
  QStringList after;         // to run after it, in the same transaction: the comments
  std::map<QString, QString> spellings;  // server name: the statement's spelling
};

// Reads one statement of the application; raises CommandError for a second statement, a LIKE
// whose pattern is not a quoted text, or an ESCAPE of more than one character.
ServerStatement translateForServer(const QString& sql);

// The case-insensitive collation COLLATE NOCASE stands for.
inline const QString kNocaseCollation = QStringLiteral("pelmora_nocase");

}  // namespace adodb
