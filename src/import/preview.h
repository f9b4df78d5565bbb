// The first rows of a source table, read at once for the import window (however large the file,
// only these rows are read).
#pragma once

#include "import/plan.h"
#include "import/source.h"

#include <QList>

namespace import {

struct Preview {
  QList<Column> columns;
  QList<QList<Value>> rows;      // as the source gives them (a ragged row as it stands)
  QStringList rowProblems;       // one per row, empty when the row is whole
  QList<long> rowNumbers;        // where each row stands in the source
  QList<ColumnFacts> facts;      // what the rows shown hold, for a first guess of types
};

constexpr int kPreviewRows = 20;

// Opens the table and reads its first `rows` rows. Raises Error.
Preview readPreview(Source& source, const QString& table, int rows = kPreviewRows);

}  // namespace import
