// Numbers, dates and times as text, the same for every reader: numbers in positional notation
// (never 1E+20 unless the source shows it so) with every digit they hold, dates and times as
// ISO 8601 on the proleptic Gregorian calendar that Access and the spreadsheets count on.
#pragma once

#include <QByteArray>
#include <QString>

namespace import::text {

// A decimal number as digits: value = 0.digits x 10^point, so "12345" with point 3 is 123.45.
struct Decimal {
  bool negative = false;
  char digits[40] = {'0'};  // without leading or trailing zeros, "0" for zero
  int count = 1;             // how many digits
  int point = 1;

  // A double rounded to that many significant digits (15 is what spreadsheets and Access show).
  static Decimal fromDouble(double value, int significant);
  // An integer of scaled units: 123450 with scale 4 is 12.345.
  static Decimal fromScaled(bool negative, QByteArray digits, int scale);

  // 1234.5, with at least minDecimals decimals (1234.50 for 2).
  QString fixed(int minDecimals = 0) const;
  // 1.2345E+03, with at least minDecimals decimals and exponentDigits exponent digits.
  QString scientific(int minDecimals, int exponentDigits) const;
  // As a percentage: 0.125 is 12.5%.
  QString percent(int minDecimals) const;
};

// The day as YYYY-MM-DD; days are counted from 1970-01-01. Years outside 1 to 9999 give an empty
// text (ISO 8601 and the sources hold none).
QString isoDate(qint64 days);
// The time of day as HH:MM:SS, with the milliseconds when there are any (13:30:00.25); hours may
// pass 24 for a duration.
QString clockTime(qint64 milliseconds);
// The days from 1970-01-01 to that day.
qint64 daysFromCivil(qint64 year, unsigned month, unsigned day);

// A point in time counted in days, as the day and the milliseconds into it, rounded to the
// millisecond.
struct DayTime {
  qint64 day = 0;
  qint64 milliseconds = 0;
};
// A spreadsheet's serial number: the day from its day 0 (the whole part, rounded down), the
// fraction the time of day (-0.25 is 18:00 the day before). False when the number is no date any
// calendar holds (infinite, too far).
bool fromSerial(double days, DayTime* at);
// Access (and OLE Automation): the whole part counts the days from 1899-12-30, the fraction is the
// time of day whatever the sign (-1.25 is 1899-12-29 06:00); the day is counted from 1970-01-01.
bool fromAccessDays(double days, DayTime* at);

// The text of a point in time, its date written as given: the date is left out only for a bare
// time of day (dateless, with a time, the source's format showing no date), the time only when
// it is midnight and the format shows no time.
QString dateTimeText(const QString& date, qint64 milliseconds, bool dateless, bool formatShowsDate,
                     bool formatShowsTime);

}  // namespace import::text
