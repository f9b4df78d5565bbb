// How the bytes of a CSV file become text: the encoding, chosen by a byte order mark, a name or
// the file's first bytes, and the file read as bytes in which a separator, a quote and a line
// break are always the ASCII bytes they look like (UTF-16 is turned into UTF-8 on the way).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

namespace import::csv {

class Encoding {
 public:
  enum Kind { Utf8, Windows1252, Latin1, Utf16LE, Utf16BE, Other };

  Encoding() = default;
  // A name as users write it ("UTF-8", "windows-1252", "cp1252", "UTF-16LE", "Shift_JIS", any
  // name Qt knows); an encoding in which a separator byte could stand inside a character
  // (UTF-32, UTF-7) is refused. Invalid when refused or unknown.
  static Encoding named(const QString& name);
  // From the file's first bytes: a byte order mark, else UTF-8 when they are strict UTF-8, else
  // Windows-1252.
  static Encoding sniffed(const QByteArray& head);

  bool isValid() const { return kind_ != Other || !name_.isEmpty(); }
  Kind kind() const { return kind_; }
  QString name() const { return name_; }
  // The byte order mark of this encoding (empty for those without one).
  QByteArray byteOrderMark() const;


 private:
  Encoding(Kind kind, const QString& name) : kind_(kind), name_(name) {}
  Kind kind_ = Other;
  QString name_;
};

// Turns one field's bytes, as CsvInput gives them, into text.
class FieldDecoder {
 public:
  explicit FieldDecoder(const Encoding& encoding);
  // Reuses text's storage. False when some bytes are not valid in the encoding; text then holds
  // what could be read.
  bool decode(const char* data, qsizetype size, bool ascii, QString* text);

 private:
  Encoding::Kind kind_;
  QStringDecoder decoder_;  // UTF-8 (also for UTF-16, given as UTF-8) and the others by name
};

// The file as ASCII-compatible bytes: its own bytes for every encoding but UTF-16, whose text is
// given as UTF-8 (a unit that is no UTF-16 becomes the byte 0xFF, which UTF-8 never holds, so the
// field that holds it is found invalid). A byte order mark of the encoding is passed over.
class CsvInput {
 public:
  // Raises Error naming the file when it cannot be opened.
  CsvInput(const QString& path, const Encoding& encoding);
  // Reads up to room bytes into out; 0 at the end of the file. Raises Error when the file
  // cannot be read on.
  qsizetype read(char* out, qsizetype room);
  // How far the file has been read, from 0 to 1.
  double progress() const;

 private:
  qsizetype readRaw(char* out, qsizetype room);
  qsizetype transcodeUtf16(const char* in, qsizetype size, char* out);

  QString path_;
  QFile file_;
  Encoding::Kind kind_;
  qint64 size_ = 0;
  QByteArray raw_;            // UTF-16: bytes read but not yet given
  char16_t pendingHigh_ = 0;  // UTF-16: a high surrogate waiting for its low one
};

}  // namespace import::csv
