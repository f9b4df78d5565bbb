// The field list window ("Setup Fields"): the field catalogue as a list, and the buttons that
// add a field, change or delete the selected one (through the field editor, Form2) and close.
// While it is open it keeps a connection of its own; on closing after any change it empties the
// record editor's controls, whose next activation rebuilds them from the new catalogue.
#pragma once

#include "data/schema.h"
#include "platform/adodb/adodb.h"
#include "ui/listview.h"
#include "ui/pushcheck.h"

#include <QDialog>

#include <functional>

class Form1;
class Form2;

namespace ui {
class WindowPointer;
}

class Form6 : public QDialog {
  Q_OBJECT
 public:
  // The editor may be null: the list then has no record editor to refresh when it closes.
  explicit Form6(Form1* editor);
  ~Form6() override;

  // Opens the connection, centres the window, fills the list, takes the hand cursor.
  // Raises adodb::Error when the database cannot be opened; a failed list read is reported and
  // leaves the list empty.
  void Form_Load();

  // Reloads the list from the catalogue, one row per field in catalogue order.
  void listFields();

  adodb::Connection mConnection;

  ui::PushCheck* Check2 = nullptr;  // Create New Field
  ui::PushCheck* Check3 = nullptr;  // Delete Selected Field
  ui::PushCheck* Check5 = nullptr;  // Update Selected Field
  ui::ListView* ListView1 = nullptr;
  ui::PushCheck* Check1 = nullptr;  // Close

  ui::WindowPointer* pointer() const { return pointer_; }

  // The field editor's titles, in the user's language: "Add Field" is the one of add mode.
  static QString addCaption();
  static QString updateCaption();

 protected:
  // Every way of closing (the Close button, the close box, Escape) passes here.
  void done(int result) override;

 private:
  void buildLayout();
  void registerHover();

  void Check2_Click();
  void Check3_Click();
  void Check5_Click();
  void ListView1_DblClick();
  void Form_Unload();

  // The row the update and the delete act on; -1 (after saying so) when there is none.
  int fieldRow();
  // Deletes the field under a progress dialog whose Cancel stops the engine's work; a cancelled
  // delete raises OperationCancelled, having changed nothing.
  static QString deletingWhat(const QString& caption, int row);
  template <typename Work>
  auto watched(const QString& what, Work work);
  bool confirmDelete(int row, const QString& caption, bool* holdsValues);
  // What the user is told when a deleted definition had no column to drop.
  static QString columnWasGone(const QString& caption, int row);
  static QString deleteCancelled(const QString& caption, int row);
  void fillFieldEditor(Form2& dialog, int row) const;
  void showFieldEditor(const QString& caption, const std::function<void(Form2&)>& fill);

  Form1* editor_;
  ui::WindowPointer* pointer_ = nullptr;
  bool unloaded_ = false;
  bool deleting_ = false;  // a delete runs: the window does not close meanwhile
};
