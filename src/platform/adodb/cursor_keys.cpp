/*
 * Keeps a cursor's keys by position in ascending order in one of three forms: every key read at
 * once, a gapless range known only by its smallest and largest key, or a count with a run of keys
 * read around the positions that moves reached. place turns a key into a position, and need
 * extends or replaces the run through read. read pages the key column with LIMIT and OFFSET,
 * starting from whichever table end or run edge is nearest. append and erase keep each form in
 * step with the cursor's own writes, while min_, max_ and count_ from count remain the bounds that
 * place checks against.
 */
#include "cursor_keys.h"

#include <algorithm>
#include <limits>

namespace adodb {

namespace {

// How many keys a read beyond the run takes at once: a thousand moves of Next cost one read.
constexpr long kKeysAtOnce = 1024;

// The first value of the statement's first row, as a number (0 when it has none or it is Null).
qint64 number(Statement& statement, int column) {
  return statement.value(column).toLongLong();
}

}  // namespace

void CursorKeys::readAll(Engine& engine, const TableInfo& table) {
  run_ = engine.readKeys(table);
  all_ = true;
  dense_ = false;
  first_ = 0;
  count_ = long(run_.size());
}

void CursorKeys::count(Engine& engine, const TableInfo& table) {
  const QString source = engine.keySource(table);
  const QString& key = table.keyExpression;
  // One statement gives the count, the smallest and the largest key together, so all three
  // describe the same state of the database.
  Statement statement(engine, QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT min(%2) FROM %1), "
                                             "(SELECT max(%2) FROM %1)")
                                  .arg(source, key));
  ResetGuard guard(statement);
  statement.step();
  const long count = long(number(statement, 0));
  const qint64 min = number(statement, 1), max = number(statement, 2);
  all_ = false;
  count_ = count;
  min_ = min;
  max_ = max;
  // Taken unsigned, where the distance between any two keys fits.
  dense_ = count == 0 || quint64(max) - quint64(min) == quint64(count) - 1;
  first_ = 0;
  run_.clear();
}

void CursorKeys::hold(long position, qint64 key) {
  // A gapless or fully read keyset already knows every key, so there is nothing to pin.
  if (dense_ || all_) return;
  first_ = position;
  run_.assign(1, key);
}

long CursorKeys::place(Engine& engine, const TableInfo& table, qint64 key, bool* present) {
  *present = false;
  if (count_ == 0) return 0;
  if (dense_) {
    // Example: with min_ 5 and max_ 9, key 7 gives position 2; key 3 gives 0 and key 12 gives
    // count_.
    if (key < min_) return 0;
    if (key > max_) return count_;
    *present = true;
    return long(quint64(key) - quint64(min_));
  }
  // With all_ the run covers every key, so the binary search is exact even for keys beyond its
  // ends; otherwise only keys between the run's first and last can be placed in it.
  if (!run_.empty() && (all_ || (key >= run_.front() && key <= run_.back()))) {
    const auto at = std::lower_bound(run_.begin(), run_.end(), key);
    *present = at != run_.end() && *at == key;
    return first_ + long(at - run_.begin());
  }
  if (key < min_) return 0;
  if (key > max_) return count_;
  // Counted from the nearer end: the run when one is held, else the key's share of the range.
  bool fromStart;
  if (!run_.empty())
    fromStart = key < run_.front() ? first_ < count_ / 2 : first_ + long(run_.size()) < count_ / 2;
  else
    fromStart = double(key) - double(min_) < (double(max_) - double(min_)) / 2;
  const QString source = engine.keySource(table);
  const QString& k = table.keyExpression;
  const QString p = engine.parameter(1);
  Statement statement(engine, QStringLiteral("SELECT (SELECT count(*) FROM %1 WHERE %2 %3 %4), "
                                             "EXISTS (SELECT 1 FROM %1 WHERE %2 = %4)")
                                  .arg(source, k, fromStart ? QStringLiteral("<") : QStringLiteral(">="), p));
  ResetGuard guard(statement);
  statement.bindInt64(1, key);
  statement.step();
  const long counted = long(number(statement, 0));
  *present = number(statement, 1) != 0;
  // Counting from the end, the keys at or above `key` fill the top positions: with count_ 1000 and
  // 10 of them, the first is at position 990.
  return fromStart ? counted : count_ - counted;
}

