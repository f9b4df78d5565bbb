/*
 * Implements the BASIC-style text conversions: Val reads the leading number of a text once blanks,
 * tabs and line feeds are removed, IsNumeric checks that the whole trimmed text is a number, Trim
 * strips spaces only, and LCase lowercases. Val and IsNumeric both read &H and &O digits by
 * mapping a letter to its place after 'a' plus 10.
 */
#include "ui/vbtext.h"

#include <cmath>

namespace ui {

namespace {

bool isSkipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// The characters Val reads, with blanks, tabs and line feeds taken out.
QString squeezed(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (!isSkipped(c)) out += c;
  return out;
}

double radixValue(const QString& digits, int radix) {
  double v = 0;
  for (QChar c : digits) {
    // A character outside the radix ends the reading, so "&H1G" gives 1.
    const int d = c.isDigit() ? c.digitValue() : (c.toLower().unicode() - u'a' + 10);
    if (d < 0 || d >= radix) break;
    v = v * radix + d;
  }
  return v;
}

}  // namespace

double Val(const QString& text) {
  const QString s = squeezed(text);
  if (s.size() > 1 && s[0] == u'&') {
    const QChar kind = s[1].toUpper();
    if (kind == u'H') return radixValue(s.mid(2), 16);
    if (kind == u'O') return radixValue(s.mid(2), 8);
  }
  int i = 0;
  const int n = s.size();
  QString number;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) number += s[i++];
  bool digits = false;
  while (i < n && s[i].isDigit() && s[i].unicode() < 128) number += s[i++], digits = true;
  if (i < n && s[i] == u'.') {
    number += s[i++];
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) number += s[i++], digits = true;
  }
  if (!digits) return 0;
  if (i < n && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
    int j = i + 1;
    QString exponent = "e";
    if (j < n && (s[j] == u'+' || s[j] == u'-')) exponent += s[j++];
    const int start = j;
    while (j < n && s[j].isDigit() && s[j].unicode() < 128) exponent += s[j++];
    if (j > start) number += exponent;
  }
  bool ok = false;
  const double v = number.toDouble(&ok);
  // An overflowing text such as "1e999" gives 0, not infinity.
  return ok && std::isfinite(v) ? v : 0;
}

bool IsNumeric(const QString& text) {
  const QString s = text.trimmed();
  if (s.isEmpty()) return false;
  // "&H" alone has size 2, so it takes the decimal path and fails there.
  if (s.size() > 2 && s[0] == u'&') {
    const QChar kind = s[1].toUpper();
    const int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (!radix) return false;
    for (QChar c : s.mid(2)) {
      const int d = c.isDigit() ? c.digitValue() : (c.toLower().unicode() - u'a' + 10);
      if (c.unicode() > 127 || d < 0 || d >= radix) return false;
    }
    return true;
  }
  int i = 0, n = s.size();
  auto isAsciiDigit = [&](int k) { return k < n && s[k].unicode() >= '0' && s[k].unicode() <= '9'; };
  // The sign is taken at the front or else at the end, never both: "5-" passes, "-5-" does not.
  if (s[i] == u'+' || s[i] == u'-') ++i;
  else if (s[n - 1] == u'+' || s[n - 1] == u'-') --n;
  bool digits = false;
  // A comma passes only between digits, so "1,000" is numeric while ",1" and "1," are not.
  while (i < n && (isAsciiDigit(i) || (s[i] == u',' && digits && isAsciiDigit(i + 1)))) {
    if (s[i] != u',') digits = true;
    ++i;
  }
  if (i < n && s[i] == u'.') {
    ++i;
    while (isAsciiDigit(i)) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < n && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
    ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    if (!isAsciiDigit(i)) return false;
    while (isAsciiDigit(i)) ++i;
  }
  // Any character left over, such as the "abc" in "12abc", makes the text non-numeric.
  return i == n;
}

QString Trim(const QString& text) {
  int begin = 0, end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.mid(begin, end - begin);
}

QString LCase(const QString& text) { return text.toLower(); }

}  // namespace ui
