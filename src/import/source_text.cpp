/*
 * Turns numbers, dates and times into text for the readers, with no state kept between calls. A
 * number becomes a Decimal (its significant digits plus where the point falls), built by
 * fromDouble or fromScaled and written out by fixed, scientific or percent. daysFromCivil and
 * isoDate convert between a calendar date and a day count from 1970-01-01. fromSerial and
 * fromAccessDays split a count of days into a day and milliseconds. dateTimeText then joins an
 * isoDate result with clockTime.
 */
#include "import/source_text.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdlib>

namespace import::text {

namespace {

// 24 × 60 × 60 × 1000.
constexpr qint64 kMillisecondsPerDay = 86400000;
// Far enough for any date a source can hold (about 27,000 years), near enough for exact
// milliseconds in a double.
constexpr double kFarthestDays = 1e7;

// A negative count gives the empty text, so callers may pass a shortfall without checking it.
QString zeros(int count) { return QString(qMax(count, 0), QLatin1Char('0')); }

QString twoDigits(qint64 n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

}  // namespace

Decimal Decimal::fromDouble(double value, int significant) {
  Decimal decimal;
  // Zero, NaN and infinities all give the default Decimal, which is zero.
  if (value == 0 || !std::isfinite(value)) return decimal;
  // to_chars, not printf: the C library's decimal point follows the user's locale.
  char buffer[64];
  // Scientific notation with significant − 1 decimals leaves one digit before the point. For
  // 123.45 at 15 digits: "1.23450000000000e+02" gives the digits "123450000000000", exponent 2,
  // point 3, and trimming leaves "12345".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, qBound(1, significant, 17) - 1);
  const char* p = buffer;
  decimal.negative = *p == '-';
  if (decimal.negative) ++p;
  decimal.count = 0;
  for (; p < result.ptr && *p != 'e'; ++p)
    if (*p != '.') decimal.digits[decimal.count++] = *p;
  int exponent = 0;
  // The '+' is stepped over because from_chars does not accept a leading plus sign.
  if (p < result.ptr) std::from_chars(p + 1 + (p[1] == '+'), result.ptr, exponent);
  decimal.point = exponent + 1;
  while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
  return decimal;
}

// Leading zeros go before the length is taken, so point counts only significant whole digits.
// Trailing zeros go afterwards. For example, 123450 with scale 4 gives length 6, digits "12345"
// and point 2, which is 12.345. All zeros or no digits give zero.
Decimal Decimal::fromScaled(bool negative, QByteArray digits, int scale) {
  Decimal decimal;
  qsizetype first = 0;
  while (first < digits.size() && digits[first] == '0') ++first;
  digits.remove(0, first);
  const int length = int(digits.size());
  while (digits.endsWith('0')) digits.chop(1);
  if (digits.isEmpty() || digits.size() > qsizetype(sizeof decimal.digits)) return decimal;
  decimal.negative = negative;
  decimal.point = length - scale;
  decimal.count = int(digits.size());
  std::memcpy(decimal.digits, digits.constData(), size_t(digits.size()));
  return decimal;
}

// Places outside the held digits are written as '0', and at least one whole digit is written. For
// example, 0.05 (digits "5", point −1) gives whole "0" and fraction 1 − (−1) = 2 places, read from
// −1 and 0, which makes "0.05". The buffer is sized exactly, then filled through the pointer.
QString Decimal::fixed(int minDecimals) const {
  const bool zero = count == 1 && digits[0] == '0';
  const int whole = qMax(point, 1);
  const int fraction = qMax(zero ? 0 : count - point, minDecimals);
  QString out(int(negative) + whole + (fraction > 0 ? 1 + fraction : 0), Qt::Uninitialized);
  QChar* o = out.data();
  auto digit = [&](int i) { return QLatin1Char(i >= 0 && i < count ? digits[i] : '0'); };
  if (negative) *o++ = QLatin1Char('-');
  for (int i = point - whole; i < point; ++i) *o++ = digit(i);
  if (fraction > 0) *o++ = QLatin1Char('.');
  for (int i = 0; i < fraction; ++i) *o++ = digit(point + i);
  return out;
}

QString Decimal::scientific(int minDecimals, int exponentDigits) const {
  QString fraction = QString::fromLatin1(digits + 1, count - 1);
  fraction += zeros(minDecimals - int(fraction.size()));
  const bool zero = count == 1 && digits[0] == '0';
  // The value is d.ddd × 10^(point − 1). For example, "12345" with point 4 and exponentDigits 2
  // gives 1.2345E+03.
  const int exponent = zero ? 0 : point - 1;
  QString out = negative ? QStringLiteral("-") : QString();
  out += QLatin1Char(digits[0]);
  if (!fraction.isEmpty()) out += QLatin1Char('.') + fraction;
  out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
  out += QString::number(std::abs(exponent)).rightJustified(qMax(exponentDigits, 1), QLatin1Char('0'));
  return out;
}

QString Decimal::percent(int minDecimals) const {
  Decimal hundredfold = *this;
  // Moving the point two places multiplies by 100: 0.125 (point 0) becomes point 2, written
  // "12.5%". Zero is left alone so it keeps point 1.
  if (!(count == 1 && digits[0] == '0')) hundredfold.point += 2;
  return hundredfold.fixed(minDecimals) + QLatin1Char('%');
}

// Years are counted from March, so a leap day falls at a year's end; January and February belong
// to the year before. An era is 400 years, or 146097 days. Subtracting 399 rounds negative years
// down. 719468 moves the count's zero from 0000-03-01 to 1970-01-01.
qint64 daysFromCivil(qint64 year, unsigned month, unsigned day) {
  year -= month <= 2;
  const qint64 era = (year >= 0 ? year : year - 399) / 400;
  const qint64 yearOfEra = year - era * 400;
  const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// This reverses daysFromCivil. The year range check also guarantees the four digits the fixed text
// below writes.
QString isoDate(qint64 days) {
  const qint64 z = days + 719468;
  const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
  const qint64 dayOfEra = z - era * 146097;
  const qint64 yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
  const qint64 day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  const qint64 month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  const qint64 year = yearOfEra + era * 400 + (month <= 2);
  if (year < 1 || year > 9999) return QString();
  const char text[10] = {char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                         char('0' + year % 10),   '-', char('0' + month / 10), char('0' + month % 10),
                         '-', char('0' + day / 10), char('0' + day % 10)};
  return QString::fromLatin1(text, 10);
}

QString clockTime(qint64 milliseconds) {
  const qint64 seconds = milliseconds / 1000;
  // Hours are not wrapped at 24, for durations.
  QString out = twoDigits(seconds / 3600);
  const qint64 minute = seconds / 60 % 60, second = seconds % 60;
  const char rest[6] = {':', char('0' + minute / 10), char('0' + minute % 10),
                        ':', char('0' + second / 10), char('0' + second % 10)};
  out += QLatin1String(rest, 6);
  // Trailing zeros of the milliseconds are dropped, so 250 is written as ".25"; a whole second
  // adds nothing.
  if (const qint64 part = milliseconds % 1000) {
    char fraction[4] = {'.', char('0' + part / 100), char('0' + part / 10 % 10), char('0' + part % 10)};
    int size = 4;
    while (fraction[size - 1] == '0') --size;
    out += QLatin1String(fraction, size);
  }
  return out;
}

bool fromSerial(double days, DayTime* at) {
  if (!std::isfinite(days) || std::fabs(days) > kFarthestDays) return false;
  // The value is rounded to the millisecond before being split, so a fraction just short of a day
  // carries into the next day rather than giving 86,400,000 ms. For −0.25: total −21,600,000.
  // Truncating division gives 0 with a negative remainder, so day −1 and 64,800,000 ms (18:00).
  const qint64 total = std::llround(days * double(kMillisecondsPerDay));
  at->day = total / kMillisecondsPerDay - (total % kMillisecondsPerDay < 0 ? 1 : 0);
  at->milliseconds = total - at->day * kMillisecondsPerDay;
  return true;
}

bool fromAccessDays(double days, DayTime* at) {
  if (!std::isfinite(days) || std::fabs(days) > kFarthestDays) return false;
  // The whole part sets the day and the fraction's absolute value sets the time. For −1.25: day
  // 1899-12-29 and 0.25 × 86,400,000 = 21,600,000 ms (06:00). A fraction rounding up to a full day
  // carries into the next day.
  const double whole = std::trunc(days);
  at->day = daysFromCivil(1899, 12, 30) + qint64(whole);
  at->milliseconds = std::llround(std::fabs(days - whole) * double(kMillisecondsPerDay));
  if (at->milliseconds >= kMillisecondsPerDay) {
    at->milliseconds -= kMillisecondsPerDay;
    ++at->day;
  }
  return true;
}

QString dateTimeText(const QString& date, qint64 milliseconds, bool dateless, bool formatShowsDate,
                     bool formatShowsTime) {
  // The time shows when it is not midnight or the format asks for it. The date is dropped only
  // when it is dateless and there is a time the format shows no date for. For example, dateless at
  // 45,000,000 ms with no date in the format gives "12:30:00"; midnight with no time in the format
  // gives the date alone.
  const bool time = milliseconds != 0 || formatShowsTime;
  const bool dated = !dateless || formatShowsDate || !time;
  QString out = dated ? date : QString();
  if (time) {
    if (dated) out += QLatin1Char(' ');
    out += clockTime(milliseconds);
  }
  return out;
}

}  // namespace import::text
