// A list in report view: column headers, rows of a text and sub-items, one selected row.
// Rows are kept compactly (one UTF-8 buffer a row), so a list of 100,000 rows of 27 columns
// stays small and scrolls at once (uniform row heights, nothing measured per row).
#pragma once

#include <QAbstractTableModel>
#include <QTreeView>

#include <vector>

namespace ui {

class ListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void clearColumns();
  void addColumn(const QString& header);
  void clearRows();
  // Appends rows of cells (text first, then the sub-items).
  void appendRows(const std::vector<QStringList>& rows);
  QString cell(int row, int column) const;
  void setCell(int row, int column, const QString& text);

 private:
  struct Row {
    QByteArray utf8;
    std::vector<int> ends;  // end offset of each cell in utf8
  };
  static Row pack(const QStringList& cells);
  QStringList headers_;
  std::vector<Row> rows_;
};

class ListView : public QTreeView {
  Q_OBJECT
 public:
  explicit ListView(QWidget* parent = nullptr);

  ListModel* list() const { return model_; }

  void clearColumns();
  void addColumn(const QString& header, double widthTwips);
  void setColumnWidthTwips(int column, double widthTwips);
  int columnCount() const { return model_->columnCount(); }

  void clearRows();
  // Appends one row; the first row added to an empty list becomes the selected one.
  void addRow(const QStringList& cells);
  void addRows(const std::vector<QStringList>& rows);
  int rowCount() const { return model_->rowCount(); }
  QString text(int row) const { return model_->cell(row, 0); }
  QString subItem(int row, int k) const { return model_->cell(row, k); }
  void setText(int row, const QString& text) { model_->setCell(row, 0, text); }
  void setSubItem(int row, int k, const QString& text) { model_->setCell(row, k, text); }

  // -1 when no row is selected.
  int selectedRow() const;
  void selectRow(int row);

 signals:
  void DblClick();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  ListModel* model_;
};

}  // namespace ui
