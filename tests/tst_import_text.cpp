// Numbers and dates as the readers write them: positional notation in full precision, ISO 8601
// on the proleptic Gregorian calendar, Access's day numbers whose fraction is the time of day
// whatever the sign.
#include "import/source_text.h"

#include <QtTest>

#include <limits>

using namespace import::text;

// Each slot ending in _data fills a table of named rows; QtTest then runs the slot of the same
// name once per row, with QFETCH reading the inputs and QTEST comparing the result with the named
// column.
class TestImportText : public QObject {
  Q_OBJECT

 private slots:
  void doubles_data() {
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("significant");
    QTest::addColumn<int>("minDecimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("a tenth") << 0.1 << 15 << 0 << "0.1";
    // The sum is 0.30000000000000004 in binary, and rounding to 15 significant digits leaves
    // 0.300000000000000, whose trailing zeros are dropped.
    QTest::newRow("binary noise rounded away") << 0.1 + 0.2 << 15 << 0 << "0.3";
    QTest::newRow("large, never 1E+20") << 1e20 << 15 << 0 << "100000000000000000000";
    QTest::newRow("small, never 1.5E-07") << 1.5e-7 << 15 << 0 << "0.00000015";
    QTest::newRow("negative zero") << -0.0 << 15 << 0 << "0";
    QTest::newRow("zero with decimals") << 0.0 << 15 << 2 << "0.00";
    QTest::newRow("decimals padded") << 123.456 << 15 << 5 << "123.45600";
    // As a double, -1.005 is slightly above -1.005; at 15 digits it rounds back to
    // 1.00500000000000, and digits past the two required decimals stay.
    QTest::newRow("decimals kept past the minimum") << -1.005 << 15 << 2 << "-1.005";
    // The float widens to 0.100000001490116…; seven significant digits give 0.1000000, trimmed to
    // "0.1".
    QTest::newRow("a Single's 7 digits") << double(0.1f) << 7 << 0 << "0.1";
    QTest::newRow("a Single's third") << double(1.0f / 3) << 7 << 0 << "0.3333333";
    // 1.7976931348623157e308 rounds to 15 digits, 179769313486232, followed by 294 zeros: 309
    // digits in all for an exponent of 308.
    QTest::newRow("the largest double")
        << std::numeric_limits<double>::max() << 15 << 0
        << "179769313486232" + QString(294, QLatin1Char('0'));
  }

  void doubles() {
    QFETCH(double, number);
    QFETCH(int, significant);
    QFETCH(int, minDecimals);
    QTEST(Decimal::fromDouble(number, significant).fixed(minDecimals), "text");
  }

  void scaled_data() {
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("currency");  // at least two decimals
    // The last four digits are the fraction: 12.3450, then trailing zeros are trimmed down to the
    // two decimals asked for.
    QTest::newRow("ten-thousandths") << false << QByteArray("123450") << 4 << "12.345";
    QTest::newRow("a whole amount") << false << QByteArray("10000") << 4 << "1.00";
    // Fewer digits than the scale are padded with leading zeros: 5 at scale 4 is 0.0005.
    QTest::newRow("negative and small") << true << QByteArray("5") << 4 << "-0.0005";
    QTest::newRow("zero is never negative") << true << QByteArray("0000") << 4 << "0.00";
    QTest::newRow("the largest Currency")
        << false << QByteArray("9223372036854775807") << 4 << "922337203685477.5807";
    QTest::newRow("a Decimal of scale 0") << false << QByteArray("120") << 0 << "120.00";
  }

  void scaled() {
    QFETCH(bool, negative);
    QFETCH(QByteArray, digits);
    QFETCH(int, scale);
    QTEST(Decimal::fromScaled(negative, digits, scale).fixed(2), "currency");
  }

  void accessDays_data() {
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("text");
    QTest::newRow("day 0") << 0.0 << "1899-12-30";
    // 0.5625 × 24 = 13.5 hours; on day 0 only the time is written.
    QTest::newRow("a bare time") << 0.5625 << "13:30:00";
    QTest::newRow("a bare time, negative") << -0.5 << "12:00:00";
    // For negative numbers the integer part is the day and the fraction still counts forward from
    // midnight: -1 is 1899-12-29 and 0.25 is 06:00.
    QTest::newRow("before day 0: the fraction is the time of day") << -1.25 << "1899-12-29 06:00:00";
    QTest::newRow("rounded up to midnight") << 1.999999999999 << "1900-01-01";
    // The fraction rounds to a whole day, which carries into day 0.
    QTest::newRow("rounded up to midnight, before day 0") << -1.999999999999 << "1899-12-30";
    // 0.125 / 86400 of a day is 125 ms.
    QTest::newRow("milliseconds") << 45351.5 + 0.125 / 86400 << "2024-02-29 12:00:00.125";
    QTest::newRow("the first day of the Gregorian calendar") << -115858.0 << "1582-10-15";
    QTest::newRow("the day before, proleptic") << -115859.0 << "1582-10-14";
    QTest::newRow("the first day Access holds") << -657434.0 << "0100-01-01";
    QTest::newRow("the last") << 2958465.999988426 << "9999-12-31 23:59:59";
    QTest::newRow("past the last") << 2958466.0 << "";
    QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << "";
  }

  void accessDays() {
    QFETCH(double, days);
    DayTime at;
    QString text;
    // Text stays empty when the number converts to no day, or the day has no ISO date; the rows
    // past the last day and NaN expect that.
    if (fromAccessDays(days, &at)) {
      const QString date = isoDate(at.day);
      if (!date.isEmpty())
        text = dateTimeText(date, at.milliseconds, at.day == daysFromCivil(1899, 12, 30), false, false);
    }
    QTEST(text, "text");
  }

  void serialDays_data() {
    QTest::addColumn<double>("days");
    QTest::addColumn<qint64>("day");
    QTest::addColumn<qint64>("milliseconds");
    QTest::newRow("a day and a quarter") << 1.25 << qint64(1) << qint64(21600000);
    // Unlike Access days, a serial number counts continuously: -0.25 is six hours before day 0, so
    // day -1 at 18:00.
    QTest::newRow("before day 0: the day before, and a time on it") << -0.25 << qint64(-1) << qint64(64800000);
    QTest::newRow("rounded up to the next day") << 0.99999999999 << qint64(1) << qint64(0);
  }

  void serialDays() {
    DayTime at;
    QFETCH(double, days);
    QVERIFY(fromSerial(days, &at));
    QTEST(at.day, "day");
    QTEST(at.milliseconds, "milliseconds");
  }
};

QTEST_GUILESS_MAIN(TestImportText)
#include "tst_import_text.moc"
