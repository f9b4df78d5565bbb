// The keys of a cursor over a table, by their positions in ascending key order (cursor.cpp).
//
// A static cursor reads them all when it opens and keeps them as they were. A keyset over an
// engine whose reads can be shared (Engine::readsTogether: a file) counts them instead, and holds
// only the keys its moves reached: a run of them around the current record, read a block at a
// time when a move leaves it. Keys that run without a gap (the largest is the smallest plus the
// count less one, as in a table nobody deleted from) need no reading at all: the key at a position
// is the smallest plus the position. So opening costs a count, whatever the size of the table.
//
// What is read here must come from the same state of the database as the count: the cursor reads
// under one shared read (Engine::beginRead) after it made sure that nobody wrote since it counted.
#pragma once

#include "adodb_p.h"

namespace adodb {

class CursorKeys {
 public:
  // Every key, read now.
  void readAll(Engine& engine, const TableInfo& table);
  // The keys counted now; what was held of them before is forgotten (their places may have moved).
  void count(Engine& engine, const TableInfo& table);

  long size() const { return count_; }
  bool holds(long position) const {
    return dense_ || (position >= first_ && position - first_ < long(run_.size()));
  }
  // The key at a position that holds() says is held.
  qint64 at(long position) const { return dense_ ? min_ + position : run_[size_t(position - first_)]; }
  // Makes the positions [first, last] (within size()) held, reading the keys that are not. A read
  // that fails raises and leaves what was held.
  void need(Engine& engine, const TableInfo& table, long first, long last);
  // The position of the first key that is not below `key` (size() when there is none), and in
  // *present whether that key is `key` itself.
  long place(Engine& engine, const TableInfo& table, qint64 key, bool* present);
  // After a count: the key known to stand at that position (the current record's) held again.
  void hold(long position, qint64 key);

  // The cursor's own writes: a key added at the end (the table numbers new records upwards), and
  // a position removed.
  void append(qint64 key);
  void erase(long position);

 private:
  enum class From { Start, End, After, Before };
  // The keys of positions [first, last] read, starting from the table's first or last key, or
  // from those after or before the run held.
  std::vector<qint64> read(Engine& engine, const TableInfo& table, From from, long first, long last);
  // A table without gaps becomes one whose run holds the keys around a position.
  void keepAround(long position);

  bool all_ = false;    // every key is held, as read at once
  long count_ = 0;
  bool dense_ = false;  // the keys are min_ to max_, without a gap
  qint64 min_ = 0;
  qint64 max_ = 0;
  long first_ = 0;  // the position of run_[0]
  std::vector<qint64> run_;
};

}  // namespace adodb
