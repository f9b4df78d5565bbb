// Cursors over a whole table: they hold the keys only (a keyset on a file: their count, and the
// keys its moves reached; see cursor_keys.h) and read a record by its key when it becomes current,
// so that opening a large table costs its keys or their count and no statement stays open.
#include "adodb_p.h"
#include "cursor_keys.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_set>

namespace adodb {

namespace {

// How many records a static cursor reads ahead of (or behind) the one asked for.
constexpr long kBlockRows = 128;
// How many columns the block does not hold are read at once when one of them is asked for.
constexpr int kColumnsAtOnce = 32;

[[noreturn]] void raiseDeleted() {
  raise(errors::DeletedRow, QStringLiteral("The record has been deleted by another user."));
}

[[noreturn]] void raiseChanged() {
  raise(errors::RowChanged, QStringLiteral("The record was changed by another user since it was read."));
}

[[noreturn]] void raiseNotRead() {
  raise(errors::NoCurrentRecord, QStringLiteral("The current record has not been read."));
}

// Records read from the table: the indexes [first, first + count), and of their records the
// columns read so far.
struct Block {
  long first = 0;
  long count = 0;
  std::vector<long> rowOf;    // the row of each index, -1 when its record is gone
  std::vector<Cells> values;  // by column; only those marked in `held` were read
  std::vector<char> held;
  std::vector<int> heldColumns;

  bool holds(long index) const { return index >= first && index < first + count; }
  void clear() { count = 0; }
  // Empty, for the indexes [first, first + count) of a table with `columns` columns.
  void reset(size_t columns, long first, long count);
  void hold(int column, Cells cells);
  void hold(const std::vector<int>& columns);  // their values were appended
};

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

// What a read selects: the key (unless it is one of the columns), then the columns.
struct Selection {
  std::vector<int> columns;
  QString list;
  int keyResult = 0;    // where the key comes in the results
  int firstColumn = 0;  // where columns[0] comes
};

class TableCursor final : public RowSource, public ConnectionUser {
 public:
  TableCursor(std::shared_ptr<ConnectionData> connection, TableInfo table, bool keyset,
              bool updatable);
  ~TableCursor() override { connection_->release(this); }

  long count() const override { return keys_.size(); }
  void seek(long index) override;
  Cell cell(long index, int column) override;
  long find(const Criterion& criterion, int column, long start, int direction) override;

  bool isUpdatable() const override { return updatable_; }
  bool isKeyColumn(int column) const override { return column == table_.keyColumn; }
  void update(long index, const std::map<int, QVariant>& changes) override;
  void insert(const std::map<int, QVariant>& values) override;
  void remove(long index) override;
  void resync(long index) override;
  void refresh(long& pos, bool& deleted) override;
  void beginRead() override { db().beginRead(); }
  void endRead() override {
    if (!closed_ && connection_->engine) connection_->engine->endRead();
  }

  void detach() override;

 private:
  Engine& db() const;
  QString quote(const QString& name) const { return connection_->engine->quote(name); }
  QString parameter(int number) const { return connection_->engine->parameter(number); }
  // All the keys, or for a keyset that may read them as its moves need them, their count.
  CursorKeys readKeys();
  // The keys at [first, last] held (a keyset reads what it has not).
  void needKeys(long first, long last) { keys_.need(db(), table_, first, last); }
  // After a write of its own: what the connection wrote is known, unless somebody else on the
  // connection wrote since the last look (ownBefore is the count before the write).
  void wrote(qint64 ownBefore);
  // Reads [first, last] with the selection into spare_; returns how many records were found.
  long fill(Statement& statement, const Selection& selection, long first, long last);
  bool exists(qint64 key);
  Selection select(std::vector<int> columns) const;
  QString rangeQuery(const Selection& selection) const;
  // The columns a move reads: every one until a value was asked for, then those asked for.
  const std::vector<int>& moveColumns() const { return learning_ ? all_ : learned_; }
  Statement& fetchStatement();
  void read(long index, int direction);
  // The columns read of the record at index, in order (empty when the block does not hold it).
  std::vector<int> columnsRead(long index) const;
  void readColumn(int column);
  void readColumns(const std::vector<int>& columns);
  void learn(int column);
  // A write's statement, which returns the key and the columns a move reads plus `written`.
  Selection writeSelection(const std::map<int, QVariant>& written) const;
  void readWritten(Statement& statement, const Selection& selection, long index);
  std::vector<qint64> matchingKeys(const Criterion& criterion, int column);
  long findKey(qint64 low, qint64 high, long start, int direction);

