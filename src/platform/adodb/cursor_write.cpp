// The writes of a cursor over a table: Update, AddNew and Delete by key, each reading the written
// record back in the same statement.
#include "cursor_table.h"

#include <algorithm>

namespace adodb {

// The written record comes back from the same statement, so it is current without another read
// that could fail after the write succeeded.
Selection TableCursor::writeSelection(const std::map<int, QVariant>& written) const {
  std::vector<int> columns = moveColumns();
  for (const auto& value : written)
    if (!std::binary_search(columns.begin(), columns.end(), value.first))
      columns.insert(std::upper_bound(columns.begin(), columns.end(), value.first), value.first);
  return select(std::move(columns));
}

// The record a write returned becomes the one block, read once the statement has finished.
void TableCursor::readWritten(Statement& statement, const Selection& selection, long index) {
  spare_.reset(size_t(table_.columns.size()), index, 1);
  spare_.rowOf[0] = 0;
  spare_.hold(selection.columns);
  for (size_t k = 0; k < selection.columns.size(); ++k)
    spare_.values[size_t(selection.columns[k])].append(statement, selection.firstColumn + int(k));
  while (statement.step()) {
  }
}

// Writes only if every written column that was read of the record still holds what was read:
// another connection's change to one of them is not overwritten unseen.
void TableCursor::update(long index, const std::map<int, QVariant>& changes) {
  Engine& engine = db();
  int parameters = 0;
  QStringList assignments;
  for (const auto& change : changes)
    assignments << quote(table_.columns[change.first]) + QLatin1Char('=') + parameter(++parameters);
  const int keyParameter = ++parameters;
  std::vector<Cell> before;
  QString unchanged;
  const std::vector<int> read = columnsRead(index);
  for (const auto& change : changes) {
    if (!std::binary_search(read.begin(), read.end(), change.first)) continue;
    const Cell cell = block_.values[size_t(change.first)].cell(block_.rowOf[size_t(index - block_.first)]);
    if (cell.type == CellType::Gone) continue;
    before.push_back(cell);
    unchanged += QStringLiteral(" AND ") + engine.unchanged(table_, change.first, ++parameters);
  }
  const Selection selection = writeSelection(changes);
  Statement statement(engine, QStringLiteral("UPDATE %1 SET %2 WHERE %3=%4%5 RETURNING %6")
                                  .arg(quote(table_.name), assignments.join(QLatin1Char(',')),
                                       table_.keyExpression, parameter(keyParameter), unchanged,
                                       selection.list));
  int bound = 1;
  for (const auto& change : changes) statement.bind(bound++, change.second);
  const qint64 key = keys_.at(index);
  statement.bindInt64(bound++, key);
  for (const Cell& cell : before) statement.bind(bound++, cell);
  const qint64 ownBefore = engine.ownChanges();
  if (!statement.step()) {
    statement.reset();
    if (!before.empty() && exists(key)) raiseChanged();
    raiseDeleted();
  }
  readWritten(statement, selection, index);
  std::swap(block_, spare_);
  wrote(ownBefore);
  engine.wrote(table_, Write::Update);
}

void TableCursor::insert(const std::map<int, QVariant>& values) {
  Engine& engine = db();
  QStringList columns;
  QStringList parameters;
  for (const auto& value : values) {
    columns << quote(table_.columns[value.first]);
    parameters << parameter(int(parameters.size()) + 1);
  }
  const QString target = values.empty()
                             ? QStringLiteral("DEFAULT VALUES")
                             : QStringLiteral("(%1) VALUES (%2)")
                                   .arg(columns.join(QLatin1Char(',')), parameters.join(QLatin1Char(',')));
  const Selection selection = writeSelection(values);
  Statement statement(engine, QStringLiteral("INSERT INTO %1 %2 RETURNING %3")
                                  .arg(quote(table_.name), target, selection.list));
  int bound = 1;
  for (const auto& value : values) statement.bind(bound++, value.second);
  const qint64 ownBefore = engine.ownChanges();
  if (!statement.step()) raise(errors::Unspecified, Adodb::tr("The record was not added."));
  const qint64 key = statement.int64(selection.keyResult);
  readWritten(statement, selection, count());
  keys_.append(key);
  std::swap(block_, spare_);
  wrote(ownBefore);
  engine.wrote(table_, Write::Insert);
}

void TableCursor::remove(long index) {
  Engine& engine = db();
  if (delete_.isNull())
    delete_ = Statement(engine, QStringLiteral("DELETE FROM %1 WHERE %2=%3")
                                    .arg(quote(table_.name), table_.keyExpression, parameter(1)));
  Statement& statement = delete_;
  {
    ResetGuard guard(statement);
    statement.bindInt64(1, keys_.at(index));
    const qint64 ownBefore = engine.ownChanges();
    statement.step();
    keys_.erase(index);
    block_.clear();  // its indexes moved
    wrote(ownBefore);
  }
  engine.wrote(table_, Write::Delete);
}

}  // namespace adodb
