// The steps of the table. Each runs in a process of its own (so that its memory is its own):
// the application's real windows and data paths first, then its floor, in rounds back to back.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "measure.h"

namespace bench {

struct StepInfo {
  const char* id;       // the row's name in the result lines
  const char* process;  // the process that measures it (one may measure more than one row)
  const char* label;    // the row's name in the table
  bool wide;            // measured on the 500-field table too
  bool server;          // measured on the database server too
};

// The label of a row, and its place among the rows (processes that failed come last).
QString stepLabel(const QString& id);
int stepOrder(const QString& id);
// The processes to run for a table of that many fields on the file or on the server, in the
// order of the table's rows.
QStringList processesFor(int fields, bool server);

// Runs one process's steps on the database the folder holds (the file) or names (pelmora.conf,
// the server); returns its rows.
std::vector<Outcome> runProcess(const QString& process, const QString& folder, long records,
                                int fields, bool server);

}  // namespace bench
