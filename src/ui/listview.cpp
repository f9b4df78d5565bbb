#include "ui/listview.h"

#include "ui/twips.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace ui {

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : headers_.size();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  return cell(index.row(), index.column());
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return headers_.value(section);
}

void ListModel::clearColumns() {
  beginResetModel();
  headers_.clear();
  endResetModel();
}

void ListModel::addColumn(const QString& header) {
  beginInsertColumns(QModelIndex(), headers_.size(), headers_.size());
  headers_ << header;
  endInsertColumns();
}

void ListModel::clearRows() {
  beginResetModel();
  rows_.clear();
  rows_.shrink_to_fit();
  endResetModel();
}

ListModel::Row ListModel::pack(const QStringList& cells) {
  Row row;
  row.ends.reserve(cells.size());
  for (const QString& c : cells) {
    row.utf8 += c.toUtf8();
    row.ends.push_back(row.utf8.size());
  }
  row.utf8.squeeze();
  return row;
}

void ListModel::appendRows(const std::vector<QStringList>& rows) {
  if (rows.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  for (const QStringList& cells : rows) rows_.push_back(pack(cells));
  endInsertRows();
}

QString ListModel::cell(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return QString();
  const Row& r = rows_[static_cast<size_t>(row)];
  if (column >= static_cast<int>(r.ends.size())) return QString();
  const int begin = column == 0 ? 0 : r.ends[static_cast<size_t>(column) - 1];
  return QString::fromUtf8(r.utf8.constData() + begin, r.ends[static_cast<size_t>(column)] - begin);
}

void ListModel::setCell(int row, int column, const QString& text) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return;
  const int have = static_cast<int>(rows_[static_cast<size_t>(row)].ends.size());
  QStringList cells;
  for (int c = 0; c < qMax(have, column + 1); ++c) cells << (c == column ? text : cell(row, c));
  rows_[static_cast<size_t>(row)] = pack(cells);
  emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

ListView::ListView(QWidget* parent) : QTreeView(parent), model_(new ListModel(this)) {
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setStretchLastSection(false);
  // A column may be all but hidden (one twip): the header must not keep it a font's width wide.
  header()->setMinimumSectionSize(1);
  header()->setSectionsMovable(false);
}

void ListView::clearColumns() { model_->clearColumns(); }

void ListView::addColumn(const QString& header, double widthTwips) {
  model_->addColumn(header);
  setColumnWidthTwips(model_->columnCount() - 1, widthTwips);
}

void ListView::setColumnWidthTwips(int column, double widthTwips) {
  // A column may be made all but invisible; Qt draws nothing narrower than one pixel.
  setColumnWidth(column, qMax(1, toPixels(widthTwips)));
}

void ListView::clearRows() { model_->clearRows(); }

void ListView::addRow(const QStringList& cells) { addRows({cells}); }

void ListView::addRows(const std::vector<QStringList>& rows) {
  const bool wasEmpty = model_->rowCount() == 0;
  model_->appendRows(rows);
  if (wasEmpty && model_->rowCount() > 0) selectRow(0);
}

int ListView::selectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void ListView::selectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex index = model_->index(row, 0);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit DblClick();
}

}  // namespace ui
