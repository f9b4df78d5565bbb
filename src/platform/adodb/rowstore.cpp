// Rows kept in memory: a snapshot of a statement, the block a table cursor reads ahead.
#include "adodb_p.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace adodb {

namespace {

constexpr size_t kChunkBytes = size_t(1) << 20;

enum CellType : uint8_t { CellNull, CellInteger, CellFloat, CellText, CellBlob };

size_t cellBytes(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return 8;
    case SQLITE_TEXT:
      sqlite3_column_text(stmt, column);  // the size of its UTF-8 form
      return size_t(sqlite3_column_bytes(stmt, column));
    case SQLITE_BLOB:
      return size_t(sqlite3_column_bytes(stmt, column));
    default:
      return 0;
  }
}

// Copies a cell's bytes to out; returns its type.
uint8_t copyCell(sqlite3_stmt* stmt, int column, char* out) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 value = sqlite3_column_int64(stmt, column);
      std::memcpy(out, &value, 8);
      return CellInteger;
    }
    case SQLITE_FLOAT: {
      const double value = sqlite3_column_double(stmt, column);
      std::memcpy(out, &value, 8);
      return CellFloat;
    }
    case SQLITE_TEXT: {
      const auto* text = sqlite3_column_text(stmt, column);
      std::memcpy(out, text, size_t(sqlite3_column_bytes(stmt, column)));
      return CellText;
    }
    case SQLITE_BLOB: {
      const int bytes = sqlite3_column_bytes(stmt, column);
      if (bytes > 0) std::memcpy(out, sqlite3_column_blob(stmt, column), size_t(bytes));
      return CellBlob;
    }
    default:
      return CellNull;
  }
}

}  // namespace

// Keeps the first chunk: a cursor refills a store of one block many times.
void RowStore::clear(int columns) {
  columns_ = columns;
  if (chunks_.size() > 1) chunks_.resize(1);
  chunkSize_ = chunks_.empty() ? 0 : firstChunkSize_;
  chunkUsed_ = 0;
  rowStart_.clear();
  cellEnd_.clear();
  cellType_.clear();
}

// Room for one row in the last chunk, or in a new one (a row never spans two chunks).
char* RowStore::reserve(size_t bytes) {
  if (chunks_.empty() || chunkSize_ - chunkUsed_ < bytes) {
    chunkSize_ = std::max(kChunkBytes, bytes);
    chunks_.emplace_back(new char[chunkSize_]);
    if (chunks_.size() == 1) firstChunkSize_ = chunkSize_;
    chunkUsed_ = 0;
  }
  rowStart_.push_back(uint64_t(chunks_.size() - 1) << 32 | chunkUsed_);
  char* at = chunks_.back().get() + chunkUsed_;
  chunkUsed_ += bytes;
  return at;
}

void RowStore::appendRow(const Statement& statement, int first) {
  sqlite3_stmt* stmt = statement.handle();
  size_t bytes = 0;
  for (int c = 0; c < columns_; ++c) bytes += cellBytes(stmt, first + c);
  char* out = reserve(bytes);
  uint32_t end = 0;
  for (int c = 0; c < columns_; ++c) {
    cellType_.push_back(copyCell(stmt, first + c, out + end));
    end += uint32_t(cellBytes(stmt, first + c));
    cellEnd_.push_back(end);
  }
}

QVariant RowStore::value(long row, int column) const {
  const size_t cell = size_t(row) * size_t(columns_) + size_t(column);
  const uint64_t start = rowStart_[size_t(row)];
  const char* rowBytes = chunks_[start >> 32].get() + (start & 0xffffffffu);
  const uint32_t begin = column == 0 ? 0 : cellEnd_[cell - 1];
  const char* bytes = rowBytes + begin;
  const auto size = qsizetype(cellEnd_[cell] - begin);
  switch (cellType_[cell]) {
    case CellInteger: {
      qint64 value;
      std::memcpy(&value, bytes, 8);
      return QVariant(qlonglong(value));
    }
    case CellFloat: {
      double value;
      std::memcpy(&value, bytes, 8);
      return QVariant(value);
    }
    case CellText:
      return QVariant(textValue(bytes, size));
    case CellBlob:
      return QVariant(QByteArray(bytes, size));
    default:
      return QVariant();
  }
}

Snapshot::Snapshot(Statement& statement) {
  ResetGuard guard(statement);
  bool row = statement.step();
  const int columns = statement.columnCount();
  for (int c = 0; c < columns; ++c) names_ << statement.columnName(c);
  rows_.clear(columns);
  for (; row; row = statement.step()) rows_.appendRow(statement);
}

long RowSource::find(const Criterion& criterion, int column, long start, int direction) {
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

}  // namespace adodb
