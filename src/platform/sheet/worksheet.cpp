#include "platform/sheet/sheet.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sheet {

namespace {

// What AutoFit adds to the measured text, so an estimate a little short still shows it all.
constexpr double FitMargin = 0.75;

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

// The first of the cells (ordered by column) that is not left of the column.
template <typename Iterator>
Iterator firstFrom(Iterator begin, Iterator end, int column) {
  return std::lower_bound(begin, end, column,
                          [](const auto& cell, int wanted) { return cell.column < wanted; });
}

}  // namespace

namespace detail {

void outsideTheSheet(int row, int column) {
  if (row < 1 || row > MaxRows)
    throw Error(Error::Usage,
                QStringLiteral("Row %1 is outside the sheet (1 to %2).").arg(row).arg(MaxRows));
  throw Error(Error::Usage, QStringLiteral("Column %1 is outside the sheet (1 to %2).")
                                .arg(column)
                                .arg(MaxColumns));
}

}  // namespace detail

// --- handles

void Range::setValue(const QVariant& value) const {
  forEachCell(area_, [&](int row, int column) { sheet_->setCellValue(row, column, value); });
}

void Range::setEach(Utf8 text) const {
  forEachCell(area_, [&](int row, int column) { sheet_->setCellText(row, column, text.bytes); });
}

void Range::Select() const { sheet_->select(area_); }

void Font::setBold(bool bold) const {
  forEachCell(area_, [&](int row, int column) { sheet_->setCellBold(row, column, bold); });
}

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

void Worksheet::wasDeleted() const {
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

// The text is left for the next value to overwrite: it counts only for a Text cell.
void Worksheet::PendingCell::clear() {
  type = Empty;
  cut = false;
  width = 0;
}

double Worksheet::PendingCell::shownWidth() const { return detail::boldWidth(width, bold); }

void Worksheet::setCellValue(int row, int column, const QVariant& value) {
  PendingCell& cell = pendingCell(row, column);
  cell.clear();
  if (!value.isValid() || value.isNull()) return;
  if (value.typeId() == QMetaType::Bool) {
    cell.type = PendingCell::Boolean;
    cell.number = value.toBool();
    cell.width = detail::displayWidth(value.toBool() ? QStringLiteral("TRUE")
                                                     : QStringLiteral("FALSE"), false);
  } else if (isExactNumber(value)) {
    cell.type = PendingCell::Number;
    cell.number = value.toDouble();
    cell.width = detail::displayWidth(QString::number(cell.number, 'g', 15), false);
  } else {
    setStoredText(cell, value.toString());
  }
}

// A plain text goes to the cell as the bytes it is; only a text to escape, to cut or that is
// not UTF-8 takes the way through a QString.
void Worksheet::setCellText(int row, int column, QByteArrayView utf8) {
  PendingCell& cell = pendingCell(row, column);
  cell.clear();
  if (utf8.isEmpty()) return;
  detail::Utf8Scan scan;
  if (!detail::scanUtf8(utf8, &scan) || !scan.plain) {
    setStoredText(cell, detail::textOfUtf8(utf8));
    return;
  }
  cell.type = PendingCell::Text;
  cell.text.resize(utf8.size());  // keeps the buffer of an earlier row's cell
  std::memcpy(cell.text.data(), utf8.data(), size_t(utf8.size()));
  cell.width = scan.width;
}

void Worksheet::setStoredText(PendingCell& cell, const QString& text) {
  if (text.isEmpty()) return;
  const QString stored = detail::cellText(text, &cell.cut);
  cell.type = PendingCell::Text;
  cell.text = stored.toUtf8();
  cell.width = detail::displayWidth(stored, false);
}

void Worksheet::setCellBold(int row, int column, bool bold) {
  pendingCell(row, column).bold = bold;
}

// The row and the column were checked when the Range was made.
Worksheet::PendingCell& Worksheet::pendingCell(int row, int column) {
  checkAlive();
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
  // A new cell takes the next kept slot, then moves to its column's place unless it is the
  // rightmost, as it mostly is.
  const bool rightmost = rowCells_ == 0 || row_[rowCells_ - 1].column < column;
  if (rowCells_ == row_.size()) row_.emplace_back();
  PendingCell& added = row_[rowCells_++];
  added.clear();
  added.column = column;
  added.bold = false;
  if (rightmost) return added;
  const auto end = row_.begin() + std::ptrdiff_t(rowCells_);
  const auto at = firstFrom(row_.begin(), end - 1, column);
  std::rotate(at, end - 1, end);
  return *at;
}

Worksheet::PendingCell* Worksheet::findPending(int column) {
  if (rowCells_ == 0) return nullptr;
  // Cells mostly come left to right, so the last one is the likely match.
  PendingCell& last = row_[rowCells_ - 1];
  if (last.column == column) return &last;
  if (last.column < column) return nullptr;
  const auto end = row_.begin() + std::ptrdiff_t(rowCells_);
  const auto at = firstFrom(row_.begin(), end, column);
  return at != end && at->column == column ? &*at : nullptr;
}

void Worksheet::flushRow() {
  for (size_t i = 0; i < rowCells_; ++i) writeCell(row_[i]);
  rowCells_ = 0;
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
      error = worksheet_write_string(target_, row, column, cell.text.constData(), format);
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
  widest_[cell.column - 1] = std::max(widest_[cell.column - 1], cell.shownWidth());
  if (cell.cut) ++workbook_->truncated_;
}

void Worksheet::autoFit(int column) {
  checkChangeable();
  double width = column <= static_cast<int>(widest_.size()) ? widest_[column - 1] : 0.0;
  if (const PendingCell* cell = findPending(column)) width = std::max(width, cell->shownWidth());
  if (static_cast<int>(fitted_.size()) < column) fitted_.resize(column, 0.0);
  // Nothing to fit goes back to the default width.
  fitted_[column - 1] = width > 0 ? std::min(MaxColumnWidth, width + FitMargin) : 0.0;
}

void Worksheet::start(lxw_worksheet* target) { target_ = target; }

void Worksheet::finish() {
  flushRow();
  // Column widths go in the sheet's header, which is only assembled when the file is closed,
  // so they can still be set after the rows have been streamed.
  for (size_t index = 0; index < fitted_.size(); ++index)
    if (fitted_[index] > 0)
      worksheet_set_column(target_, lxw_col_t(index), lxw_col_t(index), fitted_[index], nullptr);
  if (pageSetup_.Orientation() == xlLandscape) worksheet_set_landscape(target_);
  if (selection_)
    worksheet_set_selection(target_, static_cast<lxw_row_t>(selection_->firstRow - 1),
                            static_cast<lxw_col_t>(selection_->firstColumn - 1),
                            static_cast<lxw_row_t>(selection_->lastRow - 1),
                            static_cast<lxw_col_t>(selection_->lastColumn - 1));
}

}  // namespace sheet
