// The search window's result list: the keys of the matching records, and their rows read from
// the database only when the list shows them.
//
// Memory grows with the number of matches by one key each, whatever the number of columns; the
// texts of a few blocks of rows around those on show are kept, read by key in one statement a
// block.
#pragma once

#include "platform/adodb/adodb.h"
#include "ui/listview.h"

#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace search {

// Reads the texts of a list's rows by their keys.
class KeyedRows {
 public:
  virtual ~KeyedRows() = default;
  // The texts of the shown columns (after the key's) of each row, in the order of the keys; a
  // key no longer there gives empty texts. Raises adodb::Error.
  virtual std::vector<QStringList> read(const qint64* keys, size_t count) = 0;
};

// Reads the shown columns of records by their keys, over a connection of its own.
class RowReader : public KeyedRows {
 public:
  // columns: the ordinals of the shown columns in the record table (after the ID, which is
  // column 0). Raises adodb::Error.
  RowReader(adodb::Connection connection, const std::vector<int>& columns);

  // Null gives the empty text.
  std::vector<QStringList> read(const qint64* keys, size_t count) override;

 private:
  adodb::Connection connection_;
  QStringList names_;
};

class ResultList : public ui::ListColumns {
  Q_OBJECT
 public:
  // The keys of a list and what reads their rows.
  struct Rows {
    std::vector<qint64> keys;
    std::shared_ptr<KeyedRows> reader;
  };

  // Rows read in one statement: a page on show and more, for a short statement.
  static constexpr int kBlockRows = 128;

  using ListColumns::ListColumns;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Column 0 is the record's key; the others are read with the row's block.
  QString cell(int row, int column) const override;

  // Shows these rows, every one of them listed, and gives back those it had.
  Rows swapRows(Rows rows);
  // Adds keys at the end, to be listed by the next publish().
  void append(const std::vector<qint64>& keys);
  // Lists the keys added since the last call: appending many small steps must not make the view
  // take in its rows step by step.
  void publish();
  // The rows of the first keys, read ahead by the caller (the first block's, or as many as
  // there are keys), so that the rows first on show need no read when they are painted.
  void keepFirstRows(std::vector<QStringList> texts);

 signals:
  // Reading rows on show failed; the rows of that block show their keys alone. Told once per
  // list, after the painting that asked for them.
  void readFailed(const QString& description);

 private:
  struct Block {
    int index = -1;
    quint64 used = 0;
    bool failed = false;
    std::vector<QStringList> texts;
  };
  const QStringList& rowTexts(int row) const;
  void readBlock(Block& block, int index) const;
  void forgetBlocks();

  Rows rows_;
  int listed_ = 0;
  mutable std::array<Block, 4> blocks_;
  mutable quint64 uses_ = 0;
  mutable bool failureTold_ = false;
};

}  // namespace search
