/*
 * Reads a CSV file as a Source holding one Table. CsvSource reads the file's start to settle the
 * encoding (given or sniffed), whether an Excel "sep=" line opens it, and the separator; table()
 * then builds a CsvTable that pulls bytes from CsvInput into a RecordReader. RecordReader cuts its
 * buffer into Fields that only point at bytes, and CsvTable turns each Field into a Value at once,
 * unescaping doubled quotes before decoding. The first record names the columns and each later one
 * is a row.
 */
#include "import/csv_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <cstring>

namespace import::csv {

namespace {
struct CsvReader {
  Q_DECLARE_TR_FUNCTIONS(CsvReader)
};
}  // namespace

namespace {

constexpr qsizetype kChunk = 1 << 20;
// A record longer than this is taken for a quote never closed rather than held in memory.
constexpr qsizetype kLongestRecord = qsizetype(256) << 20;
constexpr qsizetype kSniffed = 64 << 10;

const char kNeverClosed[] = "its opening quote is never closed";
const char kAfterQuote[] = "text follows its closing quote";

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

RecordReader::RecordReader(CsvInput* input, char delimiter)
    : input_(input), delimiter_(delimiter), buffer_(kChunk, Qt::Uninitialized) {
  // Only the separator, LF and CR end an unquoted value; a quote inside an unquoted value is an
  // ordinary byte.
  special_[uchar(delimiter)] = special_[uchar('\n')] = special_[uchar('\r')] = true;
}

// A record cut by the buffer's end is parsed again from its first byte after fill(), so Fields
// never span two fills; End comes only once fill() has seen the file's end.
bool RecordReader::next(std::vector<Field>* fields) {
  for (;;) {
    switch (parse(fields)) {
      case Parse::Record: return true;
      case Parse::End: return false;
      case Parse::NeedMore: fill(); break;
    }
  }
}

void RecordReader::fill() {
  // The bytes from pos_ to end_ belong to an unfinished record and move to the front, so every
  // offset into the buffer changes and older Fields must not be used.
  const qsizetype kept = end_ - pos_;
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.constData() + pos_, size_t(kept));
    pos_ = 0;
    end_ = kept;
  }
  // Grows when less than half a chunk is free: a 1 MB buffer holding 700 KB of an unfinished
  // record has 324 KB free and doubles to 2 MB. Doubling from 1 MB reaches 256 MB, and a record
  // still unfinished then is refused.
  if (buffer_.size() - end_ < kChunk / 2) {
    if (buffer_.size() >= kLongestRecord)
      throw Error(CsvReader::tr("The record that starts on line %1 runs past %2 MB: a quote in "
                                 "it is probably never closed.")
                      .arg(line_)
                      .arg(kLongestRecord >> 20));
    buffer_.resize(buffer_.size() * 2);
  }
  const qsizetype got = input_->read(buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) atEnd_ = true;
  end_ += got;
}

