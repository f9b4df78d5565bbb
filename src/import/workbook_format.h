// How a workbook cell shows its number, and the number written so: in full precision (15
// significant digits, as spreadsheets show them), with at least the decimals its format shows
// (currency 1234.50), as a percentage or in scientific notation where the format says so, dates
// and times as ISO 8601. Grouping, currency signs and colours are the format's dress and are left
// out.
#pragma once

#include "import/source.h"

namespace import::workbook {

struct NumberFormat {
  enum Kind { General, Fixed, Percent, Scientific, DateTime };
  Kind kind = General;
  int decimals = 0;        // Fixed, Percent, Scientific: the decimals shown at least
  int exponentDigits = 2;  // Scientific
  bool date = false;       // DateTime: the format shows the date
  bool time = false;       // DateTime: the format shows the time
  bool elapsed = false;    // DateTime: hours past 24 ([h]:mm:ss)

  // From an .xlsx format code: "#,##0.00", "0.0%", "0.00E+00", "yyyy-mm-dd", "[h]:mm:ss".
  static NumberFormat fromCode(const QString& code);
  // .xlsx's built-in formats, by number.
  static NumberFormat builtIn(int id);
};

// The number into value as the format shows it; dates are serial numbers of the workbook's date
// system (1900, with its 29 February 1900, or 1904).
void setNumber(double number, const NumberFormat& format, bool date1904, Value* value);

// A problem's text for a cell holding an error ("#DIV/0!").
QString errorCell(const QString& error);
// A problem's text for a formula cell whose result the file does not hold.
QString formulaWithoutResult();

}  // namespace import::workbook
