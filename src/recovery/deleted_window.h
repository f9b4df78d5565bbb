// The deleted records window (Records > Deleted Records...): the records and fields deleted in
// the last days, newest first, each with the first values it held; a text finds those holding a
// value that begins with it, as the search window finds records; "Put Back" brings the chosen one
// back (a record under its own ID, a field with its values), or says why it cannot.
//
// The list holds the entries' keys and reads the rows on show (search/result_list.h), over the
// window's own connection, opened at load and closed when the window goes.
#pragma once

#include "data/trash.h"
#include "platform/adodb/adodb.h"
#include "search/result_list.h"

#include <QDialog>

class Form1;
class QLabel;
class QLineEdit;

namespace ui {
class ListView;
class PushCheck;
}  // namespace ui

namespace recovery {

class DeletedWindow : public QDialog {
  Q_OBJECT
 public:
  explicit DeletedWindow(QWidget* parent);
  ~DeletedWindow() override;

  // Opens the connection, centres the window and lists every entry. Raises adodb::Error when the
  // database cannot be opened; a failed list read is told and leaves the list empty.
  void Form_Load();

  adodb::Connection mConnection;

  QLineEdit* Text1 = nullptr;         // the search text
  ui::PushCheck* Check3 = nullptr;    // "Search"
  ui::ListView* ListView1 = nullptr;  // key (hidden), deleted, what, first values
  QLabel* Label1 = nullptr;           // how long deleted things are kept
  ui::PushCheck* Check1 = nullptr;    // "Put Back"
  ui::PushCheck* Check2 = nullptr;    // "Close"

  // The texts a row shows, for an entry read from the database.
  static QStringList rowTexts(const trash::Entry& entry);
  // How many entries were put back while the window was open.
  int putBack() const { return putBack_; }

 public slots:
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  // Lists the entries the search text finds (every entry for a blank text).
  void listEntries();
  void putBackSelected();
  // Runs work on the window's connection under a progress dialog whose Cancel stops the engine's
  // work (OperationCancelled, nothing changed); the window does not close meanwhile.
  trash::Outcome watched(const QString& what, const std::function<trash::Outcome()>& work);
  void tellOutcome(const trash::Outcome& outcome);
  // Asks whether a record whose fields are partly gone comes back without them, showing their
  // values.
  bool askWithoutGone(const trash::Outcome& outcome);

  search::ResultList* results_;
  bool working_ = false;
  int putBack_ = 0;
};

}  // namespace recovery
