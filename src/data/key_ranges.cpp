#include "data/key_ranges.h"

#include "data/statements.h"

#include <algorithm>

namespace data {

namespace {

// The first range is small so that the first step is done at once; later ones aim at a step
// short enough not to hold up the window.
constexpr quint64 kFirstSpan = 2048;
constexpr quint64 kSmallestSpan = 256;
// Far beyond any step that could be read in one go, and safe to convert to and from a double.
constexpr quint64 kLargestSpan = quint64(1) << 62;
constexpr qint64 kStepMs = 40;

}  // namespace

KeyRanges::KeyRanges(const adodb::Connection& connection) : span_(kFirstSpan) {
  adodb::Recordset range;
  range.Open(sql::kRecordKeyRange, connection, adodb::adOpenStatic, adodb::adLockReadOnly);
  const QVariant low = range.Fields(0).Value();
  const QVariant high = range.Fields(1).Value();
  range.Close();
  if (low.isNull() || high.isNull()) return;  // no records: one empty step
  empty_ = false;
  begin_ = from_ = low.toLongLong();
  end_ = high.toLongLong();
}

// The keys between the most negative and the most positive one outnumber any signed 64-bit
// count, so the distance is taken unsigned, where it always fits.
qint64 KeyRanges::lastKeyOfStep() const {
  const quint64 after = quint64(end_) - quint64(from_);  // keys in the range besides from_
  return after < span_ ? end_ : qint64(quint64(from_) + span_ - 1);
}

double KeyRanges::share() const {
  if (finished_) return 1;
  const quint64 whole = quint64(end_) - quint64(begin_);
  return whole == 0 ? 0 : double(quint64(from_) - quint64(begin_)) / double(whole);
}

void KeyRanges::next(qint64* low, qint64* high) {
  if (empty_) {
    *low = 1;
    *high = 0;
    finished_ = true;
    return;
  }
  *low = from_;
  *high = lastKeyOfStep();
  if (*high == end_) finished_ = true;
  else from_ = *high + 1;  // high < end_, so this cannot overflow
}

void KeyRanges::took(qint64 elapsedMs) {
  // Grow at most eightfold, shrink at most to a quarter, so one odd step cannot throw it far.
  const double factor = std::clamp(double(kStepMs) / double(std::max<qint64>(elapsedMs, 1)), 0.25, 8.0);
  span_ = quint64(std::clamp(double(span_) * factor, double(kSmallestSpan), double(kLargestSpan)));
}

}  // namespace data
