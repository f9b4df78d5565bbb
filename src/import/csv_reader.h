// CSV files as RFC 4180 writes them: a record a line (CR LF, LF or a lone CR), values cut by a
// separator, a value in double quotes holding separators, line breaks and quotes (written "").
// The first record names the columns. An unquoted empty value is a Null, a quoted one ("") an
// empty text, so that what was written from Pelmora comes back the same.
#pragma once

#include "import/csv_encoding.h"
#include "import/source.h"

#include <vector>

namespace import::csv {

// One value of a record: where its bytes stand in the reader's buffer.
struct Field {
  qsizetype start = 0;
  qsizetype size = 0;
  bool quoted = false;
  bool escaped = false;             // holds "" for a quote
  bool ascii = true;                // every byte below 0x80
  const char* problem = nullptr;    // the value cannot be read, and why
};

// The records of the file, one after the other, from bytes CsvInput gives.
class RecordReader {
 public:
  RecordReader(CsvInput* input, char delimiter);
  // The next record's fields, passing over empty lines; false after the last record.
  bool next(std::vector<Field>* fields);
  // The bytes the fields point into, valid until next() is called again.
  const char* data() const { return buffer_.constData(); }
  // The line on which the record next() gave starts (1 for the first line).
  qint64 recordLine() const { return recordLine_; }

 private:
  enum class Parse { Record, NeedMore, End };
  Parse parse(std::vector<Field>* fields);
  void fill();

  CsvInput* input_;
  char delimiter_;
  bool special_[256] = {};  // the bytes that end an unquoted value
  QByteArray buffer_;
  qsizetype pos_ = 0;
  qsizetype end_ = 0;
  bool atEnd_ = false;
  qint64 line_ = 1;
  qint64 recordLine_ = 0;
};

std::unique_ptr<Source> openCsv(const QString& path, const Options& options);

}  // namespace import::csv
