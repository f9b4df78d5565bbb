#include "import/csv_encoding.h"

#include "import/source.h"

#include <QCoreApplication>
#include <QDir>

#include <cstring>

namespace import::csv {

namespace {
struct CsvReader {
  Q_DECLARE_TR_FUNCTIONS(CsvReader)
};
}  // namespace

namespace {

// Windows-1252's bytes 0x80 to 0x9F; the five it leaves undefined are read as the C1 controls of
// the same number, as Windows itself reads them, so that no byte is lost.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString folded(const QString& name) {
  QString out;
  for (QChar c : name)
    if (c.isLetterOrNumber()) out += c.toLower();
  return out;
}

// True when the encoding reads the bytes a CSV file is cut by (and the rest of ASCII) as ASCII.
bool isAsciiCompatible(const QString& name) {
  QByteArray ascii;
  for (int b = 1; b < 0x80; ++b) ascii += char(b);
  QStringDecoder decoder(name.toLatin1().constData(), QStringDecoder::Flag::Stateless);
  return decoder.isValid() && QString(decoder(ascii)) == QLatin1String(ascii) && !decoder.hasError();
}

}  // namespace

Encoding Encoding::named(const QString& name) {
  const QString key = folded(name);
  if (key == QLatin1String("utf8")) return Encoding(Utf8, QStringLiteral("UTF-8"));
  if (key == QLatin1String("windows1252") || key == QLatin1String("cp1252"))
    return Encoding(Windows1252, QStringLiteral("Windows-1252"));
  if (key == QLatin1String("latin1") || key == QLatin1String("iso88591"))
    return Encoding(Latin1, QStringLiteral("ISO-8859-1"));
  if (key == QLatin1String("utf16le") || key == QLatin1String("utf16"))
    return Encoding(Utf16LE, QStringLiteral("UTF-16LE"));
  if (key == QLatin1String("utf16be")) return Encoding(Utf16BE, QStringLiteral("UTF-16BE"));
  if (key.isEmpty() || !isAsciiCompatible(name)) return Encoding();
  QStringDecoder decoder(name.toLatin1().constData());
  return Encoding(Other, decoder.name());
}

Encoding Encoding::sniffed(const QByteArray& head) {
  if (head.startsWith("\xEF\xBB\xBF")) return named(QStringLiteral("UTF-8"));
  if (head.startsWith("\xFF\xFE")) return named(QStringLiteral("UTF-16LE"));
  if (head.startsWith("\xFE\xFF")) return named(QStringLiteral("UTF-16BE"));
  // Not Stateless: a character cut at the end of the sample is no error.
  QStringDecoder utf8(QStringDecoder::Utf8);
  (void)QString(utf8(head));
  return named(utf8.hasError() ? QStringLiteral("Windows-1252") : QStringLiteral("UTF-8"));
}

QByteArray Encoding::byteOrderMark() const {
  switch (kind_) {
    case Utf8: return QByteArray("\xEF\xBB\xBF");
    case Utf16LE: return QByteArray("\xFF\xFE");
    case Utf16BE: return QByteArray("\xFE\xFF");
    default: return QByteArray();
  }
}

FieldDecoder::FieldDecoder(const Encoding& encoding) : kind_(encoding.kind()) {
  // Every field is decoded on its own: a byte order mark starting one is text of the field.
  const auto flags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
  if (kind_ == Encoding::Other)
    decoder_ = QStringDecoder(encoding.name().toLatin1().constData(), flags);
  else
    decoder_ = QStringDecoder(QStringDecoder::Utf8, flags);
}

bool FieldDecoder::decode(const char* data, qsizetype size, bool ascii, QString* text) {
  if (ascii || kind_ == Encoding::Latin1) {
    *text = QLatin1String(data, size);
    return true;
  }
  if (kind_ == Encoding::Windows1252) {
    text->resize(size);
    QChar* out = text->data();
    for (qsizetype i = 0; i < size; ++i) {
      const uchar b = uchar(data[i]);
      out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
    }
    return true;
  }
  decoder_.resetState();
  text->resize(decoder_.requiredSpace(size));
  QChar* end = decoder_.appendToBuffer(text->data(), QByteArrayView(data, size));
  text->resize(end - text->constData());
  return !decoder_.hasError();
}