// Reads one record from pos_, or says that the buffer ends before the record does (then nothing
// moved: the record is read again from its start once there is more).
RecordReader::Parse RecordReader::parse(std::vector<Field>* fields) {
  // Nothing reaches pos_, line_ or recordLine_ until a record or the end is found, so returning
  // NeedMore anywhere leaves the reader unchanged and the retry counts each line once.
  const char* buf = buffer_.constData();
  qsizetype p = pos_;
  qint64 lines = 0;
  fields->clear();
  // A line break ends a line; CR LF is one line break, and so is a lone CR or LF.
  auto lineBreak = [&](qsizetype at, qsizetype* after) {
    if (buf[at] == '\n') {
      *after = at + 1;
      return true;
    }
    // A CR as the buffer's last byte may be the first half of CR LF, so more bytes are needed
    // unless the file has ended.
    if (at + 1 == end_ && !atEnd_) return false;
    *after = (at + 1 < end_ && buf[at + 1] == '\n') ? at + 2 : at + 1;
    return true;
  };
  for (;;) {  // empty lines
    if (p == end_) {
      if (!atEnd_) return Parse::NeedMore;
      pos_ = p;
      line_ += lines;
      return Parse::End;
    }
    if (buf[p] != '\n' && buf[p] != '\r') break;
    if (!lineBreak(p, &p)) return Parse::NeedMore;
    ++lines;
  }
  const qint64 startLine = line_ + lines;
  for (;;) {
    Field field;
    uchar bits = 0;
    if (p < end_ && buf[p] == '"') {
      field.quoted = true;
      field.start = ++p;
      for (;;) {
        while (p < end_ && buf[p] != '"') {
          const uchar b = uchar(buf[p]);
          bits |= b;
          // Line breaks inside quotes count too: an LF always, a CR only when no LF follows it, so
          // CR LF counts once.
          if (b == '\n' || (b == '\r' && !(p + 1 < end_ && buf[p + 1] == '\n'))) ++lines;
          ++p;
        }
        if (p == end_) {
          if (!atEnd_) return Parse::NeedMore;
          field.problem = kNeverClosed;
          break;
        }
        // A quote as the last byte may be the first of a doubled quote, so it cannot be judged
        // until more bytes come.
        if (p + 1 == end_ && !atEnd_) return Parse::NeedMore;
        // For "b""c" the scan stops at the first inner quote, sees the second, marks the field
        // escaped and goes on; size then covers the raw b""c, 4 bytes, which decode() turns into
        // b"c.
        if (p + 1 < end_ && buf[p + 1] == '"') {
          field.escaped = true;
          p += 2;
          continue;
        }
        field.size = p - field.start;
        ++p;
        break;
      }
      // After a closing quote only the separator or a line break may follow; anything else marks
      // the field and is skipped up to the next such byte, so the record's later fields still line
      // up.
      if (p < end_ && !special_[uchar(buf[p])]) {
        field.problem = kAfterQuote;
        while (p < end_ && !special_[uchar(buf[p])]) ++p;
      }
    } else {
      field.start = p;
      const bool* special = special_;
      while (p < end_ && !special[uchar(buf[p])]) bits |= uchar(buf[p++]);
      field.size = p - field.start;
    }
    field.ascii = !(bits & 0x80);
    // A value reaching the buffer's end may go on in bytes not read yet.
    if (p == end_ && !atEnd_) return Parse::NeedMore;
    fields->push_back(field);
    if (p == end_) break;  // the last line, without a line break
    if (buf[p] == delimiter_) {
      ++p;
      continue;
    }
    if (!lineBreak(p, &p)) return Parse::NeedMore;
    ++lines;
    break;
  }
  pos_ = p;
  line_ += lines;
  recordLine_ = startLine;
  return Parse::Record;
}

namespace {

// Picks the separator among , ; and TAB that cuts the sample's first lines (up to 20, quotes
// taken into account) into the same number of values, the most values winning; when none is
// that regular, the one the first line holds most; a comma when the first line holds none.
char sniffDelimiter(const QByteArray& sample, bool wholeFile, char preferred) {
  // The preferred character comes first so it wins every tie: with ',' the order is , ; TAB, with
  // TAB it is TAB , ;.
  const std::array<char, 3> candidates = {preferred, preferred == ',' ? ';' : ',',
                                          preferred == '\t' ? ';' : '\t'};
  std::vector<std::array<int, 3>> lines;
  std::array<int, 3> counts = {};
  bool quoted = false, empty = true;
  for (qsizetype i = 0; i < sample.size() && lines.size() < 20; ++i) {
    const char c = sample[i];
    // A quote toggles a simple in-quote state, so separators and line breaks inside quotes are not
    // counted; in CR LF the LF finds the line empty and adds nothing.
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\n' || c == '\r')) {
      if (!empty) lines.push_back(counts);
      counts = {};
      empty = true;
      continue;
    }
    empty = false;
    for (int k = 0; k < 3; ++k)
      if (!quoted && c == candidates[size_t(k)]) ++counts[size_t(k)];
  }
  // The last, unfinished line counts only when the whole file was sampled or no line was complete,
  // since a sample cut mid-line gives it too few separators.
  if (!empty && (wholeFile || lines.empty())) lines.push_back(counts);
  if (lines.empty()) return preferred;
  int best = -1;
  bool bestRegular = false;
  // Example: lines "a;b,c" and "d;e": the comma counts 1 then 0, irregular; the semicolon counts 1
  // and 1, regular, so ';' wins though both start at 1.
  for (int k = 0; k < 3; ++k) {
    const int first = lines.front()[size_t(k)];
    if (first == 0) continue;
    bool regular = true;
    for (const auto& line : lines) regular = regular && line[size_t(k)] == first;
    const int bestFirst = best < 0 ? 0 : lines.front()[size_t(best)];
    if (best < 0 || (regular && !bestRegular) || (regular == bestRegular && first > bestFirst)) {
      best = k;
      bestRegular = regular;
    }
  }
  return best < 0 ? preferred : candidates[size_t(best)];
}

