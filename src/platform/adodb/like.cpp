// LIKE with the Access meaning, matched on the engine's UTF-8 bytes. A search runs it on every
// cell of every row, so the pattern is compiled once per statement, ASCII takes a table look-up
// and only other characters are decoded and folded; nothing is allocated per call.
#include "adodb_p.h"

#include <QChar>

#include <cctype>

#include <unordered_map>
#include <vector>

namespace adodb {

namespace {

struct AsciiFold {
  unsigned char lower[128];
  AsciiFold() {
    for (int c = 0; c < 128; ++c) lower[c] = (c >= 'A' && c <= 'Z') ? c + 32 : c;
  }
};
const AsciiFold kAscii;

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at p (which must be < end) and moves p past it. A malformed byte
// reads as U+FFFD and is skipped alone.
inline char32_t decode(const unsigned char*& p, const unsigned char* end) {
  const unsigned lead = *p++;
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  if (lead >= 0xF8 || lead < 0xC0) return kReplacement;
  if (lead >= 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else if (lead >= 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else {
    extra = 1;
    cp = lead & 0x1F;
  }
  for (; extra > 0; --extra) {
    if (p == end || (*p & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (*p++ & 0x3F);
  }
  return cp;
}

inline char32_t fold(char32_t c) { return c < 0x80 ? kAscii.lower[c] : QChar::toCaseFolded(c); }

// The next character of the text, as written and folded.
inline void next(const unsigned char*& p, const unsigned char* end, char32_t& c, char32_t& f) {
  if (*p < 0x80) {
    c = *p++;
    f = kAscii.lower[c];
  } else {
    c = decode(p, end);
    f = QChar::toCaseFolded(c);
  }
}

}  // namespace

LikePattern::LikePattern(const char* utf8, int bytes, char32_t escape) : escape_(escape) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  compile(p, p + bytes);
  size_t i = 0;
  for (; i < items_.size() && items_[i].op == Op::Literal && items_[i].cp < 0x80; ++i)
    asciiPrefix_ += char(items_[i].cp);
  prefixThenAny_ = i + 1 == items_.size() && items_[i].op == Op::Any;
}

void LikePattern::compile(const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    char32_t c = decode(p, end);
    if (escape_ && c == escape_ && p < end) {
      c = decode(p, end);
    } else if (c == U'%') {
      if (items_.empty() || items_.back().op != Op::Any) items_.push_back({Op::Any, false, 0, 0, 0});
      continue;
    } else if (c == U'_') {
      items_.push_back({Op::One, false, 0, 0, 0});
      continue;
    } else if (c == U'[' && compileSet(p, end)) {
      continue;
    }
    items_.push_back({Op::Literal, false, fold(c), 0, 0});
  }
}

// Reads "abc]", "a-z]" or "!abc]" after a '['. Returns false, reading nothing, when no ']'
// closes it: the '[' then stands for itself.
bool LikePattern::compileSet(const unsigned char*& p, const unsigned char* end) {
  const unsigned char* at = p;
  const bool negated = at < end && *at == '!';
  if (negated) ++at;
  const auto first = uint32_t(ranges_.size());
  while (at < end && *at != ']') {
    const char32_t low = decode(at, end);
    char32_t high = low;
    if (at + 1 < end && *at == '-' && at[1] != ']') {
      ++at;
      high = decode(at, end);
    }
    ranges_.push_back({low, high, fold(low), fold(high)});
  }
  if (at == end) {
    ranges_.resize(first);
    return false;
  }
  p = at + 1;
  const auto last = uint32_t(ranges_.size());
  if (first == last) {
    // "[]" matches the empty text, "[!]" any one character.
    if (negated) items_.push_back({Op::One, false, 0, 0, 0});
    return true;
  }
  items_.push_back({Op::Set, negated, 0, first, last});
  return true;
}

bool LikePattern::matchesItem(const Item& item, char32_t c, char32_t folded) const {
  switch (item.op) {
    case Op::Literal:
      return item.cp == folded;
    case Op::One:
      return true;
    case Op::Set:
      for (uint32_t i = item.first; i < item.last; ++i) {
        const Range& r = ranges_[i];
        if ((c >= r.low && c <= r.high) || (folded >= r.foldedLow && folded <= r.foldedHigh))
          return !item.negated;
      }
      return item.negated;
    case Op::Any:
      break;
  }
  return false;
}

// Walks text and pattern together; on a mismatch it goes back to the last '%' and lets it take
// one more character. One saved place is enough because every other item takes one character.
bool LikePattern::matches(const char* utf8, int bytes) const {
  const auto* t = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* const end = t + bytes;
  // The leading ASCII literals on the text's ASCII bytes; a byte beyond ASCII may be a character
  // that folds to an ASCII letter (K, the Kelvin sign), which the walk below decodes.
  if (!asciiPrefix_.empty()) {
    size_t i = 0;
    const size_t k = asciiPrefix_.size();
    for (; i < k && t + i < end && t[i] < 0x80; ++i)
      if (kAscii.lower[t[i]] != static_cast<unsigned char>(asciiPrefix_[i])) return false;
    if (i == k && prefixThenAny_) return true;
    if (i < k && t + i == end) return false;  // the text ended before the literals did
  }
  const size_t n = items_.size();
  size_t pi = 0;
  size_t starItem = SIZE_MAX;
  const unsigned char* starText = nullptr;
  for (;;) {
    if (pi < n && items_[pi].op == Op::Any) {
      starItem = ++pi;
      starText = t;
      continue;
    }
    if (t == end) return pi == n;
    if (pi < n) {
      const unsigned char* after = t;
      char32_t c, f;
      next(after, end, c, f);
      if (matchesItem(items_[pi], c, f)) {
        t = after;
        ++pi;
        continue;
      }
    }
    if (starItem == SIZE_MAX) return false;
    char32_t c, f;
    next(starText, end, c, f);
    t = starText;
    pi = starItem;
  }
}

namespace {

// Every character whose simple case folding gives f, f itself first: the characters a folded one
// stands for. Read from the whole of Unicode once.
const std::vector<char32_t>& foldsTo(char32_t f) {
  static const std::unordered_map<char32_t, std::vector<char32_t>> variants = [] {
    std::unordered_map<char32_t, std::vector<char32_t>> all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
      const char32_t folded = fold(c);
      if (folded == c) continue;
      std::vector<char32_t>& list = all[folded];
      if (list.empty()) list.push_back(folded);
      list.push_back(c);
    }
    return all;
  }();
  static thread_local std::vector<char32_t> alone(1);
  const auto found = variants.find(f);
  if (found != variants.end()) return found->second;
  alone[0] = f;
  return alone;
}

// A character written so that no regular expression reads it as an operator.
QString regexCharacter(char32_t c) {
  if (c < 0x80 && std::isalnum(int(c))) return QString(QChar(char16_t(c)));
  if (c <= 0xFFFF) return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
  return QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
}

// Set ranges larger than this are given by their ends only, not character by character.
constexpr char32_t kEnumeratedRange = 4096;

}  // namespace

QString LikePattern::regex() const { return regexOf(items_.size()); }

QString LikePattern::regexOf(size_t count) const {
  QString out = QStringLiteral("^");
  for (size_t i = 0; i < count; ++i) {
    const Item& item = items_[i];
    switch (item.op) {
      case Op::Any:
        out += QLatin1String(".*");
        break;
      case Op::One:
        out += QLatin1Char('.');
        break;
      case Op::Literal: {
        const std::vector<char32_t>& all = foldsTo(item.cp);
        if (all.size() == 1) {
          out += regexCharacter(all[0]);
          break;
        }
        out += QLatin1Char('[');
        for (char32_t c : all) out += regexCharacter(c);
        out += QLatin1Char(']');
        break;
      }
      case Op::Set:
        out += regexSet(item);
        break;
    }
  }
  return out + QLatin1Char('$');
}

// A character matches a range as written or by its folding; a class holds both.
QString LikePattern::regexSet(const Item& item) const {
  QString members;
  auto range = [&](char32_t low, char32_t high) {
    if (low > high) return;  // matches nothing, as in matchesItem
    members += regexCharacter(low);
    if (high > low) members += QLatin1Char('-') + regexCharacter(high);
  };
  for (uint32_t i = item.first; i < item.last; ++i) {
    const Range& r = ranges_[i];
    range(r.low, r.high);
    range(r.foldedLow, r.foldedHigh);
    if (r.foldedLow > r.foldedHigh || r.foldedHigh - r.foldedLow >= kEnumeratedRange) continue;
    for (char32_t f = r.foldedLow; f <= r.foldedHigh; ++f)
      for (char32_t c : foldsTo(f)) members += regexCharacter(c);
  }
  if (members.isEmpty()) return item.negated ? QStringLiteral(".") : QStringLiteral("(?!)");
  return (item.negated ? QLatin1String("[^") : QLatin1String("[")) + members + QLatin1Char(']');
}

int LikePattern::prefixLength() const {
  if (items_.empty() || items_.back().op != Op::Any) return -1;
  for (size_t i = 0; i + 1 < items_.size(); ++i)
    if (items_[i].op == Op::Any) return -1;
  return int(items_.size()) - 1;
}

QString LikePattern::prefixRegex() const { return prefixLength() < 0 ? QString() : regexOf(items_.size() - 1); }

// ILIKE under the "C" collation folds ASCII letters alone: a literal matches the same characters
// there when everything that folds to it is its two ASCII cases (k and s have a third: the Kelvin
// sign and the long s), or it alone.
QString LikePattern::asciiInsensitiveLike() const {
  QString out;
  for (const Item& item : items_) {
    switch (item.op) {
      case Op::Any:
        out += QLatin1Char('%');
        break;
      case Op::One:
        out += QLatin1Char('_');
        break;
      case Op::Set:
        return QString();
      case Op::Literal: {
        const bool letter = item.cp >= U'a' && item.cp <= U'z';
        if (foldsTo(item.cp).size() != (letter ? 2u : 1u) || (item.cp >= U'A' && item.cp <= U'Z')) return QString();
        if (item.cp == U'%' || item.cp == U'_' || item.cp == U'\\') out += QLatin1Char('\\');
        out += QString::fromUcs4(&item.cp, 1);
        break;
      }
    }
  }
  return out;
}

bool LikePattern::oneCharacter(const char* utf8, int bytes, char32_t& c) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* end = p + bytes;
  if (p == end) return false;
  c = decode(p, end);
  return c != 0 && p == end;
}

}  // namespace adodb
