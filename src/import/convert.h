// Converting an Access database into a new Pelmora database: the application's own two tables
// (FieldControl and CustomTable) become the field definitions and the records, keeping their
// numbers; any other table is imported by the window's rules.
#pragma once

#include "import/run.h"
#include "import/source.h"
#include "platform/adodb/adodb.h"

#include <QString>
#include <QStringList>

namespace import {

inline const QString kCatalogueTable = QStringLiteral("FieldControl");
inline const QString kRecordsTable = QStringLiteral("CustomTable");

// True when the source holds both of the application's tables (names compared without regard to
// case).
bool holdsApplicationTables(const Source& source);
// The source's name for one of them, as the source spells it.
QString tableNamed(const Source& source, const QString& name);

struct Conversion {
  QStringList fields;       // the fields made, in catalogue order
  long records = 0;
  Problems problems;
  QStringList renamed;      // "column "X" is the field "Y": why", for the user
};

// Into a database that has no field and no record yet: the catalogue's rows become its field
// definitions in their order, with their type, size and values as stored; CustomTable's rows its
// records with their numbers, each column into the field of its name (a column without a field
// gets a new one). Raises as run() does.
Conversion convertApplicationTables(adodb::Connection& connection, Source& source,
                                    const Watch& watch = {});

// Imports one table by the window's rules (fields by caption, new fields for the rest, every
// row appended), telling what was renamed.
Conversion importTable(adodb::Connection& connection, Source& source, const QString& table,
                       const Watch& watch = {});

// The name the Access file is kept under beside the new database: "Viruvezadi (Access).mdb",
// "Viruvezadi (Access 2).mdb"... the first that is free.
QString keptAccessPath(const QString& path);

// Makes a new database at `target` (a file that must not exist yet) from the Access file at
// `access`: the application's tables when it holds them, else `tables` (each imported in turn).
// Works in a temporary file beside the target and puts it in place only when whole: when
// `access` is `target`, the Access file is first renamed to keptAccessPath(), never changed. On
// any failure nothing is left and the Access file is where and as it was. Returns what was done;
// keptAt receives where the Access file is now.
Conversion convertToNewDatabase(const QString& access, const QString& target,
                                const QStringList& tables, QString* keptAt,
                                const Watch& watch = {});

}  // namespace import
