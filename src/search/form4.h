// The search window: finds records whose value in a field of the record editor's page on show
// begins with the typed text, lists them, and makes the chosen one the editor's current record.
//
// It keeps nothing between openings. Each search opens a connection of its own, reads the keys
// of the matches in steps (record_search.h) and lists them; the list reads the rows on show by
// key over that connection (result_list.h), which goes with the list.
#pragma once

#include "search/result_list.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <optional>

class Form1;
class QLineEdit;

namespace ui {
class ListView;
class Progress;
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
  // The latest search has read all its rows, stopped on an error, or was cancelled.
  void searchFinished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What the list showed before the search that is reading, for its Cancel.
  struct Shown {
    std::optional<QStringList> fields;  // none: no columns yet
    search::ResultList::Rows rows;
    int selected = -1;
    QString statement;
  };

  void buildLayout();

  void Check3_Click();
  void Check1_Click();
  void Check2_Click();
  void Text1_KeyPress(int keyAscii);
  void ListView1_DblClick();

  void search();
  void showColumns(const std::optional<QStringList>& fields);
  void readMore();
  bool listFull() const;
  bool stepProgress();
  void finishSearch();
  void cancelSearch();
  void stopSearch();
  void tellReadFailure(const QString& description);
  void chooseRecord();
  // Makes the record the editor's current one and shows it; false when the editor's records do
  // not hold it. On any failure the records stay where they stood, so the editor's counter,
  // values, current record and mIndex still belong to one record.
  bool showInEditor(const QString& id);

  Form1* editor_;
  search::ResultList* results_;
  std::optional<QStringList> fields_;  // the fields of the list on show
  std::unique_ptr<search::RecordSearch> run_;
  Shown before_;                       // the list as it was before the running search
  std::unique_ptr<ui::Progress> progress_;
  std::unique_ptr<ui::Progress> retired_;  // ended while its step still runs
  bool stepping_ = false;
  quint64 runs_ = 0;                   // searches begun or ended, to see one end under a step
  QString untoldFailure_;              // a failed read of rows on show, told after the search
  QTimer more_;  // the next step of a running search, once the window has had its turn
  QElapsedTimer listed_;  // since the rows read were last listed
  QString statement_;
  int searches_ = 0;
  int choices_ = 0;
};
