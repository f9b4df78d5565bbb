/*
 * Reads the first rows of one table for the preview, keeping each row's problem and its place in
 * the source, and gathering column facts only from whole rows.
 */
#include "import/preview.h"

namespace import {

Preview readPreview(Source& source, const QString& name, int rows) {
  std::unique_ptr<Table> table = source.table(name);
  Preview p;
  p.columns = table->columns();
  p.facts.resize(p.columns.size());
  QList<Value> values;
  QString rowProblem;
  while (p.rows.size() < rows && table->next(&values, &rowProblem)) {
    const qint64 number = table->rowNumber();
    // A row without a source number gets its 1-based place among the rows read.
    p.rowNumbers << long(number > 0 ? number : p.rows.size() + 1);
    if (rowProblem.isEmpty())
      for (int i = 0; i < values.size() && i < p.facts.size(); ++i) p.facts[i].see(values[i]);
    p.rows << values;
    p.rowProblems << rowProblem;
    rowProblem.clear();
  }
  return p;
}

}  // namespace import
