// The few text conversions the windows rely on, with the classic BASIC meaning.
#pragma once

#include <QString>

namespace ui {

// The leading number of a text: blanks, tabs and line feeds are skipped wherever they stand,
// then an optional sign, digits, a decimal point (always "."), more digits and an exponent
// (E or D) are read as far as they form a number; &H and &O read hexadecimal and octal.
// A text that does not begin with a number gives 0. "12abc" gives 12, "2.5" 2.5, " 1 2" 12.
double Val(const QString& text);

// True when the whole text, blanks around it allowed, reads as a number: digits with an
// optional sign (before or after), thousands commas between digits, a decimal point and an
// exponent, or &H/&O notation. "2024", " 12 ", "1e3", "-5", "1,000" are numeric; "", "-",
// "12abc", "_12" are not.
bool IsNumeric(const QString& text);

// Leading and trailing spaces removed (spaces only: tabs and line breaks stay).
QString Trim(const QString& text);

QString LCase(const QString& text);

}  // namespace ui
