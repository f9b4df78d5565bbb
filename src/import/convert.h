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
                                    const Watch& watch = {},
                                    const std::function<bool(const Problems&)>& accept = {});

// Imports one table by the window's rules (fields by caption, new fields for the rest, every
// row appended), telling what was renamed.
Conversion importTable(adodb::Connection& connection, Source& source, const QString& table,
                       const Watch& watch = {},
                       const std::function<bool(const Problems&)>& accept = {});

// The name the Access file is kept under beside the new database: "Viruvezadi (Access).mdb",
// "Viruvezadi (Access 2).mdb"... the first that is free.
QString keptAccessPath(const QString& path);

// A new database being made in a temporary file beside its target (a file), put in its place
// by commit() only when whole; dropped uncommitted, nothing of it is left.
class NewDatabase {
 public:
  // Error when the folder cannot take it; adodb::Error when it cannot be made.
  explicit NewDatabase(const QString& target);
  ~NewDatabase();
  NewDatabase(const NewDatabase&) = delete;
  NewDatabase& operator=(const NewDatabase&) = delete;
  adodb::Connection& connection() { return connection_; }
  // Closes it and puts it at the target. When `access` is the target, the Access file is first
  // renamed to keptAccessPath() (and renamed back if the new file cannot take its place); it is
  // never changed. Returns where the Access file is now. Raises Error; then nothing was changed.
  QString commit(const QString& access);

 private:
  QString target_;
  QString working_;
  adodb::Connection connection_;
  bool committed_ = false;
};

// Makes a new database at `target` (a file that must not exist yet, or the Access file itself)
// from the Access file at `access`: the application's tables when it holds them, else `tables`
// (each imported in turn). On any failure nothing is left and the Access file is where and as it
// was. keptAt receives where the Access file is now. `accept` is asked as run() asks it.
Conversion convertToNewDatabase(const QString& access, const QString& target,
                                const QStringList& tables, QString* keptAt,
                                const Watch& watch = {},
                                const std::function<bool(const Problems&)>& accept = {});

}  // namespace import
