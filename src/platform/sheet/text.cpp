// Texts as cells store and show them, and cell references.
#include "platform/sheet/sheet.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cctype>

namespace sheet::detail {

namespace {

// The file format reads "_xHHHH_" as the character HHHH (the writer uses it for control
// characters), so a text holding such a sequence literally must escape its underscore.
bool looksLikeEscape(const QString& text, qsizetype at) {
  if (at + 6 >= text.size() || text[at] != u'_' || text[at + 6] != u'_') return false;
  if (text[at + 1] != u'x' && text[at + 1] != u'X') return false;
  for (qsizetype i = at + 2; i < at + 6; ++i)
    if (text[i].unicode() > 0x7f || !std::isxdigit(text[i].unicode())) return false;
  return true;
}

bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

// In widths of a digit of the default font: an estimate, a little generous rather than short.
const std::array<double, 128> kAsciiWidths = [] {
  std::array<double, 128> widths;
  widths.fill(1.0);
  for (char upper = 'A'; upper <= 'Z'; ++upper) widths[upper] = 1.15;
  const auto set = [&](const char* chars, double width) {
    for (; *chars; ++chars) widths[static_cast<unsigned char>(*chars)] = width;
  };
  set("mwMW@%", 1.5);
  set("ijlI.,:;'|!", 0.5);
  set("frt()[]{}/\\- \"", 0.7);
  return widths;
}();

double charWidth(char32_t c) {
  if (c < 0x80) return kAsciiWidths[c];
  if (isWide(c)) return 2.0;
  return QChar::isUpper(c) ? 1.15 : 1.0;
}

// The bytes a scan only has to add the width of: ASCII characters but those that end a line,
// are left out of its width, or may need escaping.
const std::array<bool, 256> kOrdinary = [] {
  std::array<bool, 256> ordinary{};
  for (int c = 0; c < 0x80; ++c) ordinary[c] = true;
  for (unsigned char special : {'\0', '\n', '\r', '_'}) ordinary[special] = false;
  return ordinary;
}();

// The widest line of a text, fed one character at a time.
class LineWidths {
 public:
  void add(char32_t c) {
    if (c == u'\n') {
      widest_ = std::max(widest_, line_);
      line_ = 0;
    } else if (c != u'\r') {
      line_ += charWidth(c);
    }
  }
  void addWidth(double width) { line_ += width; }
  double widest() const { return std::max(widest_, line_); }

 private:
  double widest_ = 0;
  double line_ = 0;
};

// Nothing in it needs escaping.
bool isPlain(const QString& text) {
  const QChar* chars = text.constData();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (chars[i].isNull()) return false;
    if (chars[i] == u'_' && i + 1 < text.size() && (chars[i + 1] == u'x' || chars[i + 1] == u'X'))
      return false;
  }
  return true;
}

// The character of the multi-byte UTF-8 sequence at p, or -1 when the bytes there are no UTF-8
// (overlong forms, surrogates and values past U+10FFFF included); *length is its bytes.
int32_t decodeMultiByte(const unsigned char* p, const unsigned char* end, int* length) {
  const unsigned char lead = *p;
  int bytes;
  char32_t c, least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    bytes = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    bytes = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    bytes = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return -1;
  }
  if (end - p < bytes) return -1;
  for (int i = 1; i < bytes; ++i) {
    if ((p[i] & 0xC0) != 0x80) return -1;
    c = c << 6 | (p[i] & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  *length = bytes;
  return int32_t(c);
}

}  // namespace

QString cellText(const QString& text, bool* cut) {
  *cut = false;
  if (text.size() <= MaxCellText && isPlain(text)) return text;
  QString stored;
  stored.reserve(std::min<qsizetype>(text.size(), MaxCellText) + 16);
  for (qsizetype i = 0; i < text.size();) {
    qsizetype step = 1;
    QStringView piece(text.constData() + i, 1);
    if (text[i] == QChar(0)) {
      piece = u"_x0000_";
    } else if (looksLikeEscape(text, i)) {
      piece = u"_x005F_";
    } else if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      step = 2;  // a pair is never split
      piece = QStringView(text.constData() + i, 2);
    }
    if (stored.size() + piece.size() > MaxCellText) {
      *cut = true;
      break;
    }
    stored += piece;
    i += step;
  }
  return stored;
}

bool scanUtf8(QByteArrayView text, Utf8Scan* scan) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  LineWidths widths;
  // UTF-16 code units, what a cell's limit counts: a byte each, less the bytes that continue a
  // character, plus one for each character past U+FFFF.
  qsizetype units = text.size();
  bool plain = true;
  while (p < end) {
    if (kOrdinary[*p]) {  // the common case, kept short
      widths.addWidth(kAsciiWidths[*p++]);
      continue;
    }
    const unsigned char byte = *p;
    if (byte < 0x80) {
      ++p;
      if (byte == 0 || (byte == '_' && p < end && (*p == 'x' || *p == 'X'))) plain = false;
      widths.add(byte);
      continue;
    }
    int length = 0;
    const int32_t c = decodeMultiByte(p, end, &length);
    if (c < 0) return false;
    units -= length - (c >= 0x10000 ? 2 : 1);
    widths.add(char32_t(c));
    p += length;
  }
  scan->plain = plain && units <= MaxCellText;
  scan->width = widths.widest();
  return true;
}

QString textOfUtf8(QByteArrayView text) {
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
  return decoder.decode(text);
}

double boldWidth(double width, bool bold) { return bold ? width * 1.1 : width; }

double displayWidth(const QString& text, bool bold) {
  LineWidths widths;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    widths.add(c);
  }
  return boldWidth(widths.widest(), bold);
}

bool parseCellReference(const QString& reference, int* row, int* column) {
  static const QRegularExpression pattern(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
  const QRegularExpressionMatch match = pattern.match(reference.trimmed());
  if (!match.hasMatch()) return false;
  int c = 0;
  for (const QChar letter : match.capturedView(1)) c = c * 26 + (letter.toUpper().unicode() - 'A' + 1);
  const int r = match.capturedView(2).toInt();
  if (r < 1 || r > MaxRows || c > MaxColumns) return false;
  *row = r;
  *column = c;
  return true;
}

QString cellReference(int row, int column) {
  QString letters;
  for (int c = column; c > 0; c = (c - 1) / 26)
    letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row);
}

QString sheetNameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("A sheet name can't be empty.");
  if (name.size() > 31)
    return QStringLiteral("The sheet name \"%1\" is longer than 31 characters.").arg(name);
  static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
  if (name.contains(forbidden))
    return QStringLiteral("The sheet name \"%1\" holds one of : \\ / ? * [ ].").arg(name);
  if (name.startsWith(u'\'') || name.endsWith(u'\''))
    return QStringLiteral("The sheet name \"%1\" starts or ends with an apostrophe.").arg(name);
  if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("\"History\" is reserved and can't name a sheet.");
  return QString();
}

}  // namespace sheet::detail
