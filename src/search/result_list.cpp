/*
 * Backs the result list. RowReader turns a run of keys into row texts with one statement, and
 * ResultList holds every matching key while caching the texts of only four blocks of kBlockRows
 * rows. Keys arrive through append() but reach the view only when publish() reports them, so
 * listed_ may lag rows_.keys. cell() gets a row's texts from rowTexts(), which replaces the least
 * recently used block when the row's block is not cached. A failed read is reported once per list
 * through a queued readFailed.
 */
#include "search/result_list.h"

#include "data/schema.h"
#include "data/statements.h"

#include <QMetaObject>

#include <algorithm>
#include <unordered_map>

namespace search {

namespace {

QString cellText(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

}  // namespace

// --- reading by key -----------------------------------------------------------------------------

RowReader::RowReader(adodb::Connection connection, const std::vector<int>& columns)
    : connection_(std::move(connection)) {
  // An ordinal past the schema's columns gives an empty name, because QStringList::value returns a
  // default for an out-of-range index.
  const QStringList all = schema::recordColumns(connection_);
  for (int column : columns) names_ << all.value(column);
}

std::vector<QStringList> RowReader::read(const qint64* keys, size_t count) {
  adodb::Recordset rs;
  rs.Open(sql::recordsByKey(names_, keys, count), connection_, adodb::adOpenStatic,
          adodb::adLockReadOnly);
  // Rows are matched back to the requested keys through this map. The result then keeps the keys'
  // order whatever order the rows come in, and a key with no row stays an empty list.
  std::unordered_map<qint64, QStringList> found;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    QStringList texts;
    texts.reserve(names_.size());
    // Field 0 is the key; the shown columns follow it from field 1.
    for (int c = 1; c <= names_.size(); ++c) texts << cellText(rs.Fields(c).Value());
    found.emplace(rs.Fields(0).Value().toLongLong(), std::move(texts));
  }
  rs.Close();
  std::vector<QStringList> rows(count);
  for (size_t i = 0; i < count; ++i) {
    const auto at = found.find(keys[i]);
    if (at != found.end()) rows[i] = at->second;
  }
  return rows;
}

// --- the list ---------------------------------------------------------------------------------

int ResultList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : listed_; }

QString ResultList::cell(int row, int column) const {
  // Out-of-range rows give empty text, and so do keys that were appended but not yet published.
  if (row < 0 || row >= listed_ || column < 0 || column >= columnCount()) return QString();
  if (column == 0) return QString::number(rows_.keys[size_t(row)]);
  return rowTexts(row).value(column - 1);
}

const QStringList& ResultList::rowTexts(int row) const {
  static const QStringList kNone;
  // Example: row 300 lies in block 2 (300 / 128), at offset 44 (300 - 256).
  const int index = row / kBlockRows;
  const size_t offset = size_t(row % kBlockRows);
  auto at = std::find_if(blocks_.begin(), blocks_.end(),
                         [index](const Block& b) { return b.index == index; });
  if (at == blocks_.end()) {
    // Into the block used longest ago.
    at = std::min_element(blocks_.begin(), blocks_.end(),
                          [](const Block& a, const Block& b) { return a.used < b.used; });
    readBlock(*at, index);
  } else if (!at->failed && offset >= at->texts.size()) {
    // Read while its rows were still being listed: again, for the rows listed since.
    readBlock(*at, index);
  }
  Block& block = *at;
  block.used = ++uses_;
  // A failed block has no texts, and a block read before more rows were listed may be too short
  // for offset; both fall back to the shared empty list.
  return offset < block.texts.size() ? block.texts[offset] : kNone;
}

// A failed read leaves the block's rows empty, so the painting that asked for them does not ask
// the file again and again.
void ResultList::readBlock(Block& block, int index) const {
  // The block is reset first, so it belongs to this index even when there is no reader or the read
  // throws. The caller in rowTexts sets used afterwards.
  block = Block{index, 0, false, {}};
  if (!rows_.reader) return;
  const size_t first = size_t(index) * kBlockRows;
  // The last block may be partial: with 300 listed rows, block 2 reads 300 - 256 = 44 keys. Keys
  // still waiting for publish() are not read.
  const size_t count = std::min<size_t>(kBlockRows, size_t(listed_) - first);
  try {
    block.texts = rows_.reader->read(rows_.keys.data() + first, count);
  } catch (const adodb::Error& e) {
    block.failed = true;
    if (!failureTold_) {
      failureTold_ = true;
      // Told once the painting is over: a message box cannot open in the middle of it.
      auto* self = const_cast<ResultList*>(this);
      QMetaObject::invokeMethod(
          self, [self, d = e.Description()] { emit self->readFailed(d); }, Qt::QueuedConnection);
    }
  }
}

void ResultList::keepFirstRows(std::vector<QStringList> texts) {
  forgetBlocks();
  // If the caller's texts cover fewer rows than are listed later, rowTexts finds the block short
  // and reads it again.
  blocks_[0] = Block{0, ++uses_, false, std::move(texts)};
}

void ResultList::forgetBlocks() {
  for (Block& block : blocks_) block = Block();
  // A new list may report a read failure again.
  failureTold_ = false;
}

ResultList::Rows ResultList::swapRows(Rows rows) {
  beginResetModel();
  std::swap(rows_, rows);
  // Every swapped-in key is listed at once, so none of them waits for publish().
  listed_ = int(rows_.keys.size());
  forgetBlocks();
  endResetModel();
  return rows;
}

void ResultList::append(const std::vector<qint64>& keys) {
  rows_.keys.insert(rows_.keys.end(), keys.begin(), keys.end());
}

void ResultList::publish() {
  const int all = int(rows_.keys.size());
  // With nothing new, the view gets no insert signal.
  if (all == listed_) return;
  beginInsertRows(QModelIndex(), listed_, all - 1);
  listed_ = all;
  endInsertRows();
}

}  // namespace search
