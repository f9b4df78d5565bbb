// Recordset::Find on a cursor over a table: a criterion on the key is placed among the keys, one
// on another column read in one pass over the table.
#include "cursor_table.h"

#include <algorithm>

namespace adodb {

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

}  // namespace adodb
