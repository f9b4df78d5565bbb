/*
 * Turns a SheetReader's rows into a Table: the first row holding a value names the columns, later
 * empty rows are passed over, and each row comes back at least as wide as the named columns.
 * RowBuilder is the buffer shared with the reader: start() resets it to width Nulls and cell()
 * grows it, so one list's strings serve row after row.
 */
#include "import/workbook_rows.h"
#include "import/workbook_texts.h"

#include <QCoreApplication>

namespace import::workbook {

namespace {

// resize(0) keeps the string's buffer for the next value; since a problem counts as a value, it
// too must go for a Null.
void reset(Value* value) {
  value->null = true;
  value->text.resize(0);
  if (!value->problem.isEmpty()) value->problem.clear();
}

// A1 names: 0 -> A, 26 -> AA.
QString columnName(qsizetype column) {
  QString name;
  // Letters count from 1, not 0: 27 gives n 28, then "B"; n 1 then gives "A", so "AB".
  for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26)
    name.prepend(QChar(char16_t('A' + (n - 1) % 26)));
  return name;
}

class SheetTable : public Table {
 public:
  explicit SheetTable(std::unique_ptr<SheetReader> reader) : reader_(std::move(reader)) {
    // The header is read with width 0, so it is only as wide as its last written cell; a sheet
    // with no value leaves no columns.
    QList<Value> header;
    RowBuilder row(&header, 0);
    while (reader_->readRow(&row))
      if (!row.empty()) break;
    // Trailing Nulls are dropped, but a Null or a problem inside the header keeps an empty name.
    while (!header.isEmpty() && header.constLast().null && header.constLast().problem.isEmpty())
      header.removeLast();
    for (const Value& name : header)
      columns_.append(Column{name.problem.isEmpty() ? name.text : QString(), ColumnKind::Text, 0, {}});
  }

  QList<Column> columns() const override { return columns_; }

  bool next(QList<Value>* values, QString* rowProblem) override {
    RowBuilder row(values, columns_.size());
    do {
      if (!reader_->readRow(&row)) return false;
    } while (row.empty());
    rowNumber_ = row.number();
    // Only Nulls past the named columns are trimmed, so a row is never shorter than columns_.
    while (values->size() > columns_.size() && values->constLast().null &&
           values->constLast().problem.isEmpty())
      values->removeLast();
    if (rowProblem) {
      // Three named columns and a value at index 4 leave five values, and the problem names column
      // E.
      if (values->size() > columns_.size())
        *rowProblem = Workbook::tr("it holds values right of the last named column, up to "
                                     "column %1")
                          .arg(columnName(values->size() - 1));
      else
        rowProblem->clear();
    }
    return true;
  }

  qint64 rowNumber() const override { return rowNumber_; }
  double progress() const override { return reader_->progress(); }

 private:
  std::unique_ptr<SheetReader> reader_;
  QList<Column> columns_;
  qint64 rowNumber_ = 0;
};

}  // namespace

void RowBuilder::start(qint64 number) {
  number_ = number;
  // The resize comes first, so a row that grew past width shrinks back before each kept value is
  // reset.
  values_->resize(width_);
  for (Value& value : *values_) reset(&value);
}

Value* RowBuilder::cell(int column) {
  if (column >= values_->size()) {
    const qsizetype from = values_->size();
    values_->resize(column + 1);
    // Added cells become Nulls; the one asked for is reset either way, so it comes back Null even
    // if it was written before.
    for (qsizetype i = from; i < values_->size(); ++i) (*values_)[i].null = true;
  }
  Value* value = &(*values_)[column];
  reset(value);
  return value;
}

bool RowBuilder::empty() const {
  // A cell holding a problem counts as a value, so a row of error cells is not empty.
  for (const Value& value : *values_)
    if (!value.null || !value.problem.isEmpty()) return false;
  return true;
}

std::unique_ptr<Table> sheetTable(std::unique_ptr<SheetReader> reader) {
  return std::make_unique<SheetTable>(std::move(reader));
}

}  // namespace import::workbook