  std::shared_ptr<ConnectionData> connection_;
  TableInfo table_;
  bool keyset_;
  bool updatable_;
  bool counted_;  // keys_ holds their count and the keys the moves reached, not every key
  CursorKeys keys_;
  std::vector<int> all_;
  bool learning_ = true;       // no value has been asked for yet
  std::vector<int> learned_;   // the columns asked for, ascending
  std::vector<char> isLearned_;
  Selection fetchSelection_;   // what fetch_ selects
  Statement fetch_;
  Statement delete_;
  Block block_;  // holds the current record after every successful seek or write
  Block spare_;  // filled by a read, and swapped in only when the read succeeded
  long lastIndex_ = -1;
  ChangeMark mark_;  // where the database stood when keys_ were read (keyset)
};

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
  if (closed_)
    raise(errors::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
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

// The keys of the records whose column matches, ascending.
std::vector<qint64> TableCursor::matchingKeys(const Criterion& criterion, int column) {
  Statement scan(db(), QStringLiteral("SELECT %1, %2 FROM %3")
                           .arg(table_.keyExpression, quote(table_.columns[column]), quote(table_.name)));
  ResetGuard guard(scan);
  std::vector<qint64> keys;
  while (scan.step())
    if (criterion.matches(scan.value(1))) keys.push_back(scan.int64(0));
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The first key from start on in the direction that lies in [low, high]: placed among the keys,
// not walked to.
long TableCursor::findKey(qint64 low, qint64 high, long start, int direction) {
  needKeys(start, start);
  const qint64 from = keys_.at(start);
  bool present = false;
  if (direction > 0) {
    const qint64 target = std::max(low, from);
    if (target > high) return -1;
    const long at = keys_.place(db(), table_, target, &present);
    if (at >= count()) return -1;
    needKeys(at, at);
    return keys_.at(at) <= high ? at : -1;
  }
  const qint64 target = std::min(high, from);
  if (target < low) return -1;
  const long at = keys_.place(db(), table_, target, &present) - (present ? 0 : 1);
  if (at < 0) return -1;
  needKeys(at, at);
  return keys_.at(at) >= low ? at : -1;
}

// A criterion on the key that stands for a range of keys is placed among them; any other on the
// key walks the keys, and one on another column reads that column in one pass over the table.
long TableCursor::find(const Criterion& criterion, int column, long start, int direction) {
  if (start < 0 || start >= count()) return -1;
  if (isKeyColumn(column)) {
    qint64 low = 0, high = 0;
    if (criterion.keyRange(&low, &high)) return findKey(low, high, start, direction);
    for (long i = start; i >= 0 && i < count(); i += direction) {
      needKeys(i, i);
      if (criterion.matchesKey(keys_.at(i))) return i;
    }
    return -1;
  }
  const std::vector<qint64> matching = matchingKeys(criterion, column);
  needKeys(start, start);
  const qint64 from = keys_.at(start);
  // A matching key the keys do not hold (added since they were read) is passed over.
  if (direction > 0) {
    for (auto at = std::lower_bound(matching.begin(), matching.end(), from); at != matching.end(); ++at) {
      bool present = false;
      const long found = keys_.place(db(), table_, *at, &present);
      if (present) return found;
    }
  } else {
    for (auto at = std::upper_bound(matching.begin(), matching.end(), from); at != matching.begin();) {
      bool present = false;
      const long found = keys_.place(db(), table_, *--at, &present);
      if (present) return found;
    }
  }
  return -1;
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
  if (!statement.step()) raise(errors::Unspecified, QStringLiteral("The record was not added."));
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

}  // namespace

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
