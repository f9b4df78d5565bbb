// CSV as RFC 4180 has it, in UTF-8: a comma between values, CR LF after each record, a value in
// double quotes (a quote inside doubled) when it must be.
#include "export/writers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace exporter {

namespace {

constexpr qsizetype kBlock = 1 << 20;

// A value that would not read back as it stands unquoted: it holds the separator, a quote or a
// line break, has blanks at an end (which spreadsheet programs drop), or is the empty text (which
// unquoted reads as nothing at all).
bool needsQuotes(QByteArrayView v) {
  if (v.isEmpty()) return true;
  if (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t') return true;
  for (char c : v)
    if (c == ',' || c == '"' || c == '\n' || c == '\r') return true;
  return false;
}

// Whether the bytes are UTF-8 (a value another program stored may not be).
bool isUtf8(QByteArrayView v) {
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  const unsigned char* end = p + v.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    int n;
    char32_t c;
    if (*p >= 0xC2 && *p <= 0xDF) n = 1, c = *p & 0x1F;
    else if (*p >= 0xE0 && *p <= 0xEF) n = 2, c = *p & 0x0F;
    else if (*p >= 0xF0 && *p <= 0xF4) n = 3, c = *p & 0x07;
    else return false;
    if (end - p <= n) return false;
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      c = c << 6 | (p[i] & 0x3F);
    }
    if ((n == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)))
      return false;
    p += n + 1;
  }
  return true;
}

class CsvWriter final : public FileWriter {
 public:
  CsvWriter(const QString& path, bool byteOrderMark) : path_(path), file_(temporaryBeside(path)) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      QFile::remove(file_.fileName());
      fail(file_.errorString());
    }
    buffer_.reserve(kBlock + 4096);
    if (byteOrderMark) buffer_.append("\xEF\xBB\xBF");
  }
  ~CsvWriter() override {
    if (done_) return;
    file_.close();
    QFile::remove(file_.fileName());
  }

  void header(const QStringList& captions) override {
    std::vector<QByteArray> utf8;
    std::vector<QByteArrayView> views;
    for (const QString& c : captions) utf8.push_back(c.toUtf8());
    for (const QByteArray& b : utf8) views.emplace_back(b.constData(), b.size());
    line(views.data(), int(views.size()));
  }
  void row(const QByteArrayView* values, QByteArrayView) override { line(values, columns_); }
  void finish(const Watch&) override {
    flush();
    file_.close();
    if (file_.error() != QFileDevice::NoError) fail(file_.errorString());
    putInPlace(file_.fileName(), path_);
    done_ = true;
  }
  QStringList notes() const override {
    if (notUtf8_ == 0) return {};
    return {Export::tr("%Ln value(s) are not UTF-8 text (another program stored them); they were "
                       "written with U+FFFD for the bytes that are not.",
                       nullptr, int(notUtf8_))};
  }

 private:
  void line(const QByteArrayView* values, int count) {
    columns_ = count;
    for (int i = 0; i < count; ++i) {
      if (i > 0) buffer_.append(',');
      value(values[i]);
    }
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= kBlock) flush();
  }
  void value(QByteArrayView v) {
    if (!v.data()) return;  // Null: nothing between the separators
    QByteArray repaired;
    if (!isUtf8(v)) {
      ++notUtf8_;
      repaired = QString::fromUtf8(v).toUtf8();
      v = repaired;
    }
    if (!needsQuotes(v)) {
      buffer_.append(v.data(), v.size());
      return;
    }
    buffer_.append('"');
    const char* run = v.data();
    const char* const end = run + v.size();
    for (const char* p = run; p != end; ++p) {
      if (*p != '"') continue;
      buffer_.append(run, p - run + 1);
      buffer_.append('"');
      run = p + 1;
    }
    buffer_.append(run, end - run);
    buffer_.append('"');
  }
  void flush() {
    if (file_.write(buffer_) != buffer_.size()) fail(file_.errorString());
    buffer_.clear();
  }
  [[noreturn]] void fail(const QString& reason) const {
    throw Error(Export::tr("The file %1 cannot be written: %2.").arg(QDir::toNativeSeparators(path_), reason));
  }

  QString path_;
  QFile file_;
  QByteArray buffer_;
  int columns_ = 0;
  long notUtf8_ = 0;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<FileWriter> csvWriter(const QString& path, bool byteOrderMark) {
  return std::make_unique<CsvWriter>(path, byteOrderMark);
}

}  // namespace exporter
