// Work over the records a range of their keys at a time, ranges in ascending key order, each
// sized from the time the previous one took: a step stays short (the window paints and answers
// between two) whether the work on a record is light or heavy, and no statement stays open
// between two steps, so nothing is held while the user works.
#pragma once

#include "platform/adodb/adodb.h"

namespace data {

class KeyRanges {
 public:
  // Notes the range of record keys over the connection. Raises adodb::Error.
  explicit KeyRanges(const adodb::Connection& connection);

  // The next range of keys, [*low, *high]; the first is small, so that the first step is quick.
  // Over an empty table there is one step all the same (low > high), so that whatever the step
  // runs meets its errors at once.
  void next(qint64* low, qint64* high);
  // The step over the range next gave took so long: the range after it is sized from that.
  void took(qint64 elapsedMs);
  // Every key range has been given.
  bool finished() const { return finished_; }
  // How far the work is, as the share of the key range given so far (0 to 1).
  double share() const;

 private:
  qint64 lastKeyOfStep() const;

  qint64 begin_ = 0;  // the lowest key when the work began
  qint64 from_ = 0;   // the lowest key not given yet
  qint64 end_ = 0;    // the highest key when the work began
  bool empty_ = true;
  quint64 span_;      // how many keys the next step covers
  bool finished_ = false;
};

}  // namespace data
