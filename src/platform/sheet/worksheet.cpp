#include "platform/sheet/sheet.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

// What AutoFit adds to the measured text, so an estimate a little short still shows it all.
constexpr double FitMargin = 0.75;

void checkCell(int row, int column) {
  if (row < 1 || row > MaxRows)
    throw Error(Error::Usage,
                QStringLiteral("Row %1 is outside the sheet (1 to %2).").arg(row).arg(MaxRows));
  if (column < 1 || column > MaxColumns)
    throw Error(Error::Usage, QStringLiteral("Column %1 is outside the sheet (1 to %2).")
                                  .arg(column)
                                  .arg(MaxColumns));
}

template <typename F>
void forEachCell(const Area& area, F f) {
  for (int row = area.firstRow; row <= area.lastRow; ++row)
    for (int column = area.firstColumn; column <= area.lastColumn; ++column) f(row, column);
}

// A number the file can hold without change: a spreadsheet keeps 15 significant digits, so a
// longer integer (an account number, say) is kept as text rather than rounded.
bool isExactNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return std::fabs(value.toDouble()) < 1e15;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    case QMetaType::Double:
    case QMetaType::Float:
      return std::isfinite(value.toDouble());
    default:
      return false;
  }
}

// The first of the row's cells (ordered by column) that is not left of the column.
template <typename Cells>
auto firstFrom(Cells& cells, int column) {
  return std::lower_bound(cells.begin(), cells.end(), column,
                          [](const auto& cell, int wanted) { return cell.column < wanted; });
}

}  // namespace

// --- handles

void Range::setValue(const QVariant& value) const {
  forEachCell(area_, [&](int row, int column) { sheet_->setCellValue(row, column, value); });
}

void Range::Select() const { sheet_->select(area_); }

void Font::setBold(bool bold) const {
  forEachCell(area_, [&](int row, int column) { sheet_->setCellBold(row, column, bold); });
}

void Columns::AutoFit() const { sheet_->autoFit(column_); }

void PageSetup::setOrientation(int orientation) {
  sheet_->checkChangeable();
  if (orientation != xlPortrait && orientation != xlLandscape)
    throw Error(Error::Usage, QStringLiteral("Unknown page orientation %1.").arg(orientation));
  orientation_ = orientation;
}

// --- the sheet

Worksheet::Worksheet(Workbook* workbook, const QString& name)
    : workbook_(workbook), name_(name), pageSetup_(this) {}

Worksheet::~Worksheet() = default;

void Worksheet::checkAlive() const {
  if (deleted_)
    throw Error(Error::Usage, QStringLiteral("The sheet \"%1\" was deleted.").arg(name_));
}

void Worksheet::checkChangeable() const {
  checkAlive();
  workbook_->checkChangeable();
}

QString Worksheet::Name() const {
  checkAlive();
  return name_;
}

void Worksheet::setName(const QString& name) {
  checkAlive();
  workbook_->checkEditing("sheets can't be renamed");
  const QString problem = detail::sheetNameProblem(name);
  if (!problem.isEmpty()) throw Error(Error::Usage, problem);
  const sheet::Sheets& sheets = workbook_->Sheets();
  for (const auto& other : sheets.sheets_)
    if (other.get() != this && other->name_.compare(name, Qt::CaseInsensitive) == 0)
      throw Error(Error::Usage,
                  QStringLiteral("Another sheet is already named \"%1\".").arg(other->name_));
  name_ = name;
}

int Worksheet::Index() const {
  checkAlive();
  return workbook_->Sheets().indexOf(this) + 1;
}

PageSetup& Worksheet::PageSetup() {
  checkAlive();
  return pageSetup_;
}

Range Worksheet::Cells(int row, int column) {
  checkAlive();
  checkCell(row, column);
  return sheet::Range(this, Area{row, column, row, column});
}

Range Worksheet::Range(const QString& reference) {
  checkAlive();
  const QStringList corners = reference.split(QLatin1Char(':'));
  Area area;
  const bool valid =
      corners.size() <= 2 &&
      detail::parseCellReference(corners.first(), &area.firstRow, &area.firstColumn) &&
      detail::parseCellReference(corners.last(), &area.lastRow, &area.lastColumn);
  if (!valid)
    throw Error(Error::Usage, QStringLiteral("\"%1\" is not a cell reference.").arg(reference));
  if (area.firstRow > area.lastRow) std::swap(area.firstRow, area.lastRow);
  if (area.firstColumn > area.lastColumn) std::swap(area.firstColumn, area.lastColumn);
  return sheet::Range(this, area);
}

Columns Worksheet::Columns(int column) {
  checkAlive();
  checkCell(1, column);
  return sheet::Columns(this, column);
}

void Worksheet::Select() {
  checkChangeable();
  workbook_->active_ = this;
}

void Worksheet::Delete() {
  checkAlive();
  workbook_->checkEditing("sheets can't be deleted");
  if (workbook_->Sheets().Count() == 1)
    throw Error(Error::Usage, QStringLiteral("A workbook must keep at least one sheet."));
  workbook_->sheets_.remove(this);
}

void Worksheet::select(const Area& area) {
  checkChangeable();
  selection_ = area;
}

// --- streaming cells

