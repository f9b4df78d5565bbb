// The spreadsheet report of the records: one worksheet "Reports" with a bold header row of field
// captions and one row per record, built cell by cell through the spreadsheet object model and
// handed to the user unsaved. Rows are written as they are read, so memory does not grow with
// the number of records.
#pragma once

#include "platform/adodb/adodb.h"
#include "platform/sheet/sheet.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace report {

// Data rows a worksheet holds below its header row.
constexpr long kMaxRecords = sheet::MaxRows - 1;

// The columns a report carries: a header caption each, and the record column ordinal each is
// read from (-1: the field has no column in the table).
struct Columns {
  QStringList captions;
  QList<int> ordinals;
};

// Told how many of the records are written (0 to total) every record and now and then while
// the file is finished; returns false to stop. Nothing is left of a stopped report.
using Progress = std::function<bool(long written, long total)>;

struct Outcome {
  long records = 0;        // records in the table when the report was asked for
  bool shown = false;      // false: more records than a worksheet holds, or cancelled
  bool cancelled = false;  // the progress said stop: no file was left and nothing shown
  QString fileName;        // the workbook's file once shown
  int truncatedCells = 0;  // texts cut to fit a cell
};

// Reads "select * from CustomTable" over the connection into a new workbook and shows it.
// Raises adodb::Error when the records cannot be read, sheet::Error when the workbook cannot be
// written or opened; either way no half-built workbook is shown.
Outcome exportRecords(const adodb::Connection& connection, const Columns& columns,
                      const Progress& progress = {});

}  // namespace report
