#include "search/record_search.h"

#include "data/access1.h"
#include "data/statements.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace search {

namespace {

// The first range is small so that the first rows are on show at once; later ones aim at a step
// short enough not to hold up the window.
constexpr qint64 kFirstSpan = 2048;
constexpr qint64 kSmallestSpan = 256;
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
  const qint64 first = low.toLongLong();
  done_ = first > std::numeric_limits<qint64>::min() ? first - 1 : first;
  end_ = high.toLongLong();
}

std::vector<QStringList> RecordSearch::next() {
  QElapsedTimer timer;
  timer.start();
  const qint64 high = end_ - done_ <= span_ ? end_ : done_ + span_;
  adodb::Recordset rs;
  rs.Open(sql::searchStep(projection_, statement_, done_, high), connection_, adodb::adOpenStatic,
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
  done_ = high;
  if (done_ >= end_) {
    finished_ = true;
    close();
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
  span_ = std::max(kSmallestSpan, qint64(double(span_) * factor));
}

void RecordSearch::close() {
  if (connection_.State() == adodb::adStateOpen) connection_.Close();
}

}  // namespace search