void Worksheet::setCellValue(int row, int column, const QVariant& value) {
  PendingCell& cell = pendingCell(row, column);
  cell.type = PendingCell::Empty;
  cell.text.clear();
  cell.cut = false;
  cell.width = -1;
  if (!value.isValid() || value.isNull()) return;
  if (value.typeId() == QMetaType::Bool) {
    cell.type = PendingCell::Boolean;
    cell.number = value.toBool();
  } else if (isExactNumber(value)) {
    cell.type = PendingCell::Number;
    cell.number = value.toDouble();
  } else if (const QString text = value.toString(); !text.isEmpty()) {
    cell.type = PendingCell::Text;
    cell.text = detail::cellText(text, &cell.cut);
  }
}

void Worksheet::setCellBold(int row, int column, bool bold) {
  PendingCell& cell = pendingCell(row, column);
  cell.bold = bold;
  cell.width = -1;
}

Worksheet::PendingCell& Worksheet::pendingCell(int row, int column) {
  checkAlive();
  checkCell(row, column);
  workbook_->start();
  if (row < currentRow_)
    throw Error(Error::Usage,
                QStringLiteral("Cell %1 of sheet \"%2\" can't change: row %3 was already "
                               "written. Cells are written row by row, top to bottom.")
                    .arg(detail::cellReference(row, column), name_)
                    .arg(row));
  if (row > currentRow_) {
    flushRow();
    currentRow_ = row;
  }
  if (PendingCell* cell = findPending(column)) return *cell;
  PendingCell cell;
  cell.column = column;
  return *row_.insert(firstFrom(row_, column), cell);
}

Worksheet::PendingCell* Worksheet::findPending(int column) {
  // Cells mostly come left to right, so the last one is the likely match.
  if (!row_.empty() && row_.back().column == column) return &row_.back();
  const auto at = firstFrom(row_, column);
  return at != row_.end() && at->column == column ? &*at : nullptr;
}

void Worksheet::flushRow() {
  for (PendingCell& cell : row_) writeCell(cell);
  row_.clear();
}

void Worksheet::writeCell(PendingCell& cell) {
  const lxw_row_t row = static_cast<lxw_row_t>(currentRow_ - 1);
  const lxw_col_t column = static_cast<lxw_col_t>(cell.column - 1);
  lxw_format* format = cell.bold ? workbook_->bold_ : nullptr;
  lxw_error error = LXW_NO_ERROR;
  switch (cell.type) {
    case PendingCell::Empty:
      if (format) error = worksheet_write_blank(target_, row, column, format);
      break;
    case PendingCell::Text:
      error = worksheet_write_string(target_, row, column, cell.text.toUtf8().constData(), format);
      break;
    case PendingCell::Number:
      error = worksheet_write_number(target_, row, column, cell.number, format);
      break;
    case PendingCell::Boolean:
      error = worksheet_write_boolean(target_, row, column, cell.number != 0, format);
      break;
  }
  if (error != LXW_NO_ERROR)
    throw Error(Error::WriteFailed, QStringLiteral("Could not write cell %1 of sheet \"%2\": %3")
                                        .arg(detail::cellReference(currentRow_, cell.column),
                                             name_, QString::fromUtf8(lxw_strerror(error))));
  if (static_cast<int>(widest_.size()) < cell.column) widest_.resize(cell.column, 0.0);
  widest_[cell.column - 1] = std::max(widest_[cell.column - 1], cellWidth(cell));
  if (cell.cut) ++workbook_->truncated_;
}

double Worksheet::cellWidth(PendingCell& cell) {
  if (cell.width < 0) cell.width = measure(cell);
  return cell.width;
}

double Worksheet::measure(const PendingCell& cell) {
  switch (cell.type) {
    case PendingCell::Empty:
      return 0;
    case PendingCell::Text:
      return detail::displayWidth(cell.text, cell.bold);
    case PendingCell::Number:
      return detail::displayWidth(QString::number(cell.number, 'g', 15), cell.bold);
    case PendingCell::Boolean:
      return detail::displayWidth(cell.number != 0 ? QStringLiteral("TRUE")
                                                   : QStringLiteral("FALSE"),
                                  cell.bold);
  }
  return 0;
}

void Worksheet::autoFit(int column) {
  checkChangeable();
  double width = column <= static_cast<int>(widest_.size()) ? widest_[column - 1] : 0.0;
  if (PendingCell* cell = findPending(column)) width = std::max(width, cellWidth(*cell));
  if (width > 0)
    fitted_[column] = std::min(MaxColumnWidth, width + FitMargin);
  else
    fitted_.erase(column);  // nothing to fit: back to the default width
}

void Worksheet::start(lxw_worksheet* target) { target_ = target; }

void Worksheet::finish() {
  flushRow();
  // Column widths go in the sheet's header, which is only assembled when the file is closed,
  // so they can still be set after the rows have been streamed.
  for (const auto& [column, width] : fitted_) {
    const lxw_col_t index = static_cast<lxw_col_t>(column - 1);
    worksheet_set_column(target_, index, index, width, nullptr);
  }
  if (pageSetup_.Orientation() == xlLandscape) worksheet_set_landscape(target_);
  if (selection_)
    worksheet_set_selection(target_, static_cast<lxw_row_t>(selection_->firstRow - 1),
                            static_cast<lxw_col_t>(selection_->firstColumn - 1),
                            static_cast<lxw_row_t>(selection_->lastRow - 1),
                            static_cast<lxw_col_t>(selection_->lastColumn - 1));
}

}  // namespace sheet
