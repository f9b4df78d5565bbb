// The criterion of Recordset::Find: "column op value".
#include "adodb_p.h"

#include <cmath>
#include <limits>

namespace adodb {

namespace {

// Raises BadArgument with the whole criterion in the message, whichever part failed to read; it
// never returns.
[[noreturn]] void badCriterion(const QString& text) {
  raise(errors::BadArgument, QStringLiteral("The criterion \"%1\" cannot be read: write it as "
                                            "column, an operator (=, <>, <, >, <=, >=, like) and a "
                                            "number or a 'quoted' text.")
                                 .arg(text));
}

// Reads a criterion left to right, in the order column(), op(), value(), atEnd(); each skips
// leading blanks and moves i_ past what it took.
class Reader {
 public:
  explicit Reader(const QString& text) : s_(text) {}

  bool atEnd() {
    skipBlanks();
    return i_ >= s_.size();
  }

  QString column() {
    skipBlanks();
    // A bracketed or backquoted name yields its inner text, a doubled closing character read as
    // one, so "[a]]b]" names a]b; a missing close sets failed_.
    if (peek('[')) return enclosed(']', true);
    if (peek('`')) return enclosed('`', true);
    // A bare name runs over letters, digits and '_'; when none is there the name comes back empty
    // and the constructor refuses the criterion.
    const int start = i_;
    while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_'))) ++i_;
    return s_.mid(start, i_ - start);
  }

  // One of = <> < > <= >= like, or empty.
  QString op() {
    skipBlanks();
    // Two-character operators are tried before one-character ones so that "<=" is not read as "<"
    // followed by a stray "=".
    for (const char* symbol : {"<=", ">=", "<>", "=", "<", ">"}) {
      if (s_.mid(i_).startsWith(QLatin1String(symbol))) {
        i_ += int(qstrlen(symbol));
        return QLatin1String(symbol);
      }
    }
    // "like" counts as the operator only when no letter or digit follows it.
    if (s_.mid(i_, 4).compare(QLatin1String("like"), Qt::CaseInsensitive) == 0 &&
        (i_ + 4 >= s_.size() || !s_[i_ + 4].isLetterOrNumber())) {
      i_ += 4;
      return QStringLiteral("like");
    }
    return QString();
  }

  // A quoted text ('...', "..." or #...#), or the text of a number (numeric is then true).
  QString value(bool& numeric, bool& ok) {
    skipBlanks();
    numeric = false;
    ok = true;
    if (peek('\'')) return enclosed('\'', true);
    if (peek('"')) return enclosed('"', true);
    // A #...# value has no doubling: its first closing # ends it.
    if (peek('#')) return enclosed('#', false);
    const int start = i_;
    while (i_ < s_.size() && !s_[i_].isSpace()) ++i_;
    const QString number = s_.mid(start, i_ - start);
    number.toDouble(&numeric);
    ok = numeric;
    return number;
  }

  bool failed() const { return failed_; }

 private:
  void skipBlanks() {
    while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
  }
  bool peek(char c) const { return i_ < s_.size() && s_[i_] == QLatin1Char(c); }

  // The text between s_[i_] and the closing character; doubled, it stands for itself.
  QString enclosed(char close, bool doubling) {
    // Returns what was read even when the close is missing, with failed_ set for the constructor
    // to check.
    QString out;
    for (++i_; i_ < s_.size(); ++i_) {
      if (s_[i_] != QLatin1Char(close)) {
        out += s_[i_];
        continue;
      }
      if (doubling && i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char(close)) {
        out += s_[++i_];
        continue;
      }
      ++i_;
      return out;
    }
    failed_ = true;
    return out;
  }

