// Rows kept in memory: a snapshot of a statement, the block a table cursor reads ahead.
#include "adodb_p.h"

#include <algorithm>
#include <cstring>

namespace adodb {

namespace {

// A chunk is at least this size; reserve gives a row bigger than this a chunk of exactly its own
// size.
constexpr size_t kChunkBytes = size_t(1) << 20;

}  // namespace

// Keeps the first chunk: a cursor refills a store of one block many times.
void RowStore::clear(int columns) {
  columns_ = columns;
  // Only the first chunk stays; the next rows overwrite it from offset 0, and later chunks are
  // allocated again when it fills.
  if (chunks_.size() > 1) chunks_.resize(1);
  // firstChunkSize_ is recorded by reserve when the first chunk is made, because that chunk may be
  // larger than kChunkBytes.
  chunkSize_ = chunks_.empty() ? 0 : firstChunkSize_;
  chunkUsed_ = 0;
  rowStart_.clear();
  cellEnd_.clear();
  cellType_.clear();
}

// Room for one row in the last chunk, or in a new one (a row never spans two chunks).
char* RowStore::reserve(size_t bytes) {
  // When the row does not fit, the rest of the last chunk is left unused.
  if (chunks_.empty() || chunkSize_ - chunkUsed_ < bytes) {
    chunkSize_ = std::max(kChunkBytes, bytes);
    chunks_.emplace_back(new char[chunkSize_]);
    if (chunks_.size() == 1) firstChunkSize_ = chunkSize_;
    chunkUsed_ = 0;
  }
  // The chunk index goes in the high 32 bits and the offset in the low 32: chunk 2, offset 100 is
  // (2 << 32) | 100, which cell() splits again.
  rowStart_.push_back(uint64_t(chunks_.size() - 1) << 32 | chunkUsed_);
  char* at = chunks_.back().get() + chunkUsed_;
  chunkUsed_ += bytes;
  return at;
}

void RowStore::appendRow(const Statement& statement, int first) {
  // The buffers are only resized, so their memory is reused from row to row.
  rowCells_.resize(size_t(columns_));
  rowNumbers_.resize(size_t(columns_) * 8);
  statement.row(first, columns_, rowCells_.data(), rowNumbers_.data());
  size_t bytes = 0;
  for (const Cell& cell : rowCells_) bytes += size_t(cell.size);
  char* out = reserve(bytes);
  // Ends are relative to the row's start: sizes 8, 0, 5 store ends 8, 8, 13, and cell() reads
  // column 2 as bytes 8 to 13.
  uint32_t end = 0;
  for (const Cell& cell : rowCells_) {
    if (cell.size > 0) std::memcpy(out + end, cell.bytes, size_t(cell.size));
    end += uint32_t(cell.size);
    cellType_.push_back(uint8_t(cell.type));
    cellEnd_.push_back(end);
  }
}

Cell RowStore::cell(long row, int column) const {
  // cellEnd_ and cellType_ hold every row's cells one after another, columns_ to a row.
  const size_t cell = size_t(row) * size_t(columns_) + size_t(column);
  const uint64_t start = rowStart_[size_t(row)];
  const char* rowBytes = chunks_[start >> 32].get() + (start & 0xffffffffu);
  const uint32_t begin = column == 0 ? 0 : cellEnd_[cell - 1];
  return {rowBytes + begin, int(cellEnd_[cell] - begin), CellType(cellType_[cell])};
}

QVariant cellValue(const Cell& cell) {
  switch (cell.type) {
    case CellType::Integer: {
      qint64 value;
      // memcpy, not a cast: a cell's bytes in a chunk have no alignment.
      std::memcpy(&value, cell.bytes, 8);
      return QVariant(qlonglong(value));
    }
    case CellType::Float: {
      double value;
      std::memcpy(&value, cell.bytes, 8);
      return QVariant(value);
    }
    case CellType::Text:
      return QVariant(textValue(cell.bytes, cell.size));
    case CellType::Blob:
      return QVariant(QByteArray(cell.bytes, cell.size));
    default:
      return QVariant();
  }
}

void Cells::clear() {
  bytes_.clear();
  slots_.clear();
}

void Cells::append(const Statement& statement, int column) {
  char number[8];
  const Cell cell = statement.cell(column, number);
  bytes_.insert(bytes_.end(), cell.bytes, cell.bytes + cell.size);
  // The low 8 bits hold the type and the rest the end offset in bytes_; appendGone adds no bytes,
  // so its end equals the previous one.
  slots_.push_back(uint64_t(bytes_.size()) << 8 | uint64_t(cell.type));
}

void Cells::appendGone() { slots_.push_back(uint64_t(bytes_.size()) << 8 | uint64_t(CellType::Gone)); }

Snapshot::Snapshot(Statement& statement) {
  ResetGuard guard(statement);
  bool row = statement.step();
  const int columns = statement.columnCount();
  // The column count is read after the first step, and the store is sized from it before any row
  // is appended.
  rows_.clear(columns);
  for (; row; row = statement.step()) rows_.appendRow(statement);
  // Named once every row is read: an engine may have to ask its catalogue for the names.
  for (int c = 0; c < columns; ++c) names_ << statement.columnName(c);
}

long RowSource::find(const Criterion& criterion, int column, long start, int direction) {
  // With start 5 and direction -1 the rows 5, 4, …, 0 are tried; -1 means no row matched.
  for (long i = start; i >= 0 && i < count(); i += direction)
    if (criterion.matches(value(i, column))) return i;
  return -1;
}

void RowSource::update(long, const std::map<int, QVariant>&) {
  raise(errors::NotUpdatable, QStringLiteral("The recordset is read-only."));
}

void RowSource::insert(const std::map<int, QVariant>&) {
  raise(errors::NotUpdatable, QStringLiteral("The recordset is read-only."));
}

void RowSource::remove(long) {
  raise(errors::NotUpdatable, QStringLiteral("The recordset is read-only."));
}

void RowSource::resync(long) {
  raise(errors::NotUpdatable,
        QStringLiteral("The recordset holds the rows its statement gave and cannot read them again."));
}

}  // namespace adodb
