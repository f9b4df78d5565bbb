/*
 * Implements the report-view list. ListColumns holds the headers and gives a cell's text, passed
 * through shown_ when set, for display and tooltip. ListModel packs each row into one UTF-8 buffer
 * with cell end offsets. ListView is a single-selection table with one fixed row height, starting
 * on its own ListModel; setSource swaps the model and selects row 0 when rows arrive in an empty
 * source. Row-editing calls always reach the view's own ListModel, even while another source is
 * shown.
 */
#include "ui/listview.h"

#include "ui/twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace ui {

namespace {

// A row is selected whole, so no single cell of it is framed as the current one.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Drops the focus state, so no current-cell frame is drawn.
    option->state &= ~QStyle::State_HasFocus;
  }
};

}  // namespace

// --- columns -----------------------------------------------------------------------------------

int ListColumns::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : headers_.size();
}

QVariant ListColumns::data(const QModelIndex& index, int role) const {
  // The tooltip gets the same text, so a cut-off cell can be read whole on hover.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const QString text = cell(index.row(), index.column());
  return shown_ ? shown_(index.row(), index.column(), text) : text;
}

QVariant ListColumns::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return headers_.value(section);
}

void ListColumns::clearColumns() {
  beginResetModel();
  headers_.clear();
  endResetModel();
}

void ListColumns::addColumn(const QString& header) {
  // The new column goes after the last.
  beginInsertColumns(QModelIndex(), headers_.size(), headers_.size());
  headers_ << header;
  endInsertColumns();
}

// --- rows of texts -----------------------------------------------------------------------------

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

void ListModel::clearRows() {
  beginResetModel();
  rows_.clear();
  // Gives back the vector's memory after a long list is cleared.
  rows_.shrink_to_fit();
  endResetModel();
}

// Each cell's UTF-8 is appended and its end offset recorded: cells "ab" and "é" give 4 bytes with
// ends {2, 4}.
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
  // Three rows appended to ten are announced as rows 10 to 12.
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  for (const QStringList& cells : rows) rows_.push_back(pack(cells));
  endInsertRows();
}

QString ListModel::cell(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return QString();
  const Row& r = rows_[static_cast<size_t>(row)];
  if (column >= static_cast<int>(r.ends.size())) return QString();
  // A cell starts where the one before ends: cell 1 of the example above is bytes 2 to 4.
  const int begin = column == 0 ? 0 : r.ends[static_cast<size_t>(column) - 1];
  return QString::fromUtf8(r.utf8.constData() + begin, r.ends[static_cast<size_t>(column)] - begin);
}

void ListModel::setCell(int row, int column, const QString& text) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return;
  const int have = static_cast<int>(rows_[static_cast<size_t>(row)].ends.size());
  QStringList cells;
  // Unpacks the whole row, swaps one cell and repacks; writing column 4 of a two-cell row pads
  // cells 2 and 3 with empty texts.
  for (int c = 0; c < qMax(have, column + 1); ++c) cells << (c == column ? text : cell(row, c));
  rows_[static_cast<size_t>(row)] = pack(cells);
  // Reports the whole row changed, across every column.
  emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

// --- the view ----------------------------------------------------------------------------------

ListView::ListView(QWidget* parent) : QTableView(parent), rows_(new ListModel(this)) {
  setItemDelegate(new RowDelegate(this));
  setShowGrid(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  // Tab leaves the list, as it leaves any other control.
  setTabKeyNavigation(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // One height for every row, set here: no row is measured, however many there are.
  verticalHeader()->hide();
  // Lets fitRowHeight set any height, however small the font.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  fitRowHeight();
  QHeaderView* columns = horizontalHeader();
  columns->setStretchLastSection(false);
  columns->setHighlightSections(false);
  columns->setSectionsClickable(false);
  columns->setSectionsMovable(false);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A column may be all but hidden (one twip): the header must not keep it a font's width wide.
  columns->setMinimumSectionSize(1);
  setSource(rows_);
}

void ListView::setSource(ListColumns* source) {
  // Only the old source's connections to this view are cut.
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  QItemSelectionModel* old = selectionModel();
  setModel(source);
  // setModel does not delete the previous selection model, so it is deleted here.
  delete old;
  // Connected after the view's own handling, so the row is there to be selected.
  connect(source, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { selectFirstAdded(first, last); });
}

void ListView::selectFirstAdded(int first, int last) {
  // Selects only when the inserted rows are all the source has: five rows into an empty source
  // give 0 and 4 with a count of 5.
  if (first == 0 && source_->rowCount() == last + 1) selectRow(0);
}

void ListView::fitRowHeight() {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.features |= QStyleOptionViewItem::HasDisplay;
  // A capital and a descender, so the style measures the full height a row's text needs.
  option.text = QStringLiteral("Xg");
  const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
  verticalHeader()->setDefaultSectionSize(qMax(size.height(), fontMetrics().height()));
}

void ListView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // The fixed row height is measured again whenever font or style changes.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitRowHeight();
}

void ListView::clearColumns() { source_->clearColumns(); }

void ListView::addColumn(const QString& header, double widthTwips) {
  source_->addColumn(header);
  setColumnWidthTwips(source_->columnCount() - 1, widthTwips);
}

void ListView::setColumnWidthTwips(int column, double widthTwips) {
  // A column may be made all but invisible; Qt draws nothing narrower than one pixel.
  setColumnWidth(column, qMax(1, toPixels(widthTwips)));
}

void ListView::clearRows() { rows_->clearRows(); }

void ListView::addRow(const QStringList& cells) { addRows({cells}); }

void ListView::addRows(const std::vector<QStringList>& rows) { rows_->appendRows(rows); }

int ListView::selectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void ListView::selectRow(int row) {
  // Any row outside the list, -1 included, clears the selection.
  if (row < 0 || row >= source_->rowCount()) {
    selectionModel()->clearSelection();
    return;
  }
  const QModelIndex index = source_->index(row, 0);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const int rows = source_->rowCount();
  // Other moves, and every move on an empty list, behave as in a table.
  if ((action != MoveHome && action != MoveEnd) || rows == 0)
    return QTableView::moveCursor(action, modifiers);
  // The column on show stays: the list does not scroll sideways.
  const int column = qMax(0, currentIndex().column());
  return source_->index(action == MoveHome ? 0 : rows - 1, column);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // Emitted after the table's own handling, for the left button only.
  if (event->button() == Qt::LeftButton) emit DblClick();
}

}  // namespace ui