std::vector<qint64> CursorKeys::read(Engine& engine, const TableInfo& table, From from, long first,
                                     long last) {
  const QString& k = table.keyExpression;
  // Reading from the end or backward from the run sorts descending so that OFFSET counts from that
  // side; the keys are reversed into ascending order before returning.
  const bool descending = from == From::End || from == From::Before;
  QString where;
  if (from == From::After) where = QStringLiteral(" WHERE %1 > %2").arg(k, engine.parameter(3));
  if (from == From::Before) where = QStringLiteral(" WHERE %1 < %2").arg(k, engine.parameter(3));
  Statement statement(engine, QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %1%4 LIMIT %5 OFFSET %6")
                                  .arg(k, engine.keySource(table), where,
                                       descending ? QStringLiteral(" DESC") : QString(),
                                       engine.parameter(1), engine.parameter(2)));
  const long runEnd = first_ + long(run_.size());
  long skip = 0;
  // skip is how many keys lie between the starting point and the first one wanted: From::End with
  // count_ 1000, first 990 and last 999 skips none and reads the top ten.
  switch (from) {
    case From::Start: skip = first; break;
    case From::End: skip = count_ - 1 - last; break;
    case From::After: skip = first - runEnd; break;
    case From::Before: skip = first_ - 1 - last; break;
  }
  ResetGuard guard(statement);
  statement.bindInt64(1, last - first + 1);
  statement.bindInt64(2, skip);
  // After and Before page relative to the run's outer keys, so they need a run; need only chooses
  // them when it holds one.
  if (from == From::After) statement.bindInt64(3, run_.back());
  if (from == From::Before) statement.bindInt64(3, run_.front());
  std::vector<qint64> keys;
  keys.reserve(size_t(last - first + 1));
  while (statement.step()) keys.push_back(statement.int64(0));
  // The keys were counted in the same state of the database: fewer means it changed meanwhile.
  if (long(keys.size()) != last - first + 1)
    raise(errors::Unspecified,
          Adodb::tr("Another user changed the records while they were read; try again."));
  if (descending) std::reverse(keys.begin(), keys.end());
  return keys;
}

void CursorKeys::need(Engine& engine, const TableInfo& table, long first, long last) {
  // Dense and fully read keysets hold every position, so they return here without reading.
  if (holds(first) && holds(last)) return;
  const long runEnd = first_ + long(run_.size());
  // Next to the run: it grows by a block.
  if (!run_.empty() && first >= runEnd && last - runEnd < kKeysAtOnce) {
    // Example: with a run over [0, 1024), need(1024, 1024) reads [1024, 2048), clamped to count_.
    const long end = std::min(count_, std::max(last + 1, runEnd + kKeysAtOnce));
    const std::vector<qint64> keys = read(engine, table, From::After, runEnd, end - 1);
    run_.insert(run_.end(), keys.begin(), keys.end());
    return;
  }
  if (!run_.empty() && last < first_ && first_ - first <= kKeysAtOnce) {
    const long begin = std::max(0L, std::min(first, first_ - kKeysAtOnce));
    std::vector<qint64> keys = read(engine, table, From::Before, begin, first_ - 1);
    keys.insert(keys.end(), run_.begin(), run_.end());
    run_ = std::move(keys);
    first_ = begin;
    return;
  }
  // Further away: a new run around the positions, read from whichever known key is nearest.
  const long begin = std::max(0L, std::min(first, first - kKeysAtOnce / 2));
  const long end = std::min(count_, std::max(last + 1, begin + kKeysAtOnce));
  From from = From::Start;
  // distance is how many keys OFFSET would skip from each start, and the smallest one wins.
  long distance = begin;
  if (count_ - end < distance) {
    from = From::End;
    distance = count_ - end;
  }
  if (!run_.empty() && begin >= runEnd && begin - runEnd < distance) {
    from = From::After;
    distance = begin - runEnd;
  }
  if (!run_.empty() && end <= first_ && first_ - end < distance) from = From::Before;
  std::vector<qint64> keys = read(engine, table, from, begin, end - 1);
  // The old run is replaced only after read returned, so a read that raises leaves it as it was.
  run_ = std::move(keys);
  first_ = begin;
}

void CursorKeys::keepAround(long position) {
  // The keys are computed as min_ plus the position while the range is still gapless, so no
  // statement runs.
  const long begin = std::max(0L, position - kKeysAtOnce / 2);
  const long end = std::min(count_, position + kKeysAtOnce / 2);
  run_.clear();
  for (long p = begin; p < end; ++p) run_.push_back(min_ + p);
  first_ = begin;
  dense_ = false;
}

void CursorKeys::append(qint64 key) {
  if (all_) {
    run_.push_back(key);
  } else if (dense_ && (count_ == 0 || (max_ < std::numeric_limits<qint64>::max() && key == max_ + 1))) {
    if (count_ == 0) min_ = key;
  } else {
    if (dense_) keepAround(count_ - 1);
    // The new key takes position count_, so it joins the run only when the run already reaches the
    // end; otherwise it becomes a run of its own.
    if (!run_.empty() && first_ + long(run_.size()) == count_) {
      run_.push_back(key);
    } else {
      run_.assign(1, key);
      first_ = count_;
    }
  }
  max_ = count_ == 0 ? key : std::max(max_, key);
  ++count_;
}

void CursorKeys::erase(long position) {
  // Removing an inner key leaves a gap, so the range first becomes a run around it and the key is
  // erased from that run below; at either end the range just shrinks.
  if (dense_ && position > 0 && position < count_ - 1) keepAround(position);
  if (dense_) {
    if (position == 0) ++min_;
    else --max_;
  } else if (position >= first_ && position - first_ < long(run_.size())) {
    run_.erase(run_.begin() + (position - first_));
  } else if (position < first_) {
    --first_;
  }
  --count_;
  if (count_ == 0) {
    run_.clear();
    first_ = 0;
  }
}

}  // namespace adodb