  const QString& s_;
  int i_ = 0;
  bool failed_ = false;
};

}  // namespace

Criterion::Criterion(const QString& text) {
  Reader reader(text);
  column_ = reader.column();
  const QString op = reader.op();
  bool ok = false;
  text_ = reader.value(numeric_, ok);
  // Example: "Price >= 10" gives column Price, op ">=", text "10" and numeric true; "Name = 'a" is
  // refused for its unclosed quote.
  if (column_.isEmpty() || op.isEmpty() || !ok || reader.failed() || !reader.atEnd())
    badCriterion(text);
  static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq},  {"<>", Op::Ne}, {"<", Op::Lt},
                                                   {">", Op::Gt},  {"<=", Op::Le}, {">=", Op::Ge},
                                                   {"like", Op::Like}};
  for (const auto& [symbol, value] : ops)
    if (op == QLatin1String(symbol)) op_ = value;
  if (numeric_) number_ = text_.toDouble();
  // Under like even a value such as 12 is a pattern, so numeric_ is cleared and the pattern is
  // compiled once here for every later match.
  if (op_ == Op::Like) {
    numeric_ = false;
    const QByteArray pattern = text_.toUtf8();
    like_ = std::make_unique<LikePattern>(pattern.constData(), int(pattern.size()));
  }
}

bool Criterion::holds(int comparison) const {
  switch (op_) {
    case Op::Eq:
      return comparison == 0;
    case Op::Ne:
      return comparison != 0;
    case Op::Lt:
      return comparison < 0;
    case Op::Gt:
      return comparison > 0;
    case Op::Le:
      return comparison <= 0;
    case Op::Ge:
      return comparison >= 0;
    // matches() takes the pattern path whenever like_ is set, so a Like criterion reaches holds
    // only through this false.
    case Op::Like:
      break;
  }
  return false;
}

static int compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Null matches nothing. A number compares with numbers and with texts that read as one; a text
// compares without regard to case, as the Access LIKE does.
bool Criterion::matches(const QVariant& value) const {
  if (!value.isValid() || value.isNull()) return false;
  if (like_) {
    const QByteArray text = value.toString().toUtf8();
    return like_->matches(text.constData(), int(text.size()));
  }
  if (!numeric_) return holds(QString::compare(value.toString(), text_, Qt::CaseInsensitive));
  bool ok = false;
  // A text value is trimmed and read as a number, so " 12 " equals 12; a text that reads as no
  // number matches nothing, even under <>.
  const double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                             : value.toDouble(&ok);
  return ok && holds(compareNumbers(number, number_));
}

namespace {

// The first key at or above a number (rounded up), within the keys' range.
qint64 keyAtOrAbove(double number) {
  // The bounds stop short of qint64's limits (about 9.22e18) so the rounded number converts
  // without overflow; past them the extreme key stands for it.
  if (number <= -9.2e18) return std::numeric_limits<qint64>::min();
  if (number >= 9.2e18) return std::numeric_limits<qint64>::max();
  return qint64(std::ceil(number));
}

qint64 keyAtOrBelow(double number) {
  if (number <= -9.2e18) return std::numeric_limits<qint64>::min();
  if (number >= 9.2e18) return std::numeric_limits<qint64>::max();
  return qint64(std::floor(number));
}

}  // namespace

// Gives the inclusive key range [low, high] the criterion can hold, or false when it does not
// bound keys (a text, NaN, or like); an empty range shows as low > high.
bool Criterion::keyRange(qint64* low, qint64* high) const {
  if (!numeric_ || std::isnan(number_)) return false;
  *low = std::numeric_limits<qint64>::min();
  *high = std::numeric_limits<qint64>::max();
  const qint64 above = keyAtOrAbove(number_), below = keyAtOrBelow(number_);
  switch (op_) {
    case Op::Eq:
      *low = above;
      *high = below;  // above > below when the number is no whole one
      return true;
    case Op::Ge:
      *low = above;
      return true;
    // Example: > 2.5 has below 2, so low becomes 3.
    case Op::Gt:
      // Past the largest key nothing is greater: low > high.
      if (below == std::numeric_limits<qint64>::max()) *high = below - 1;
      *low = below == std::numeric_limits<qint64>::max() ? below : below + 1;
      return true;
    case Op::Le:
      *high = below;
      return true;
    case Op::Lt:
      // Nothing lies below the smallest key: low min + 1 above high min leaves the range empty.
      if (above == std::numeric_limits<qint64>::min()) *low = above + 1;
      *high = above == std::numeric_limits<qint64>::min() ? above : above - 1;
      return true;
    default:
      return false;
  }
}

bool Criterion::matchesKey(qint64 key) const {
  // A numeric criterion compares the key as a double, so = 2.5 never holds for a whole key.
  if (numeric_) return holds(compareNumbers(double(key), number_));
  return matches(QVariant(qlonglong(key)));
}

}  // namespace adodb
