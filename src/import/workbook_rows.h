// What every workbook's sheet does alike: the first row that holds a value names the columns,
// rows holding no value are passed over, a missing cell is a Null, and a value right of the last
// named column is given where it stands and said.
#pragma once

#include "import/source.h"

namespace import::workbook {

// A row as a sheet reader fills it: values by column, Nulls where no cell stands.
class RowBuilder {
 public:
  explicit RowBuilder(QList<Value>* values, qsizetype width) : values_(values), width_(width) {}
  // Starts the row of that number: width Nulls (reusing the values' strings).
  void start(qint64 number);
  // The value of the cell in that column (from 0), a Null; the row grows to hold it.
  Value* cell(int column);
  qint64 number() const { return number_; }
  // True when the row holds nothing but Nulls.
  bool empty() const;
  const QList<Value>& values() const { return *values_; }

 private:
  QList<Value>* values_;
  qsizetype width_;
  qint64 number_ = 0;
};

inline void setText(Value* value, const QString& text) {
  value->null = false;
  value->text = text;
}

inline void setProblem(Value* value, const QString& problem) {
  value->null = false;
  value->text.resize(0);
  value->problem = problem;
}

class SheetReader {
 public:
  virtual ~SheetReader() = default;
  virtual double progress() const = 0;
  // Reads the sheet's next row, empty or not (start() tells its number); false after the last.
  virtual bool readRow(RowBuilder* row) = 0;
};

std::unique_ptr<Table> sheetTable(std::unique_ptr<SheetReader> reader);

}  // namespace import::workbook