CsvInput::CsvInput(const QString& path, const Encoding& encoding)
    : path_(path), file_(path), kind_(encoding.kind()) {
  if (!file_.open(QIODevice::ReadOnly))
    throw Error(CsvReader::tr("\"%1\" cannot be opened: %2.")
                    .arg(QDir::toNativeSeparators(path), file_.errorString()));
  size_ = file_.size();
  const QByteArray mark = encoding.byteOrderMark();
  if (!mark.isEmpty() && file_.peek(mark.size()) != mark) return;
  file_.seek(mark.size());
}

qsizetype CsvInput::readRaw(char* out, qsizetype room) {
  const qint64 n = file_.read(out, room);
  if (n < 0)
    throw Error(CsvReader::tr("\"%1\" cannot be read on: %2.")
                    .arg(QDir::toNativeSeparators(path_), file_.errorString()));
  return qsizetype(n);
}

qsizetype CsvInput::read(char* out, qsizetype room) {
  if (kind_ != Encoding::Utf16LE && kind_ != Encoding::Utf16BE) return readRaw(out, room);
  // A unit of UTF-16 becomes at most 3 bytes of UTF-8 (a pair of them 4), plus one for a lone
  // surrogate waiting from before: read half the room. Read on until something can be given,
  // since a read may end inside a character.
  Q_ASSERT(room >= 8);
  qsizetype written = 0;
  while (written == 0) {
    const qsizetype kept = raw_.size();
    raw_.resize(kept + room / 2);
    const qsizetype got = readRaw(raw_.data() + kept, raw_.size() - kept);
    raw_.resize(kept + got);
    const qsizetype whole = raw_.size() & ~qsizetype(1);
    written = transcodeUtf16(raw_.constData(), whole, out);
    raw_.remove(0, whole);
    if (got == 0) {
      if (pendingHigh_ || !raw_.isEmpty()) out[written++] = char(0xFF);  // cut in a character
      pendingHigh_ = 0;
      raw_.clear();
      break;
    }
  }
  return written;
}

qsizetype CsvInput::transcodeUtf16(const char* in, qsizetype size, char* out) {
  char* o = out;
  const bool little = kind_ == Encoding::Utf16LE;
  for (qsizetype i = 0; i < size; i += 2) {
    const uchar a = uchar(in[i]), b = uchar(in[i + 1]);
    const char16_t unit = little ? char16_t(a | b << 8) : char16_t(b | a << 8);
    char32_t code = unit;
    if (pendingHigh_) {
      const char16_t high = pendingHigh_;
      pendingHigh_ = 0;
      if (QChar::isLowSurrogate(unit)) {
        code = QChar::surrogateToUcs4(high, unit);
        *o++ = char(0xF0 | code >> 18);
        *o++ = char(0x80 | (code >> 12 & 0x3F));
        *o++ = char(0x80 | (code >> 6 & 0x3F));
        *o++ = char(0x80 | (code & 0x3F));
        continue;
      }
      *o++ = char(0xFF);  // a high surrogate without its low one
    }
    if (QChar::isHighSurrogate(unit)) {
      pendingHigh_ = unit;
    } else if (QChar::isLowSurrogate(unit)) {
      *o++ = char(0xFF);
    } else if (code < 0x80) {
      *o++ = char(code);
    } else if (code < 0x800) {
      *o++ = char(0xC0 | code >> 6);
      *o++ = char(0x80 | (code & 0x3F));
    } else {
      *o++ = char(0xE0 | code >> 12);
      *o++ = char(0x80 | (code >> 6 & 0x3F));
      *o++ = char(0x80 | (code & 0x3F));
    }
  }
  return o - out;
}

double CsvInput::progress() const { return size_ > 0 ? double(file_.pos()) / double(size_) : 1.0; }

}  // namespace import::csv
