/*
 * Turns the bytes of an Access field, as mdbtools leaves them in the handle's page buffer, into
 * the exact text of a Value. describe maps a column's mdbtools type to a ColumnKind and, for kinds
 * that cannot be read, gives a problem. ValueReader::read checks Null and the field's length, then
 * decodes by type: integers and floats directly, Currency and Decimal through text::Decimal, dates
 * through the text helpers, Text through readText, and Memo through readLongValue first. A value
 * that cannot be decoded gets empty text and a problem instead.
 */
#include "import/access_values.h"

#include "import/source_text.h"

#include <QCoreApplication>
#include <cstring>

namespace import::access {

namespace {
struct AccessValues {
  Q_DECLARE_TR_FUNCTIONS(AccessValues)
};
}  // namespace

namespace {

// Assembles the bytes in file order whatever the host's byte order: 01 00 00 80 gives 0x80000001.
quint32 le32(const uchar* p) {
  return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint64 le64(const uchar* p) { return quint64(le32(p)) | quint64(le32(p + 4)) << 32; }

// memcpy also reads from an address that is not aligned for T.
template <typename T>
T stored(const uchar* p) {
  T value;
  std::memcpy(&value, p, sizeof value);  // the files are little-endian, as is every x86 and ARM
  return value;
}

// do-while so that 0 still gives "0"; 1234 gives "1234" by prepending 4, 3, 2, then 1.
QByteArray digitsOf(unsigned __int128 n) {
  QByteArray digits;
  do {
    digits.prepend(char('0' + int(n % 10)));
    n /= 10;
  } while (n > 0);
  return digits;
}

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, as Access shows a Replication ID: the first three
// groups are stored little-endian.
QString guidText(const uchar* p) {
  auto hex = [](const uchar* bytes, std::initializer_list<int> order) {
    QString out;
    for (int i : order) out += QString::number(bytes[i], 16).rightJustified(2, QLatin1Char('0'));
    return out.toUpper();
  };
  // Groups of 4, 2, 2, 2 and 6 bytes give 32 hex digits; with four dashes and two braces that
  // makes 38 characters, the size describe gives a Replication ID column.
  return QLatin1Char('{') + hex(p, {3, 2, 1, 0}) + QLatin1Char('-') + hex(p, {5, 4}) +
         QLatin1Char('-') + hex(p, {7, 6}) + QLatin1Char('-') + hex(p, {8, 9}) + QLatin1Char('-') +
         hex(p, {10, 11, 12, 13, 14, 15}) + QLatin1Char('}');
}

// Jet 4's text: UTF-16LE, or when it starts FF FE, "compressed": bytes that stand for the
// characters U+0001 to U+00FF, a 00 byte switching to and from UTF-16LE units. False when the
// bytes end inside a unit or hold half a surrogate pair.
bool decodeUtf16(const uchar* p, int size, QString* text) {
  // Each character takes at least one byte, so size units are enough; the end trims to what was
  // written.
  text->resize(size);
  QChar* out = text->data();
  bool valid = true;
  auto put = [&](char16_t unit) {
    // A low surrogate must follow a high one, and a high one must be followed by a low one. A
    // break marks the text invalid, but decoding goes on.
    if (QChar::isLowSurrogate(unit) && !(out > text->constData() && out[-1].isHighSurrogate()))
      valid = false;
    if (out > text->constData() && out[-1].isHighSurrogate() && !QChar::isLowSurrogate(unit))
      valid = false;
    *out++ = QChar(unit);
  };
  // Compressed mode starts on. FF FE 41 42 gives "AB"; FF FE 41 00 42 00 gives "A", switches to
  // UTF-16, then reads 42 00 as U+0042, also "AB".
  if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    bool compressed = true;
    for (int i = 2; i < size;) {
      if (p[i] == 0) {
        compressed = !compressed;
        ++i;
      } else if (compressed) {
        put(p[i++]);
      } else if (i + 1 < size) {
        put(char16_t(p[i] | p[i + 1] << 8));
        i += 2;
      } else {
        valid = false;
        break;
      }
    }
  } else {
    // An odd last byte is skipped by the loop and marks the text invalid.
    for (int i = 0; i + 1 < size; i += 2) put(char16_t(p[i] | p[i + 1] << 8));
    valid = valid && size % 2 == 0;
  }
  if (out > text->constData() && out[-1].isHighSurrogate()) valid = false;
  text->resize(out - text->constData());
  return valid;
}

void setNumber(Value* value, const text::Decimal& decimal, int minDecimals = 0) {
  value->text = decimal.fixed(minDecimals);
}

QString complexProblem(const QString& kind) {
  if (kind == QLatin1String("attachment"))
    return AccessValues::tr("it is an attachment column: its files are no text");
  if (kind == QLatin1String("version history"))
    return AccessValues::tr("it holds the earlier versions of an append-only memo, which Access "
                          "keeps apart from the table");
  if (kind == QLatin1String("multi-value"))
    return AccessValues::tr("it is a multi-value column: Access keeps its values apart from the "
                          "table, and the table holds only a key to them");
  return AccessValues::tr("it is an attachment or multi-value column: the table holds only a key "
                        "to its values");
}

}  // namespace

Column describe(MdbHandle* mdb, MdbColumn* column, const QString& complexKind) {
  Column described;
  described.name = QString::fromUtf8(column->name);
  switch (column->col_type) {
    case MDB_BOOL: described.kind = ColumnKind::YesNo; break;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: described.kind = ColumnKind::Number; break;
    case MDB_MONEY: described.kind = ColumnKind::Currency; break;
    case MDB_DATETIME: described.kind = ColumnKind::DateTime; break;
    // Jet 3 sizes are already in characters; on Jet 4 a column of 100 bytes holds 50.
    case MDB_TEXT:
      described.kind = ColumnKind::Text;
      // Jet 4 counts a Text column's size in bytes of UTF-16.
      described.size = IS_JET3(mdb) ? column->col_size : column->col_size / 2;
      break;
    case MDB_REPID:
      described.kind = ColumnKind::Text;
      described.size = 38;
      break;
    case MDB_MEMO: described.kind = ColumnKind::LongText; break;
    case MDB_OLE:
      described.kind = ColumnKind::Other;
      described.problem = AccessValues::tr("it is an OLE Object column: pictures and files are no text");
      break;
    case MDB_BINARY:
      described.kind = ColumnKind::Other;
      described.problem = AccessValues::tr("it is a Binary column: its bytes are no text");
      break;
    case MDB_COMPLEX:
      described.kind = ColumnKind::Other;
      described.problem = complexProblem(complexKind);
      break;
    case kDateTimeExtended:
      described.kind = ColumnKind::DateTime;
      described.problem = AccessValues::tr("it is a Date/Time Extended column (Access 2019), which "
                                         "the Access reader (mdbtools) cannot read");
      break;
    default:
      described.kind = ColumnKind::Other;
      described.problem =
          AccessValues::tr("its type (number %1) is unknown to the Access reader (mdbtools)")
              .arg(column->col_type);
  }
  // Checked last, and only when no problem is set, so a column of an unreadable type keeps its
  // more specific reason.
  if (mdb_col_get_prop(column, "Expression") && described.problem.isEmpty())
    described.problem = AccessValues::tr("it is a calculated column: Access works its values out, "
                                       "and the file keeps them in a form that cannot be read");
  return described;
}

// The file's code page as windows-N; a name the encodings do not know falls back to windows-1252.
ValueReader::ValueReader(MdbHandle* mdb)
    : mdb_(mdb),
      jet3_(IS_JET3(mdb)),
      codePage_(csv::Encoding::named(QStringLiteral("windows-%1").arg(mdb->f->code_page)).isValid()
                    ? csv::Encoding::named(QStringLiteral("windows-%1").arg(mdb->f->code_page))
                    : csv::Encoding::named(QStringLiteral("windows-1252"))) {}

void ValueReader::readText(const uchar* bytes, int size, Value* value) {
  bool ascii = true;
  // The loop stops at the first byte of 0x80 or more; ascii tells decode whether there was none.
  for (int i = 0; i < size && ascii; ++i) ascii = bytes[i] < 0x80;
  const bool valid = jet3_ ? codePage_.decode(reinterpret_cast<const char*>(bytes), size, ascii, &value->text)
                           : decodeUtf16(bytes, size, &value->text);
  // A text that fails to decode is emptied, not kept in part.
  if (!valid) {
    value->text.resize(0);
    value->problem = AccessValues::tr("its stored text is damaged");
  }
}

// A Memo's (or OLE Object's) bytes: kept in the row when short, else on one long-value page or
// on a chain of them.
bool ValueReader::readLongValue(const uchar* field, int size, QByteArray* bytes, QString* problem) {
  bytes->resize(0);
  if (size < MDB_MEMO_OVERHEAD) {
    *problem = AccessValues::tr("its reference to the memo's text is damaged");
    return false;
  }
  // The low 30 bits are the length. Bit 31 marks bytes kept in the row, bit 30 a single page, and
  // neither a chain. Page and row are read at offset 4.
  const quint32 header = le32(field);
  const qsizetype length = qsizetype(header & 0x3FFFFFFF);
  qint32 pageRow = qint32(le32(field + 4));
  void* page = nullptr;
  int start = 0;
  size_t rowSize = 0;
  // mdbtools reads a page past the file's end as zeros, whose row 0 is the whole page: a page
  // of long values is a data page.
  auto find = [&] {
    // The first-byte test rejects the all-zero page mdbtools gives past the file's end.
    return mdb_find_pg_row(mdb_, pageRow, &page, &start, &rowSize) == 0 &&
           static_cast<const uchar*>(page)[0] == MDB_PAGE_DATA;
  };
  if (header & 0x80000000) {  // in the row
    bytes->append(reinterpret_cast<const char*>(field) + MDB_MEMO_OVERHEAD,
                  qMin<qsizetype>(size - MDB_MEMO_OVERHEAD, length));
  } else if (header & 0x40000000) {  // on one page
    if (find())
      bytes->append(static_cast<const char*>(page) + start, qMin<qsizetype>(qsizetype(rowSize), length));
  } else {  // a chain of pages, each row starting with the next one's page and row
    // pages <= length caps the walk at length + 1 pages, so a chain pointing back into itself
    // still ends; a next pageRow of 0 ends it normally.
    for (qsizetype pages = 0; pageRow != 0 && bytes->size() < length && pages <= length; ++pages) {
      if (!find() || rowSize < 4) break;
      const uchar* row = static_cast<const uchar*>(page) + start;
      pageRow = qint32(le32(row));
      // Each chained row's first 4 bytes name the next page and row. The rest is memo bytes, cut
      // so the total does not pass length.
      bytes->append(reinterpret_cast<const char*>(row) + 4,
                    qMin<qsizetype>(qsizetype(rowSize) - 4, length - bytes->size()));
    }
  }
  // Only the exact length succeeds. A missing page or broken chain leaves a short read, reported
  // as, say, 2048 of 5000 bytes.
  if (bytes->size() == length) return true;
  *problem = AccessValues::tr("the memo is damaged: %1 of its %2 bytes can be read")
                 .arg(bytes->size())
                 .arg(length);
  return false;
}

void ValueReader::read(MdbColumn* column, const MdbField& field, Value* value) {
  // Every part of value is reset, so a caller can reuse one Value across columns and rows.
  value->null = false;
  value->text.resize(0);
  if (!value->problem.isEmpty()) value->problem.clear();
  // Before the Null test: a Yes/No value is never Null here; is_null gives 0 and its absence 1.
  if (column->col_type == MDB_BOOL) {  // kept in the null mask: set is Yes
    value->text = field.is_null ? QStringLiteral("0") : QStringLiteral("1");
    return;
  }
  if (field.is_null) {
    value->null = true;
    return;
  }
  const uchar* p = static_cast<const uchar*>(mdb_->pg_buf) + field.start;
  const int size = field.siz;
  // A field shorter than its type needs gets a problem and no text, instead of a read past its
  // end.
  auto needs = [&](int bytes) {
    if (size >= bytes) return true;
    value->problem = AccessValues::tr("its stored value is damaged");
    return false;
  };
  switch (column->col_type) {
    case MDB_BYTE:
      if (needs(1)) value->text = QString::number(p[0]);
      break;
    case MDB_INT:
      if (needs(2)) value->text = QString::number(stored<qint16>(p));
      break;
    case MDB_LONGINT:
      if (needs(4)) value->text = QString::number(stored<qint32>(p));
      break;
    // Widened to double, then cut to 7 significant digits; a Double keeps 15.
    case MDB_FLOAT:  // a Single shows 7 significant digits
      if (needs(4)) setNumber(value, text::Decimal::fromDouble(double(stored<float>(p)), 7));
      break;
    case MDB_DOUBLE:
      if (needs(8)) setNumber(value, text::Decimal::fromDouble(stored<double>(p), 15));
      break;
    case MDB_MONEY: {  // ten-thousandths, shown with at least two decimals
      if (!needs(8)) break;
      // Negated as __int128 so the smallest qint64 has a magnitude too. -12345 gives the digits
      // 12345 with scale 4, standing for -1.2345.
      const qint64 units = qint64(le64(p));
      const unsigned __int128 magnitude =
          units < 0 ? (unsigned __int128)(-(__int128)units) : (unsigned __int128)units;
      setNumber(value, text::Decimal::fromScaled(units < 0, digitsOf(magnitude), 4), 2);
      break;
    }
    case MDB_NUMERIC: {  // a sign byte, then four 32-bit words, the most significant first
      if (!needs(17)) break;
      unsigned __int128 magnitude = 0;
      // Four words shifted in, most significant first, make a 128-bit magnitude. The sign is bit 7
      // of the first byte and the scale is the column's.
      for (int word = 0; word < 4; ++word) magnitude = magnitude << 32 | le32(p + 1 + 4 * word);
      setNumber(value, text::Decimal::fromScaled(p[0] & 0x80, digitsOf(magnitude), column->col_scale));
      break;
    }
    case MDB_DATETIME: {
      if (!needs(8)) break;
      text::DayTime at;
      // An empty date means the days fall outside years 1 to 9999. A value on 30 December 1899,
      // Access's day zero, is flagged to dateTimeText.
      const QString date = text::fromAccessDays(stored<double>(p), &at) ? text::isoDate(at.day) : QString();
      if (date.isEmpty())
        value->problem = AccessValues::tr("its date lies outside the years 1 to 9999");
      else
        value->text = text::dateTimeText(date, at.milliseconds,
                                         at.day == text::daysFromCivil(1899, 12, 30), false, false);
      break;
    }
    case MDB_TEXT: readText(p, size, value); break;
    case MDB_MEMO:
      // longValue_ is a member buffer reused for every Memo; its bytes go to readText only once
      // whole.
      if (readLongValue(p, size, &longValue_, &value->problem))
        readText(reinterpret_cast<const uchar*>(longValue_.constData()), int(longValue_.size()), value);
      break;
    case MDB_REPID:
      if (needs(16)) value->text = guidText(p);
      break;
    // Any other type, OLE and Binary among them, gets a problem and no text.
    default: value->problem = AccessValues::tr("its type cannot be read"); break;
  }
}

}  // namespace import::access
