/*
 * Writes rows to an xlsx worksheet with libxlsxwriter in constant-memory mode, where rows must
 * arrive in increasing order, as report's row counter gives them. Captions fill row 0 in bold;
 * each cell widens its column's kept width in characters, and the destructor sets the widths and
 * closes the workbook.
 */
#include "sheet_floor.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <stdexcept>

namespace bench::floors {

namespace {

// Characters of a UTF-8 text: the bytes that start one.
int characters(const char* text, int bytes) {
  int n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx): "é", two bytes, counts as one.
  for (int i = 0; i < bytes; ++i) n += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  return n;
}

}  // namespace

SheetFloor::SheetFloor(const QString& out, const QStringList& captions)
    : tmpdir_(QFile::encodeName(QDir::tempPath())), widest_(std::size_t(captions.size()), 0) {
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir_.data();
  book_ = workbook_new_opt(QFile::encodeName(out).constData(), &options);
  if (!book_) throw std::runtime_error("cannot make a workbook");
  sheet_ = workbook_add_worksheet(book_, "Reports");
  lxw_format* bold = workbook_add_format(book_);
  format_set_bold(bold);
  worksheet_set_landscape(sheet_);
  for (int j = 0; j < captions.size(); ++j) {
    const QByteArray caption = captions[j].toUtf8();
    worksheet_write_string(sheet_, 0, lxw_col_t(j), caption.constData(), bold);
    // A caption's width gets a tenth more for its bold type.
    widest_[std::size_t(j)] = int(captions[j].size() * 1.1);
  }
}

SheetFloor::~SheetFloor() {
  for (std::size_t j = 0; j < widest_.size(); ++j)
    worksheet_set_column(sheet_, lxw_col_t(j), lxw_col_t(j), std::min(255.0, widest_[j] + 0.75),
                         nullptr);
  workbook_close(book_);
}

void SheetFloor::cell(long row, int column, const char* text, int bytes) {
  // Null and empty texts leave the cell blank and the width unchanged.
  if (!text || bytes == 0) return;
  worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), text, nullptr);
  // column must be below the number of captions, which sized widest_.
  int& widest = widest_[std::size_t(column)];
  widest = std::max(widest, characters(text, bytes));
}

}  // namespace bench::floors
