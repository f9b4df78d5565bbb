// The floors: the same work as each step of the application, done by a plain program on the
// engine's and the spreadsheet writer's own interfaces, with nothing around it. A step's ratio
// is its time over its floor's.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "engine.h"
#include "server.h"

namespace bench::floors {

// Opens the file and reads every record key into memory, as a program that shows the first of
// the records and can move to any other needs. Returns how many it read.
long readKeys(const QString& path);

// What showing "Record 1 of N" needs: opens the file, counts the records
// (`select count(*) from CustomTable`) and reads the columns of the first one
// (`select ... from CustomTable order by ID limit 1`). Returns the count.
long firstRecord(const QString& path, const QStringList& columns);

// Reads one record's values of the given columns by its key, the statement prepared once.
class RowReader {
 public:
  RowReader(Engine& engine, const QStringList& columns);
  ~RowReader();
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;
  // The bytes of text read; -1 when no record has that key.
  long read(long long key);

 private:
  sqlite3_stmt* stmt_;
  int columns_;
};

// Runs the statement as the engine alone runs it (its own LIKE, as the sqlite3 shell does) and
// steps every row, reading its first column. Returns the rows.
long search(const QString& path, const QString& statement);

// Writes the columns of every record below a bold header row of captions to a new workbook at
// out, with libxlsxwriter in constant-memory mode: one worksheet "Reports", landscape, each
// column as wide as its longest text counted in characters. Returns the records written.
long report(const QString& path, const QStringList& captions, const QString& out);

// A copy of the file written with the engine's backup interface in one step (a snapshot of one
// moment), as the engine alone makes one.
void copy(const QString& path, const QString& out);
// That copy, then every page of it read back (PRAGMA integrity_check). Returns whether it is
// sound.
bool checkedCopy(const QString& path, const QString& out);
// VACUUM INTO: the engine's other way to a copy of one moment, which writes the tables anew.
void vacuumInto(const QString& path, const QString& out);

// The same floors on the database server, through libpq alone; `uri` names the database, `table`
// the names its record table has there (asked for once, before the floors run).
namespace onServer {

// Connects and reads every record key in key order (as a keyset over the table reads them).
long readKeys(const QString& uri, const RecordTable& table);

// Reads one record's 26 columns of page `page` by its key, the statement prepared once.
class RowReader {
 public:
  RowReader(Server& server, const RecordTable& table, int page);
  // The bytes of text read; -1 when no record has that key.
  long read(long long key);

 private:
  Server& server_;
  std::string name_;
};

// Runs the statement (as the server reads it) and steps every row, reading the key of each.
// Returns the rows.
long search(const QString& uri, const RecordTable& table, const QString& statement);

// The report floor fed from the server: the 26 columns of page 1 of every record, read in
// batches through a cursor.
long report(const QString& uri, const RecordTable& table, const QStringList& captions,
            const QString& out);

}  // namespace onServer

}  // namespace bench::floors
