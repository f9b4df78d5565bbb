// The floors: the same work as each step of the application, done by a plain program on the
// engine's and the spreadsheet writer's own interfaces, with nothing around it. A step's ratio
// is its time over its floor's.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "engine.h"

namespace bench::floors {

// Opens the file and reads every record key into memory, as a program that shows the first of
// the records and can move to any other needs. Returns how many it read.
long readKeys(const QString& path);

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

// Runs the statement with a like() of its own (the application's matcher, adodb::LikePattern,
// compiled once per statement) and steps every row, reading its key. Returns the rows.
long search(const QString& path, const QString& statement);

// Writes the columns of every record below a bold header row of captions to a new workbook at
// out, with libxlsxwriter in constant-memory mode: one worksheet "Reports", landscape, each
// column as wide as its longest text counted in characters. Returns the records written.
long report(const QString& path, const QStringList& captions, const QString& out);

}  // namespace bench::floors