// Excel's first line "sep=;" names the separator (and is no record).
bool separatorLine(const QByteArray& sample, char* delimiter) {
  // Accepts "sep=" plus one byte, then the sample's end or a line break: "sep=;\r\n" gives ';',
  // while "sep=;;" or a bare "sep=" is no separator line.
  if (!sample.startsWith("sep=") || sample.size() < 5) return false;
  if (sample.size() > 5 && sample[5] != '\n' && sample[5] != '\r') return false;
  const char c = sample[4];
  if (c == '"' || c == '\n' || c == '\r' || c == 0 || uchar(c) >= 0x80) return false;
  *delimiter = c;
  return true;
}

class CsvTable : public Table {
 public:
  // Members are built in declaration order, so input_ exists before records_ takes its address.
  // With a separator line the first record is read and dropped; the next names the columns, and a
  // file with no record gives no columns.
  CsvTable(const QString& path, const Encoding& encoding, char delimiter, bool separatorLine)
      : input_(path, encoding),
        records_(&input_, delimiter),
        decoder_(encoding),
        invalid_(CsvReader::tr("it holds bytes that are not valid %1").arg(encoding.name())) {
    if (separatorLine) records_.next(&fields_);
    if (!records_.next(&fields_)) return;
    QList<Value> names;
    take(&names);
    for (const Value& name : names) columns_.append(Column{name.text, ColumnKind::Text, 0, {}});
  }

  QList<Column> columns() const override { return columns_; }

  bool next(QList<Value>* values, QString* rowProblem) override {
    if (!records_.next(&fields_)) return false;
    take(values);
    if (rowProblem) {
      if (values->size() == columns_.size())
        rowProblem->clear();
      else
        *rowProblem = CsvReader::tr("it holds %1 values where the header names %2 columns")
                          .arg(values->size())
                          .arg(columns_.size());
    }
    return true;
  }

  qint64 rowNumber() const override { return records_.recordLine(); }
  double progress() const override { return input_.progress(); }

 private:
  // The current record's values, reusing the strings values holds.
  void take(QList<Value>* values) {
    values->resize(qsizetype(fields_.size()));
    Value* value = values->data();
    for (const Field& field : fields_) {
      value->null = !field.quoted && field.size == 0;
      // Values are reused from row to row, so an old problem is cleared before this field's own is
      // set.
      if (!value->problem.isEmpty()) value->problem.clear();
      if (field.problem) {
        value->text.resize(0);
        value->problem = QLatin1String(field.problem);
      } else if (!decode(field, &value->text)) {
        value->text.resize(0);
        value->problem = invalid_;
      }
      ++value;
    }
  }

  bool decode(const Field& field, QString* text) {
    // Fields point into the reader's buffer, which the next record may move, so decoding must
    // finish before records_.next() is called again.
    const char* bytes = records_.data() + field.start;
    qsizetype size = field.size;
    // In an escaped field each quote is one of a doubled pair, so copying one and skipping the
    // next halves every pair; the output never exceeds size.
    if (field.escaped) {  // "" stands for one quote
      unescaped_.resize(size);
      char* out = unescaped_.data();
      for (qsizetype i = 0; i < size; ++i) {
        *out++ = bytes[i];
        if (bytes[i] == '"') ++i;
      }
      bytes = unescaped_.constData();
      size = out - bytes;
    }
    return decoder_.decode(bytes, size, field.ascii, text);
  }

