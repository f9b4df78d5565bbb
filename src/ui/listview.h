// A list in report view: column headers, rows of a text and sub-items, one selected row.
//
// Rows of any number cost the view nothing per row: every row has the same height, nothing is
// measured per row, and rows appended at the end are not laid out again with the rest. The list
// shows its own rows of texts (ListModel), or a source that makes its texts when they are asked
// for (a ListColumns subclass), such as a list of record keys whose rows are read on show.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <vector>

namespace ui {

// The columns of a list and what a cell shows; the rows are the subclass's.
class ListColumns : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void clearColumns();
  void addColumn(const QString& header);
  QStringList headers() const { return headers_; }

  // The text of a cell (column 0: the row's text, then its sub-items); empty outside the rows.
  virtual QString cell(int row, int column) const = 0;

  // What the list shows of a cell, when that is not its text as it stands (a stored field type
  // shown by its name in the user's language); cell() still gives the text.
  using Shown = std::function<QString(int row, int column, const QString& text)>;
  void setShown(Shown shown) { shown_ = std::move(shown); }

 private:
  QStringList headers_;
  Shown shown_;
};

// Rows of texts, kept compactly (one UTF-8 buffer a row).
class ListModel : public ListColumns {
  Q_OBJECT
 public:
  using ListColumns::ListColumns;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QString cell(int row, int column) const override;

  void clearRows();
  // Appends rows of cells (text first, then the sub-items).
  void appendRows(const std::vector<QStringList>& rows);
  void setCell(int row, int column, const QString& text);

 private:
  struct Row {
    QByteArray utf8;
    std::vector<int> ends;  // end offset of each cell in utf8
  };
  static Row pack(const QStringList& cells);
  std::vector<Row> rows_;
};

class ListView : public QTableView {
  Q_OBJECT
 public:
  // Shows its own rows of texts until another source is set.
  explicit ListView(QWidget* parent = nullptr);

  // What the list shows.
  ListColumns* list() const { return source_; }
  // Shows another source (kept by the caller, which must outlive its use here); the first row
  // added to it while it is empty becomes the selected one.
  void setSource(ListColumns* source);

  void clearColumns();
  void addColumn(const QString& header, double widthTwips);
  void setColumnWidthTwips(int column, double widthTwips);
  int columnCount() const { return source_->columnCount(); }

  // The list's own rows (the source it shows unless another was set).
  void clearRows();
  // Appends one row; the first row added to an empty list becomes the selected one.
  void addRow(const QStringList& cells);
  void addRows(const std::vector<QStringList>& rows);
  void setText(int row, const QString& text) { rows_->setCell(row, 0, text); }
  void setSubItem(int row, int k, const QString& text) { rows_->setCell(row, k, text); }

  int rowCount() const { return source_->rowCount(); }
  QString text(int row) const { return source_->cell(row, 0); }
  QString subItem(int row, int k) const { return source_->cell(row, k); }

  // -1 when no row is selected.
  int selectedRow() const;
  void selectRow(int row);

 signals:
  void DblClick();

 protected:
  // Home and End go to the first and the last row, as in the lists people know.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void fitRowHeight();
  void selectFirstAdded(int first, int last);

  ListModel* rows_;
  ListColumns* source_ = nullptr;
};

}  // namespace ui
