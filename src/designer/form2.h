// The field editor: one field's caption, type, size and, for a check box or a drop-down, its
// values. The field list window (Form6) opens it to add a field (caption "Add Field") or to change
// one (any other caption; the caption box is then locked). It writes the catalogue and the record
// table on a connection of its own, puts the result straight into the field list and raises
// Globals::gFieldsChanged.
#pragma once

#include "data/captions.h"
#include "platform/adodb/adodb.h"
#include "ui/controlarray.h"
#include "ui/controls.h"
#include "ui/pushcheck.h"

#include <QDialog>
#include <QLineEdit>

class Form6;
class QGroupBox;

namespace ui {
class WindowPointer;
}

class Form2 : public QDialog {
  Q_OBJECT
 public:
  // How many characters can be typed into the caption box.
  static constexpr int kCaptionMaxLength = captions::kMaxLength;
  // Room a title bar takes beside its title (icon, buttons, margins), in pixels.
  static constexpr int kTitleBarRoom = 140;
  // The type list's entries, by index.
  enum FieldType { typeCheckbox = 0, typeDropdown = 1, typeTextfield = 2, typeMultiline = 3 };

  explicit Form2(Form6* fieldList);
  ~Form2() override;

  // Opens the connection, selects "Textfield", centres, takes the hand cursor. Raises
  // adodb::Error when the database cannot be opened.
  void Form_Load();

  bool isAddMode() const;

  // Puts a caption in the caption box whole, even one longer than typing allows.
  void setCaptionText(const QString& caption);
  // Selects the entry of the type list with that text (in any case) and runs the type rules;
  // a type that is none of the entries leaves no entry selected.
  void setTypeText(const QString& type);
  // Selects an entry (-1: none) and runs the type rules.
  void selectType(int index);
  // The values list holds these items, none selected.
  void setValueItems(const QStringList& items);
  // The values list as stored: items joined by ",", the selected one in brackets.
  QString valuesString() const;

  // True when a row of the field list has this caption, compared lower-cased.
  bool fieldExists(const QString& caption) const;
  QStringList fieldCaptions() const;  // the captions the field list shows

  // The rules that run when the caption box and the size box lose the focus.
  void Text1_LostFocus();
  void Text2_LostFocus();

  adodb::Connection mConnection;

  ui::ControlArray<ui::AutoLabel> Label1;  // 0 caption, 1 type, 2 size
  QLineEdit* Text1 = nullptr;              // caption
  ui::ListCombo* cboFieldType = nullptr;
  QLineEdit* Text2 = nullptr;              // size
  QGroupBox* Frame1 = nullptr;
  ui::AutoLabel* lblValues = nullptr;
  ui::ListCombo* cboFieldValues = nullptr;
  ui::PushCheck* Check1 = nullptr;  // Add Values
  ui::PushCheck* Check4 = nullptr;  // Clear
  ui::PushCheck* Check2 = nullptr;  // OK
  ui::PushCheck* Check3 = nullptr;  // Cancel

  ui::WindowPointer* pointer() const { return pointer_; }

 protected:
  // Every way of closing (OK, Cancel, the close box, Escape) passes here.
  void done(int result) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildLayout();
  void buildValuesFrame();
  void registerHover();

  void enableValues(bool list, bool buttons);
  void cboFieldType_Click();
  void Check1_Click();
  QString askValue();
  void Check2_Click();
  void Check4_Click();

  // OK.
  void runPendingFocusRule();
  bool passesChecks();
  bool passesTextChecks();
  bool refuse(const QString& title, const QString& text);
  void focusWholeCaption();
  void saveNewField(const QString& caption);
  void saveChangedField(const QString& caption);
  void showSaveError(const QString& description);

  Form6* fieldList_;
  ui::WindowPointer* pointer_ = nullptr;
};