  CsvInput input_;
  RecordReader records_;
  FieldDecoder decoder_;
  QString invalid_;
  QList<Column> columns_;
  std::vector<Field> fields_;
  QByteArray unescaped_;
};

class CsvSource : public Source {
 public:
  CsvSource(const QString& path, const Options& options) : path_(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      throw Error(CsvReader::tr("\"%1\" cannot be opened: %2.")
                      .arg(shown(path), file.errorString()));
    const QByteArray head = file.read(kSniffed);
    if (options.encoding.isEmpty()) {
      encoding_ = Encoding::sniffed(head);
    } else {
      encoding_ = Encoding::named(options.encoding);
      // UTF-16 without its byte order named: the file's byte order mark says it.
      if (encoding_.kind() == Encoding::Utf16LE && !options.encoding.contains(QLatin1String("le"), Qt::CaseInsensitive) &&
          head.startsWith("\xFE\xFF"))
        encoding_ = Encoding::named(QStringLiteral("UTF-16BE"));
      if (!encoding_.isValid())
        throw Error(CsvReader::tr("\"%1\" is no encoding a CSV file can be read in; try UTF-8, "
                                   "Windows-1252, ISO-8859-1 or UTF-16LE.")
                        .arg(options.encoding));
    }
    // The sample as the reader sees it (UTF-16 turned into UTF-8).
    CsvInput input(path, encoding_);
    QByteArray sample(kSniffed, Qt::Uninitialized);
    qsizetype got = 0, n = 0;
    // Stops once fewer than 8 bytes of room remain or read() returns 0; only the latter means the
    // whole file is in the sample.
    while (got < sample.size() - 8 && (n = input.read(sample.data() + got, sample.size() - got)))
      got += n;
    sample.resize(got);
    const bool wholeFile = n == 0;
    char sepLine = 0;
    // Checked even when the user names a separator, so a "sep=" line is never imported as a
    // record.
    separatorLine_ = separatorLine(sample, &sepLine);
    if (!options.delimiter.isNull()) {
      const char16_t c = options.delimiter.unicode();
      if (c == 0 || c >= 0x80 || c == '"' || c == '\r' || c == '\n')
        throw Error(CsvReader::tr("\"%1\" cannot separate the values of a CSV file: choose one "
                                   "character such as a comma, a semicolon, a Tab or |.")
                        .arg(options.delimiter));
      delimiter_ = char(c);
    } else if (separatorLine_) {
      delimiter_ = sepLine;
    } else {
      // A .tsv file prefers TAB, any other a comma; the preference only decides ties.
      const bool tabs = QFileInfo(path).suffix().compare(QLatin1String("tsv"), Qt::CaseInsensitive) == 0;
      delimiter_ = sniffDelimiter(sample, wholeFile, tabs ? '\t' : ',');
    }
  }

  QString kind() const override { return QStringLiteral("CSV file"); }
  QStringList tableNames() const override { return {QFileInfo(path_).completeBaseName()}; }

  std::unique_ptr<Table> table(const QString& name) override {
    if (name != tableNames().constFirst())
      throw Error(CsvReader::tr("\"%1\" holds no table \"%2\".").arg(shown(path_), name));
    return std::make_unique<CsvTable>(path_, encoding_, delimiter_, separatorLine_);
  }

  Options settled() const override {
    Options options;
    options.delimiter = QChar::fromLatin1(delimiter_);
    options.encoding = encoding_.name();
    return options;
  }

 private:
  QString path_;
  Encoding encoding_;
  char delimiter_ = ',';
  bool separatorLine_ = false;
};

}  // namespace

std::unique_ptr<Source> openCsv(const QString& path, const Options& options) {
  return std::make_unique<CsvSource>(path, options);
}

}  // namespace import::csv
