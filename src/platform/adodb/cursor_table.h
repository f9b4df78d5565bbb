// A cursor over a whole table (cursor.cpp): its keys (cursor_keys.h), the block of records it
// read, its moves and reads (cursor.cpp), Find (cursor_find.cpp) and its writes (cursor_write.cpp).
#pragma once

#include "adodb_p.h"
#include "cursor_keys.h"

namespace adodb {

// How many records a static cursor reads ahead of (or behind) the one asked for.
constexpr long kBlockRows = 128;
// How many columns the block does not hold are read at once when one of them is asked for.
constexpr int kColumnsAtOnce = 32;

[[noreturn]] void raiseDeleted();
[[noreturn]] void raiseChanged();
[[noreturn]] void raiseNotRead();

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

}  // namespace adodb
