#include "import/workbook_format.h"
#include "import/workbook_texts.h"

#include "import/source_text.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

namespace import::workbook {

namespace {

// The first section of a format code (the one for positive numbers) with what only dresses the
// number taken out: quoted and escaped text, padding (_x, *x), colours, conditions and locales.
// The elapsed-time brackets [h], [mm], [ss] are kept as their letters.
QString bareSection(const QString& code, bool* elapsed) {
  QString bare;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code.at(i);
    if (c == QLatin1Char(';')) break;
    if (c == QLatin1Char('"')) {
      const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
      i = close < 0 ? code.size() : close;
    } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
      ++i;
    } else if (c == QLatin1Char('[')) {
      const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
      const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
      static const QRegularExpression elapsedPart(QStringLiteral("^(h+|m+|s+)$"));
      if (elapsedPart.match(inside).hasMatch()) {
        *elapsed = true;
        bare += inside.at(0);
      }
      i = close < 0 ? code.size() : close;
    } else {
      bare += c;
    }
  }
  return bare;
}

int placeholdersAfter(const QString& bare, qsizetype from) {
  int count = 0;
  for (qsizetype i = from; i < bare.size(); ++i) {
    const QChar c = bare.at(i);
    if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?'))
      ++count;
    else if (c != QLatin1Char(','))
      break;
  }
  return count;
}

int decimalsOf(const QString& bare) {
  const qsizetype point = bare.indexOf(QLatin1Char('.'));
  return point < 0 ? 0 : placeholdersAfter(bare, point + 1);
}

QString serialDate(qint64 day, bool date1904) {
  using text::daysFromCivil;
  using text::isoDate;
  if (date1904) return isoDate(daysFromCivil(1904, 1, 1) + day);
  // The 1900 system counts 1900-01-01 as day 1 and, as Lotus 1-2-3 did, a 29 February 1900 as
  // day 60; Excel shows day 0 as 1900-01-00. Days before 0 are no Excel dates; LibreOffice writes
  // them counted from 1899-12-30, as it counts all days.
  if (day == 0) return QStringLiteral("1900-01-00");
  if (day == 60) return QStringLiteral("1900-02-29");
  if (day > 0 && day < 60) return isoDate(daysFromCivil(1899, 12, 31) + day);
  return isoDate(daysFromCivil(1899, 12, 30) + day);
}

}  // namespace

NumberFormat NumberFormat::fromCode(const QString& code) {
  NumberFormat format;
  bool elapsed = false;
  QString bare = bareSection(code, &elapsed).toLower();
  if (bare.contains(QLatin1String("general"))) return format;
  bare.remove(QLatin1String("am/pm")).remove(QLatin1String("a/p"));
  static const QRegularExpression placeholders(QStringLiteral("[0#?]"));
  const bool numeric = bare.contains(placeholders);
  const bool clock = bare.contains(QLatin1Char('h')) || bare.contains(QLatin1Char('s'));
  const bool calendar = bare.contains(QLatin1Char('y')) || bare.contains(QLatin1Char('d'));
  const bool month = bare.contains(QLatin1Char('m'));
  if (clock || calendar || (month && !numeric)) {
    format.kind = DateTime;
    format.elapsed = elapsed;
    format.time = clock || elapsed;
    // m is a month unless it stands with hours or seconds (h:mm, mm:ss).
    format.date = calendar || (month && !clock);
    return format;
  }
  if (!numeric) return format;  // text (@) or literal text alone: the number in full
  const qsizetype exponent = bare.indexOf(QRegularExpression(QStringLiteral("e[+-]")));
  if (exponent >= 0) {
    format.kind = Scientific;
    format.decimals = decimalsOf(bare.left(exponent));
    format.exponentDigits = qMax(1, placeholdersAfter(bare, exponent + 2));
  } else if (bare.contains(QLatin1Char('%'))) {
    format.kind = Percent;
    format.decimals = decimalsOf(bare);
  } else if (!bare.contains(QLatin1Char('/'))) {  // a fraction format shows the number in full
    format.kind = Fixed;
    format.decimals = decimalsOf(bare);
  }
  return format;
}

NumberFormat NumberFormat::builtIn(int id) {
  static const QHash<int, QString> codes = {
      {1, "0"},           {2, "0.00"},         {3, "#,##0"},          {4, "#,##0.00"},
      {5, "$#,##0"},      {6, "$#,##0"},       {7, "$#,##0.00"},      {8, "$#,##0.00"},
      {9, "0%"},          {10, "0.00%"},       {11, "0.00E+00"},      {12, "# ?/?"},
      {13, "# ?\?/?\?"},    {14, "m/d/yyyy"},    {15, "d-mmm-yy"},      {16, "d-mmm"},
      {17, "mmm-yy"},     {18, "h:mm AM/PM"},  {19, "h:mm:ss AM/PM"}, {20, "h:mm"},
      {21, "h:mm:ss"},    {22, "m/d/yyyy h:mm"}, {37, "#,##0"},       {38, "#,##0"},
      {39, "#,##0.00"},   {40, "#,##0.00"},    {41, "#,##0"},         {42, "$#,##0"},
      {43, "#,##0.00"},   {44, "$#,##0.00"},   {45, "mm:ss"},         {46, "[h]:mm:ss"},
      {47, "mm:ss.0"},    {48, "##0.0E+0"},    {49, "@"}};
  if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58)) {
    // East Asian dates and times, told apart by the language: the value shows what it holds.
    NumberFormat format;
    format.kind = DateTime;
    return format;
  }
  return fromCode(codes.value(id, QStringLiteral("General")));
}

void setNumber(double number, const NumberFormat& format, bool date1904, Value* value) {
  value->null = false;
  if (!std::isfinite(number)) {
    value->problem = Workbook::tr("the number cannot be read");
    return;
  }
  if (format.kind != NumberFormat::DateTime) {
    const text::Decimal decimal = text::Decimal::fromDouble(number, 15);
    switch (format.kind) {
      case NumberFormat::Fixed: value->text = decimal.fixed(format.decimals); break;
      case NumberFormat::Percent: value->text = decimal.percent(format.decimals); break;
      case NumberFormat::Scientific:
        value->text = decimal.scientific(format.decimals, format.exponentDigits);
        break;
      default: value->text = decimal.fixed(); break;
    }
    return;
  }
  text::DayTime at;
  if (!text::fromSerial(number, &at)) {
    value->problem = Workbook::tr("the number is no date");
    return;
  }
  if (format.elapsed) {
    const qint64 total = at.day * 86400000 + at.milliseconds;
    value->text = (total < 0 ? QStringLiteral("-") : QString()) + text::clockTime(std::abs(total));
    return;
  }
  const QString date = serialDate(at.day, date1904);
  if (date.isEmpty()) {
    value->problem = Workbook::tr("the date lies outside the years 1 to 9999");
    return;
  }
  value->text = text::dateTimeText(date, at.milliseconds, at.day == 0, format.date, format.time);
}

QString errorCell(const QString& error) {
  return Workbook::tr("the cell holds the error %1").arg(error);
}

QString formulaWithoutResult() {
  return Workbook::tr("the cell holds a formula whose result the file does not keep");
}

}  // namespace import::workbook
