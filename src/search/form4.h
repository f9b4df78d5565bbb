// The search window: finds records whose value in a field of the record editor's page on show
// begins with the typed text, lists them, and makes the chosen one the editor's current record.
//
// It keeps nothing between openings: each search opens its own connection, reads the matches
// in steps (record_search.h) and closes it again.
#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

class Form1;
class QLineEdit;

namespace ui {
class ListView;
class PushCheck;
}  // namespace ui

namespace search {
class RecordSearch;
}

class Form4 : public QDialog {
  Q_OBJECT
 public:
  explicit Form4(Form1* editor);
  ~Form4() override;

  QLineEdit* Text1 = nullptr;          // the search text
  ui::PushCheck* Check3 = nullptr;     // "Search"
  ui::ListView* ListView1 = nullptr;   // the results: ID (hidden), then a column per field
  ui::PushCheck* Check1 = nullptr;     // "OK"
  ui::PushCheck* Check2 = nullptr;     // "Cancel"

  // The fields searched: the captions the record editor has on show, in page order.
  QStringList searchFields() const;
  // The statement of the latest search that ran; empty before any, or when there was no field.
  QString statement() const { return statement_; }
  // The rows of the latest search are still being read.
  bool searching() const { return run_ != nullptr; }
  // How many searches have run (a blank text runs none) and how many records were chosen.
  int searches() const { return searches_; }
  int choices() const { return choices_; }

 public slots:
  void done(int result) override;

 signals:
  // The latest search has read all its rows (or stopped on an error).
  void searchFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();

  void Check3_Click();
  void Check1_Click();
  void Check2_Click();
  void Text1_KeyPress(int keyAscii);
  void ListView1_DblClick();

  void search();
  void showColumns(const QStringList& fields);
  void readMore();
  void stopSearch();
  void chooseRecord();
  // Makes the record the editor's current one and shows it; false when the editor's records do
  // not hold it. On any failure the records stay where they stood, so the editor's counter,
  // values, current record and mIndex still belong to one record.
  bool showInEditor(const QString& id);

  Form1* editor_;
  std::unique_ptr<search::RecordSearch> run_;
  QTimer more_;  // the next step of a running search, once the window has had its turn
  QString statement_;
  bool centred_ = false;
  int searches_ = 0;
  int choices_ = 0;
};
