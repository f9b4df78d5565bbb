// A workbook of one sheet "Records": a bold header of captions, then each record's values as text
// cells, written by libxlsxwriter in constant-memory mode (rows go to disk as they come). Texts go
// through the same cell rules as the report: control characters and literal "_xHHHH_" sequences
// escaped so that they read back unchanged.
#include "export/writers.h"

#include "platform/sheet/sheet.h"

#include <QCoreApplication>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <future>
#include <vector>

namespace exporter {

namespace {

// The sheet's name, in the user's language: the workbook is theirs to read.
const char* const kSheetName = QT_TRANSLATE_NOOP("Export", "Records");

// A workbook FileWriter. header fixes the column count and starts each width from its caption. row
// writes one record into the next sheet row and widens the columns. finish sets the widths, packs
// the workbook on another thread and renames it over the target.
class WorkbookWriter final : public FileWriter {
 public:
  // scratch_ holds the bytes options.tmpdir points at, for as long as the writer lives.
  explicit WorkbookWriter(const QString& path)
      : path_(path), temporary_(temporaryBeside(path)), scratch_(QFile::encodeName(QDir::tempPath())) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratch_.data();
    book_ = workbook_new_opt(QFile::encodeName(temporary_).constData(), &options);
    if (!book_) {
      QFile::remove(temporary_);
      fail(Export::tr("the workbook cannot be made"));
    }
    sheet_ = workbook_add_worksheet(book_, Export::tr(kSheetName).toUtf8().constData());
    bold_ = workbook_add_format(book_);
    format_set_bold(bold_);
  }
  // done_ keeps the renamed file. book_ is null once finish has handed it to the packing thread,
  // so it is not closed twice.
  ~WorkbookWriter() override {
    if (done_) return;
    if (book_) {
      // The writer must let go of its files; what it wrote goes.
      workbook_close(book_);
    }
    QFile::remove(temporary_);
  }

  void header(const QStringList& captions) override {
    // widths_ sets how many values row reads from each record, so header must come before the
    // first row.
    widths_.assign(size_t(captions.size()), 0);
    captions_ = captions;
    for (int j = 0; j < captions.size(); ++j) {
      write(0, j, captions[j].toUtf8(), bold_);
      widths_[size_t(j)] = sheet::detail::displayWidth(captions[j], true);
    }
  }

  void row(const QByteArrayView* values, QByteArrayView id) override {
    // Pre-incremented: the header is row 0 and the first record row 1. Reaching MaxRows means the
    // sheet is full, matching exportAll's limit of MaxRows - 1 records.
    ++row_;
    if (row_ >= sheet::MaxRows)
      refuse(Export::tr("A worksheet holds at most %L1 records.").arg(sheet::MaxRows - 1));
    for (int j = 0; j < int(widths_.size()); ++j) {
      const QByteArrayView v = values[j];
      // Null leaves no cell. An empty text leaves none either, but is counted for the notes.
      if (!v.data()) continue;
      if (v.isEmpty()) {
        ++emptyTexts_;
        continue;
      }
      sheet::detail::Utf8Scan scan;
      // Plain valid UTF-8 is written byte for byte. Anything else is decoded; if the decoded text
      // does not encode back to the same bytes, some bytes were not UTF-8 and became U+FFFD.
      if (sheet::detail::scanUtf8(v, &scan) && scan.plain) {
        write(row_, j, v, nullptr);
        widths_[size_t(j)] = std::max(widths_[size_t(j)], scan.width);
        continue;
      }
      const QString text = QString::fromUtf8(v);
      if (text.toUtf8() != v) ++notUtf8_;
      bool cut = false;
      const QString stored = sheet::detail::cellText(text, &cut);
      // cut means the text would not fit a cell; the whole export is refused rather than writing a
      // shortened value.
      if (cut)
        refuse(Export::tr("The record %1 holds in the field \"%2\" a text of %L3 characters; a "
                              "workbook cell holds at most %L4.")
                   .arg(QString::fromUtf8(id), captions_[j])
                   .arg(text.size())
                   .arg(sheet::MaxCellText));
      write(row_, j, stored.toUtf8(), nullptr);
      widths_[size_t(j)] = std::max(widths_[size_t(j)], sheet::detail::displayWidth(text, false));
    }
  }

  void finish(const Watch& watch) override {
    // Each width gets 0.75 added and is capped at MaxColumnWidth.
    for (size_t j = 0; j < widths_.size(); ++j)
      worksheet_set_column(sheet_, lxw_col_t(j), lxw_col_t(j),
                           std::min(sheet::MaxColumnWidth, widths_[j] + 0.75), nullptr);
    // Packing the workbook is the long last step: it runs aside while the watch is asked.
    lxw_workbook* book = book_;
    // Cleared before packing starts, so the destructor, run after any exception below, does not
    // close the same workbook again.
    book_ = nullptr;
    auto packing = std::async(std::launch::async, [book] { return workbook_close(book); });
    bool cancelled = false;
    // max(1, …) keeps a zero interval from making a busy loop. Once the watch returns false it is
    // not asked again. Packing is still awaited, because its thread writes the temporary file that
    // the destructor then removes.
    while (packing.wait_for(std::chrono::milliseconds(std::max(1, adodb::Connection::progressIntervalMs()))) !=
           std::future_status::ready)
      if (watch && !cancelled && !watch(0.95)) cancelled = true;
    const lxw_error error = packing.get();
    // Cancel is tested before the packing error, so a cancelled export always reports Cancelled.
    if (cancelled) throw Cancelled();
    if (error != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(error)));
    putInPlace(temporary_, path_);
    done_ = true;
  }

  QStringList notes() const override {
    QStringList notes;
    if (emptyTexts_ > 0)
      notes << Export::tr("%Ln value(s) are empty texts; a workbook cannot tell them from empty "
                          "cells, so they read back as fields with nothing in them. A CSV "
                          "file keeps the difference.",
                          nullptr, int(emptyTexts_));
    if (notUtf8_ > 0)
      notes << Export::tr("%Ln value(s) are not UTF-8 text (another program stored them); they were "
                          "written with U+FFFD for the bytes that are not.",
                          nullptr, int(notUtf8_));
    return notes;
  }

 private:
  // text_ is reused across calls, so its capacity grows to the longest value rather than
  // allocating a string per cell.
  void write(long row, int column, QByteArrayView utf8, lxw_format* format) {
    // libxlsxwriter takes a NUL-terminated string.
    text_.assign(utf8.data(), utf8.size());
    const lxw_error error =
        worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), text_.c_str(), format);
    if (error != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(error)));
  }
  [[noreturn]] void fail(const QString& reason) const {
    throw Error(Export::tr("The file %1 cannot be written: %2.").arg(QDir::toNativeSeparators(path_), reason));
  }
  // Unlike fail, this is for values the format cannot hold, not for a file that cannot be written.
  [[noreturn]] void refuse(const QString& why) const {
    throw Error(Export::tr("%1 Nothing was exported; export to a CSV file instead, which holds "
                               "every record exactly.")
                    .arg(why));
  }

  QString path_;
  QString temporary_;
  QByteArray scratch_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* bold_ = nullptr;
  QStringList captions_;
  std::vector<double> widths_;
  std::string text_;
  long row_ = 0;
  long emptyTexts_ = 0;
  long notUtf8_ = 0;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<FileWriter> workbookWriter(const QString& path) {
  return std::make_unique<WorkbookWriter>(path);
}

}  // namespace exporter
