// The import run: a source table's rows appended as new records, all or nothing.
#pragma once

#include "import/plan.h"
#include "import/source.h"
#include "platform/adodb/adodb.h"

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace import {

// Something the import could not take exactly as the source holds it.
struct Problem {
  long row = 0;     // where the row stands in the source (Table::rowNumber); 0: every row
  QString column;   // the source column's name; empty: the whole row
  QString why;
};

// The problems found, the first kListed of them kept (a damaged column can give a problem a row).
struct Problems {
  static constexpr int kListed = 1000;
  QList<Problem> listed;
  long count = 0;
  void add(Problem problem) {
    ++count;
    if (listed.size() < kListed) listed << std::move(problem);
  }
  bool isEmpty() const { return count == 0; }
};

// Raised when the user cancelled; nothing was changed.
class Cancelled : public std::runtime_error {
 public:
  Cancelled() : std::runtime_error("The import was cancelled.") {}
};

// How far a long read or write has come, from 0 to 1; returning false cancels it. Called a few
// times a second, never for each row.
using Watch = std::function<bool(double)>;

// A whole table read through without writing anything: what cannot be read exactly, and what
// each column holds (for the new fields' types).
struct Survey {
  long rows = 0;
  Problems problems;
  QList<ColumnFacts> facts;  // one per column
};
// Raises Cancelled, or Error when the source cannot be read on.
Survey survey(Table& table, const Watch& watch = {});

struct Outcome {
  long records = 0;        // added
  QStringList fieldsMade;  // the new fields' captions
  Problems problems;
};

// Appends every row of the table as a new record by the plan, in one transaction after a backup
// (backup::beforeBigChange): the plan's new fields first, then the rows, every value exactly as
// the source gives it and a Null as Null. What cannot be taken exactly is listed in the outcome's
// problems: a value that cannot be read is left out (its field stays empty), a row with more or
// fewer values than there are columns is not imported, a record number that cannot be one gives
// the record a new number. When there were problems, `accept` (when given) is asked before
// anything is committed; false rolls everything back as Cancel does. A new field whose type the
// user did not choose gets it from all its values (guessType). A cancel by the watch or by
// `accept` raises Cancelled; adodb::Error (the database refused) and Error (the source cannot be
// read on) pass on. Either way nothing was changed.
Outcome run(adodb::Connection& connection, Table& table, const Plan& plan, const Watch& watch = {},
            const std::function<bool(const Problems&)>& accept = {});

// For the user: "row 12, column "Price": ..." or "column "Photo" (every row): ...".
QString describe(const Problem& problem);

}  // namespace import
