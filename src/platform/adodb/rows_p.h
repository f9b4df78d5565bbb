// Rows as the layer holds them, and what a recordset reads them from (snapshots; cursors over a
// table are in cursor_table.h). Internal, as adodb_p.h.
#pragma once

#include "dialect_p.h"
#include "engine_p.h"

#include <map>
#include <memory>
#include <vector>

namespace adodb {

// ---- rows (rowstore.cpp) ----

// Rows of values in one compact store: the bytes of all cells of a row lie back to back in
// large chunks, each cell is an end offset and a type byte.
class RowStore {
 public:
  explicit RowStore(int columns = 0) : columns_(columns) {}
  void clear(int columns);
  // Appends columns [first, first + columnCount()) of the statement's current row.
  void appendRow(const Statement& statement, int first = 0);
  long rowCount() const { return long(rowStart_.size()); }
  int columnCount() const { return columns_; }
  Cell cell(long row, int column) const;

 private:
  char* reserve(size_t bytes);
  int columns_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t chunkUsed_ = 0;
  size_t chunkSize_ = 0;
  size_t firstChunkSize_ = 0;
  std::vector<uint64_t> rowStart_;  // chunk index << 32 | offset
  std::vector<uint32_t> cellEnd_;   // relative to the row start
  std::vector<uint8_t> cellType_;
  std::vector<Cell> rowCells_;      // the row being appended
  std::vector<char> rowNumbers_;
};

// The values of one column for the rows of a block, back to back; clear() keeps the memory.
class Cells {
 public:
  void clear();
  void append(const Statement& statement, int column);  // from the statement's current row
  void appendGone();
  Cell cell(long row) const {
    const uint64_t begin = row == 0 ? 0 : slots_[size_t(row) - 1] >> 8;
    const uint64_t slot = slots_[size_t(row)];
    return {bytes_.data() + begin, int((slot >> 8) - begin), CellType(slot & 0xff)};
  }

 private:
  std::vector<char> bytes_;
  std::vector<uint64_t> slots_;  // each cell's end in bytes_ << 8 | its type
};

// A column criterion of Recordset::Find (find.cpp).
class Criterion {
 public:
  explicit Criterion(const QString& text);  // raises BadArgument when it cannot be read
  QString column() const { return column_; }
  bool matches(const QVariant& value) const;
  // For a criterion on an integer key: whether the key matches.
  bool matchesKey(qint64 key) const;
  // Whether the keys it matches are those of one range, [*low, *high] (empty when low > high):
  // a comparison with a number, but for <>.
  bool keyRange(qint64* low, qint64* high) const;

 private:
  enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };
  bool holds(int comparison) const;
  QString column_;
  Op op_ = Op::Eq;
  bool numeric_ = false;
  double number_ = 0;
  QString text_;
  std::unique_ptr<LikePattern> like_;
};

// What a recordset reads its records from: a snapshot or a cursor over a table.
class RowSource {
 public:
  virtual ~RowSource() = default;
  bool isOpen() const { return !closed_; }  // asked at every call: no virtual call
  virtual long count() const = 0;
  const QStringList& names() const { return names_; }
  // The record at index becomes current: what Field::Value shows of it is read here (a keyset
  // reads it afresh; a table cursor the columns asked for so far). A failure raises and leaves
  // the current record and what was read of it as they were.
  virtual void seek(long /*index*/) {}
  // A value of the current record (at index), as the last seek or write read it; a table
  // cursor reads a column asked for the first time here. The bytes stay valid until the next
  // seek or write.
  virtual Cell cell(long index, int column) = 0;
  QVariant value(long index, int column) { return cellValue(cell(index, column)); }
  // The first index from start in direction (1 or -1) whose column matches, or -1.
  virtual long find(const Criterion& criterion, int column, long start, int direction);

  // The writes: each raises and changes nothing when it fails. Update and insert leave the written
  // record (insert: appended to the keys) read as the current one.
  virtual bool isUpdatable() const { return false; }
  virtual bool isKeyColumn(int /*column*/) const { return false; }
  virtual void update(long index, const std::map<int, QVariant>& changes);
  virtual void insert(const std::map<int, QVariant>& values);
  virtual void remove(long index);
  // Reads the record at index again; raises DeletedRow when it is gone, changing nothing.
  virtual void resync(long index);
  // Takes in what other connections added and deleted since the last look (a keyset does): pos
  // and deleted (see Recordset::Data) are moved so that they stand on the same record.
  virtual void refresh(long& /*pos*/, bool& /*deleted*/) {}
  // The reads of one call of the recordset share one read of the database (Engine::beginRead).
  virtual void beginRead() {}
  virtual void endRead() {}

 protected:
  QStringList names_;    // of its columns, in order
  bool closed_ = false;  // its connection has closed under it
};

// Every row of one statement, taken at once.
class Snapshot : public RowSource {
 public:
  // Steps it to the end. Its columns are taken after the first step: a statement prepared against
  // a schema another connection has changed since is prepared again there.
  explicit Snapshot(Statement& statement);
  long count() const override { return rows_.rowCount(); }
  Cell cell(long index, int column) override { return rows_.cell(index, column); }

 private:
  RowStore rows_;
};

}  // namespace adodb
