// Cursors over a whole table: they hold the keys only (a keyset on a file: their count, and the
// keys its moves reached; see cursor_keys.h) and read a record by its key when it becomes current,
// so that opening a large table costs its keys or their count and no statement stays open.
#include "cursor_table.h"

#include <QRegularExpression>

#include <algorithm>

namespace adodb {

void raiseDeleted() { raise(errors::DeletedRow, Adodb::tr("The record has been deleted by another user.")); }

void raiseChanged() {
  raise(errors::RowChanged, Adodb::tr("The record was changed by another user since it was read."));
}

void raiseNotRead() { raise(errors::NoCurrentRecord, Adodb::tr("The current record has not been read.")); }

// Costs the columns it held, not the table's.
void Block::reset(size_t columns, long firstIndex, long indexes) {
  values.resize(columns);
  held.resize(columns);
  for (int column : heldColumns) {
    values[size_t(column)].clear();
    held[size_t(column)] = 0;
  }
  heldColumns.clear();
  rowOf.assign(size_t(indexes), -1);
  first = firstIndex;
  count = indexes;
}

void Block::hold(int column, Cells cells) {
  values[size_t(column)] = std::move(cells);
  hold({column});
}

void Block::hold(const std::vector<int>& columns) {
  for (int column : columns) {
    if (held[size_t(column)]) continue;
    held[size_t(column)] = 1;
    heldColumns.push_back(column);
  }
}

TableCursor::TableCursor(std::shared_ptr<ConnectionData> connection, TableInfo table, bool keyset,
                         bool updatable)
    : connection_(std::move(connection)), table_(std::move(table)), keyset_(keyset),
      updatable_(updatable), counted_(keyset && connection_->handle().readsTogether()),
      isLearned_(size_t(table_.columns.size()), 0) {
  names_ = table_.columns;
  for (int c = 0; c < table_.columns.size(); ++c) all_.push_back(c);
  if (keyset_) mark_ = db().changeMark();
  keys_ = readKeys();
  connection_->attach(this);
}

CursorKeys TableCursor::readKeys() {
  CursorKeys keys;
  if (counted_)
    keys.count(db(), table_);
  else
    keys.readAll(db(), table_);
  return keys;
}

void TableCursor::wrote(qint64 ownBefore) {
  if (keyset_ && mark_.own == ownBefore) mark_.own = db().ownChanges();
}

// The keys are read again only when the database changed since the last look; the current
// record (or, after a delete, the one that followed it) keeps its place.
void TableCursor::refresh(long& pos, bool& deleted) {
  if (!keyset_) return;
  const ChangeMark now = db().changeMark();
  if (now == mark_) return;
  const long oldCount = count();
  CursorKeys keys = readKeys();
  long moved = pos;
  if (pos >= oldCount) {
    moved = keys.size();
  } else if (pos >= 0 && !keys_.holds(pos)) {
    // A keyset whose own delete took the last key it held: the place stays, within the records.
    moved = std::min(pos, keys.size());
  } else if (pos >= 0) {
    // The current record (after a delete: the one that followed it) is found again by its key.
    const qint64 key = keys_.at(pos);
    bool present = false;
    moved = keys.place(db(), table_, key, &present);
    if (present) keys.hold(moved, key);
    if (!deleted && !present) deleted = true;  // moved is now the place of the record after it
  }
  mark_ = now;
  // What was read of the current record stays its own at its new place.
  if (!deleted && block_.count == 1 && block_.first == pos)
    block_.first = moved;
  else
    block_.clear();
  keys_ = std::move(keys);
  pos = moved;
  lastIndex_ = moved;
}
Engine& TableCursor::db() const {
  if (closed_) raise(errors::ObjectClosed, Adodb::tr("Operation is not allowed when the object is closed."));
  return connection_->handle();
}

void TableCursor::detach() {
  fetch_.finalize();
  delete_.finalize();
  closed_ = true;
}

// Each column is selected once (the key too), so that a table at the engine's limit of
// columns can be read whole.
Selection TableCursor::select(std::vector<int> columns) const {
  Selection selection;
  selection.columns = std::move(columns);
  QStringList list;
  const auto key = std::find(selection.columns.begin(), selection.columns.end(), table_.keyColumn);
  if (table_.keyColumn < 0 || key == selection.columns.end()) {
    list << table_.keyExpression;
    selection.firstColumn = 1;
  } else {
    selection.keyResult = int(key - selection.columns.begin());
  }
  for (int column : selection.columns) list << quote(table_.columns[column]);
  selection.list = list.join(QLatin1Char(','));
  return selection;
}

// The records with keys from the first to the second value bound, in key order.
QString TableCursor::rangeQuery(const Selection& selection) const {
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 BETWEEN %4 AND %5 ORDER BY %3")
      .arg(selection.list, quote(table_.name), table_.keyExpression, parameter(1), parameter(2));
}

// Prepared again when the columns a move reads have changed since.
Statement& TableCursor::fetchStatement() {
  Engine& engine = db();
  if (!fetch_.isNull() && fetchSelection_.columns == moveColumns()) return fetch_;
  Selection selection = select(moveColumns());
  fetch_ = Statement(engine, rangeQuery(selection));
  fetchSelection_ = std::move(selection);
  return fetch_;
}

// A keyset shows what the table holds at each move; a static cursor what it read in its block.
void TableCursor::seek(long index) {
  const int direction = index >= lastIndex_ ? 1 : -1;
  if (keyset_ || !block_.holds(index)) read(index, direction);
  lastIndex_ = index;
}

// Only the current record is asked for, and seek or the write that made it current read it
// (a column asked for the first time is read here).
Cell TableCursor::cell(long index, int column) {
  if (!block_.holds(index)) raiseNotRead();
  const long row = block_.rowOf[size_t(index - block_.first)];
  if (row < 0) raiseDeleted();
  if (!block_.held[size_t(column)]) readColumn(column);
  if (!isLearned_[size_t(column)]) learn(column);
  const Cell cell = block_.values[size_t(column)].cell(row);
  if (cell.type == CellType::Gone) raiseDeleted();
  return cell;
}

void TableCursor::learn(int column) {
  learning_ = false;  // a value was asked for: from now on moves read the columns asked for
  isLearned_[size_t(column)] = 1;
  learned_.insert(std::upper_bound(learned_.begin(), learned_.end(), column), column);
}

// Reads the record at index and, for a static cursor, a block of the following (or, when moving
// backward, preceding) ones. Keys are ascending there, so the rows come in keyset order. On
// failure the records read before stay as they were.
void TableCursor::read(long index, int direction) {
  long first = index;
  long last = index;
  if (!keyset_) {
    if (direction >= 0)
      last = std::min(count() - 1, index + kBlockRows - 1);
    else
      first = std::max(0L, index - kBlockRows + 1);
  }
  Statement& fetch = fetchStatement();
  fill(fetch, fetchSelection_, first, last);
  std::swap(block_, spare_);
}

long TableCursor::fill(Statement& statement, const Selection& selection, long first, long last) {
  needKeys(first, last);
  ResetGuard guard(statement);
  statement.bindInt64(1, keys_.at(first));
  statement.bindInt64(2, keys_.at(last));
  spare_.reset(size_t(table_.columns.size()), first, last - first + 1);
  spare_.hold(selection.columns);  // before any value, so that a failed read is cleared next time
  long rows = 0;
  long i = first;
  while (statement.step()) {
    const qint64 key = statement.int64(selection.keyResult);
    while (i <= last && keys_.at(i) < key) ++i;
    if (i > last) break;
    if (keys_.at(i) != key) continue;
    spare_.rowOf[size_t(i - first)] = rows++;
    for (size_t k = 0; k < selection.columns.size(); ++k)
      spare_.values[size_t(selection.columns[k])].append(statement, selection.firstColumn + int(k));
    ++i;
  }
  return rows;
}

std::vector<int> TableCursor::columnsRead(long index) const {
  if (!block_.holds(index) || block_.rowOf[size_t(index - block_.first)] < 0) return {};
  std::vector<int> columns = block_.heldColumns;
  std::sort(columns.begin(), columns.end());
  return columns;
}

// The columns read of the record before, or those a move reads when it holds none.
void TableCursor::resync(long index) {
  std::vector<int> columns = columnsRead(index);
  if (columns.empty()) columns = moveColumns();
  const Selection selection = select(std::move(columns));
  Statement statement(db(), rangeQuery(selection));
  if (fill(statement, selection, index, index) == 0) raiseDeleted();
  std::swap(block_, spare_);
}

bool TableCursor::exists(qint64 key) {
  Statement statement(db(), QStringLiteral("SELECT 1 FROM %1 WHERE %2=%3")
                                .arg(quote(table_.name), table_.keyExpression, parameter(1)));
  ResetGuard guard(statement);
  statement.bindInt64(1, key);
  return statement.step();
}

// A column asked for the first time is read with the few after it that the block does not hold
// either (a window's next page asks for them next): one statement instead of one each. Should
// one of those have gone from the table meanwhile, the column is read alone.
void TableCursor::readColumn(int column) {
  std::vector<int> columns{column};
  for (int next = column + 1; next < int(all_.size()) && int(columns.size()) < kColumnsAtOnce; ++next)
    if (!block_.held[size_t(next)]) columns.push_back(next);
  try {
    readColumns(columns);
  } catch (const Error& error) {
    if (columns.size() == 1 || error.Number() != errors::CommandError) throw;
    readColumns({column});
  }
}

// Columns for the records of the block, matched by key; a record gone since the block was read
// is Gone there. Taken into the block only once read whole.
void TableCursor::readColumns(const std::vector<int>& columns) {
  const Selection selection = select(columns);
  const long last = block_.first + block_.count - 1;
  needKeys(block_.first, last);
  Statement statement(db(), rangeQuery(selection));
  statement.bindInt64(1, keys_.at(block_.first));
  statement.bindInt64(2, keys_.at(last));
  std::vector<Cells> cells(columns.size());
  auto gone = [&] {
    for (Cells& column : cells) column.appendGone();
  };
  long i = block_.first;
  auto nextRecord = [&] {  // the next index whose record the block holds, or last + 1
    while (i <= last && block_.rowOf[size_t(i - block_.first)] < 0) ++i;
  };
  nextRecord();
  while (statement.step() && i <= last) {
    const qint64 key = statement.int64(selection.keyResult);
    for (; i <= last && keys_.at(i) < key; ++i, nextRecord()) gone();
    if (i > last || keys_.at(i) != key) continue;
    for (size_t k = 0; k < cells.size(); ++k) cells[k].append(statement, selection.firstColumn + int(k));
    ++i;
    nextRecord();
  }
  for (; i <= last; ++i, nextRecord()) gone();
  for (size_t k = 0; k < cells.size(); ++k) block_.hold(columns[k], std::move(cells[k]));
}

QString wholeTableName(const QString& sql) {
  static const QRegularExpression pattern(
      QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+(\\[(?:[^\\]]|\\]\\])+\\]|`(?:[^`]|``)+`|\"(?:[^\"]|\"\")+\"|"
                     "[\\w$]+)\\s*;?\\s*$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  const QRegularExpressionMatch match = pattern.match(sql);
  return match.hasMatch() ? unquoteName(match.captured(1)) : QString();
}

QString keyQueryFor(const Connection& connection, const QString& table) {
  Engine& engine = connection.d->handle();
  const std::optional<TableInfo> info = engine.describeTable(table);
  return info ? engine.keyQuery(*info) : QString();
}

std::unique_ptr<RowSource> openTableCursor(const std::shared_ptr<ConnectionData>& connection,
                                           const TableInfo& table, bool keyset, bool updatable) {
  return std::make_unique<TableCursor>(connection, table, keyset, updatable);
}

}  // namespace adodb
