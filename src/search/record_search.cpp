#include "search/record_search.h"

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

}  // namespace

RecordSearch::RecordSearch(adodb::Connection connection, const QString& statement)
    : connection_(std::move(connection)), statement_(statement), span_(kFirstSpan) {
  readKeyRange();
}

void RecordSearch::readKeyRange() {
  adodb::Recordset range;
  range.Open(sql::kRecordKeyRange, connection_, adodb::adOpenStatic, adodb::adLockReadOnly);
  const QVariant low = range.Fields(0).Value();
  const QVariant high = range.Fields(1).Value();
  range.Close();
  if (low.isNull() || high.isNull()) return;  // no records: one empty step
  begin_ = from_ = low.toLongLong();
  end_ = high.toLongLong();
}

// The keys between the most negative and the most positive one outnumber any signed 64-bit
// count, so the distance is taken unsigned, where it always fits.
qint64 RecordSearch::lastKeyOfStep() const {
  const quint64 after = quint64(end_) - quint64(from_);  // keys in the range besides from_
  return after < span_ ? end_ : qint64(quint64(from_) + span_ - 1);
}

double RecordSearch::share() const {
  if (finished_) return 1;
  const quint64 whole = quint64(end_) - quint64(begin_);
  return whole == 0 ? 0 : double(quint64(from_) - quint64(begin_)) / double(whole);
}

std::vector<qint64> RecordSearch::next() {
  QElapsedTimer timer;
  timer.start();
  const qint64 high = lastKeyOfStep();
  adodb::Recordset rs;
  rs.Open(sql::searchStep({QStringLiteral("ID")}, statement_, from_, high), connection_,
          adodb::adOpenStatic, adodb::adLockReadOnly);
  std::vector<qint64> keys;
  keys.reserve(size_t(rs.RecordCount()));
  for (; !rs.IsEOF(); rs.MoveNext()) keys.push_back(rs.Fields(0).Value().toLongLong());
  rs.Close();
  if (high == end_) finished_ = true;
  else from_ = high + 1;  // high < end_, so this cannot overflow
  adaptSpan(timer.elapsed());
  return keys;
}

void RecordSearch::adaptSpan(qint64 elapsedMs) {
  // Grow at most eightfold, shrink at most to a quarter, so one odd step cannot throw it far.
  const double factor = std::clamp(double(kStepMs) / double(std::max<qint64>(elapsedMs, 1)), 0.25, 8.0);
  span_ = quint64(std::clamp(double(span_) * factor, double(kSmallestSpan), double(kLargestSpan)));
}

}  // namespace search
