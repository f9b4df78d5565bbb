#include "search/record_search.h"

#include "data/access1.h"
#include "data/statements.h"

#include <QElapsedTimer>

#include <algorithm>

namespace search {

namespace {

// The first range is small so that the first rows are on show at once; later ones aim at a step
// short enough not to hold up the window.
constexpr quint64 kFirstSpan = 2048;
constexpr quint64 kSmallestSpan = 256;
// Far beyond any step that could be read in one go, and safe to convert to and from a double.
constexpr quint64 kLargestSpan = quint64(1) << 62;
constexpr qint64 kStepMs = 40;

QString cellText(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

}  // namespace

RecordSearch::RecordSearch(const QString& statement, std::vector<int> columns)
    : connection_(Access1::openConnection()),
      statement_(statement),
      columns_(std::move(columns)),
      span_(kFirstSpan) {
  readKeyRange();
}

RecordSearch::~RecordSearch() {
  try {
    close();
  } catch (const adodb::Error&) {
    // Letting go of a broken connection must not stop the window from closing.
  }
}

void RecordSearch::readKeyRange() {
  adodb::Recordset range;
  range.Open(sql::kRecordKeyRange, connection_, adodb::adOpenStatic, adodb::adLockReadOnly);
  const QVariant low = range.Fields(0).Value();
  const QVariant high = range.Fields(1).Value();
  range.Close();
  if (low.isNull() || high.isNull()) return;  // no records: one empty step
  from_ = low.toLongLong();
  end_ = high.toLongLong();
}

// The keys between the most negative and the most positive one outnumber any signed 64-bit
// count, so the distance is taken unsigned, where it always fits.
qint64 RecordSearch::lastKeyOfStep() const {
  const quint64 after = quint64(end_) - quint64(from_);  // keys in the range besides from_
  return after < span_ ? end_ : qint64(quint64(from_) + span_ - 1);
}

std::vector<QStringList> RecordSearch::next() {
  QElapsedTimer timer;
  timer.start();
  const qint64 high = lastKeyOfStep();
  adodb::Recordset rs;
  rs.Open(sql::searchStep(projection_, statement_, from_, high), connection_, adodb::adOpenStatic,
          adodb::adLockReadOnly);
  std::vector<QStringList> rows;
  rows.reserve(size_t(rs.RecordCount()));
  for (; !rs.IsEOF(); rs.MoveNext()) {
    QStringList cells;
    cells.reserve(qsizetype(columns_.size()));
    for (int column : columns_) cells << cellText(rs.Fields(column).Value());
    rows.push_back(std::move(cells));
  }
  if (projection_ == QStringList{QStringLiteral("*")}) nameColumns(rs);
  rs.Close();
  if (high == end_) {
    finished_ = true;
    close();
  } else {
    from_ = high + 1;  // high < end_, so this cannot overflow
  }
  adaptSpan(timer.elapsed());
  return rows;
}

// The first step reads every column of the statement, which tells the names of those shown;
// later steps read those alone, as the columns 0, 1, 2...
void RecordSearch::nameColumns(adodb::Recordset& firstStep) {
  projection_.clear();
  for (int column : columns_) projection_ << firstStep.FieldName(column);
  for (size_t i = 0; i < columns_.size(); ++i) columns_[i] = int(i);
}

void RecordSearch::adaptSpan(qint64 elapsedMs) {
  // Grow at most eightfold, shrink at most to a quarter, so one odd step cannot throw it far.
  const double factor = std::clamp(double(kStepMs) / double(std::max<qint64>(elapsedMs, 1)), 0.25, 8.0);
  span_ = quint64(std::clamp(double(span_) * factor, double(kSmallestSpan), double(kLargestSpan)));
}

void RecordSearch::close() {
  if (connection_.State() == adodb::adStateOpen) connection_.Close();
}

}  // namespace search
