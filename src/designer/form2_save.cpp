// OK: the checks, then the save of a new field or of a changed one.

#include "designer/form2.h"

#include "data/captions.h"
#include "data/field_types.h"
#include "data/schema.h"
#include "data/statements.h"
#include "designer/designer_support.h"
#include "designer/form6.h"
#include "editor/globals.h"
#include "ui/events.h"
#include "ui/look.h"
#include "ui/vbtext.h"

#include <QMessageBox>

void Form2::runPendingFocusRule() {
  // A click moves the focus to OK first, which runs the rule of the box it leaves. A press from
  // the keyboard or from code does not, so the rule of the box still holding the focus runs here.
  QWidget* focused = focusWidget();
  if (focused == Text1) Text1_LostFocus();
  else if (focused == Text2) Text2_LostFocus();
}

bool Form2::refuse(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
  box.exec();
  return false;
}

void Form2::focusWholeCaption() {
  Text1->setFocus();
  Text1->selectAll();
}

bool Form2::passesChecks() {
  const QString caption = ui::Trim(Text1->text());
  QString problem;
  const captions::Fault fault = captions::check(caption, isAddMode() ? fieldCaptions() : QStringList(), &problem);
  if (fault == captions::Fault::Empty) {
    refuse(tr("Input Field Caption"), tr("You forgot to input field caption."));
    Text1->setFocus();
    return false;
  }
  if (cboFieldType->currentIndex() < 0) {
    refuse(tr("Select Field Type"), tr("You forgot to select field type."));
    cboFieldType->setFocus();
    return false;
  }
  if (fault == captions::Fault::Id)
    return refuse(tr("Cannot add id field"), tr("Cannot add this field."));
  if (!isAddMode()) return passesTextChecks();
  if (fault == captions::Fault::Taken) {
    refuse(tr("Field Already Exists"), tr("Field already exists!"));
    focusWholeCaption();
    return false;
  }
  if (fault == captions::Fault::Invalid) {
    refuse(tr("Invalid Field Caption"), problem);
    focusWholeCaption();
    return false;
  }
  return passesTextChecks();
}

bool Form2::passesTextChecks() {
  const QString sizeProblem = sql::quotedTextProblem(tr("The field size"), Text2->text());
  if (!sizeProblem.isEmpty()) {
    refuse(tr("Invalid Field Size"), sizeProblem);
    Text2->setFocus();
    Text2->selectAll();
    return false;
  }
  // Values from the file may hold what typing cannot put there.
  const QString valuesProblem = sql::quotedTextProblem(tr("A field value"), valuesString());
  if (!valuesProblem.isEmpty())
    return refuse(tr("Invalid Field Value"), valuesProblem);
  return true;
}

void Form2::saveNewField(const QString& caption) {
  const QString type = cboFieldType->currentData(fieldtypes::kStoredRole).toString(),
                size = Text2->text(), values = valuesString();
  // The column and its definition go in together or not at all.
  schema::addField(mConnection, {caption, type, size, values});
  ui::DoEvents(2);
  fieldList_->ListView1->addRow({caption, type, size, values});
}

void Form2::saveChangedField(const QString& caption) {
  const QString type = cboFieldType->currentData(fieldtypes::kStoredRole).toString(),
                size = Text2->text(), values = valuesString();
  // Exactly one definition is rewritten, or none.
  adodb::Transaction transaction(mConnection);
  const long changed = mConnection.Execute(sql::definitionUpdate(type, size, values, caption));
  if (changed == 0)
    throw adodb::Error(adodb::errors::NoCurrentRecord,
                       tr("The field \"%1\" is no longer in the database; close the "
                          "field list and open it again.")
                           .arg(caption));
  if (changed > 1)
    throw adodb::Error(adodb::errors::Unspecified,
                       tr("The database holds %1 definitions of the field \"%2\", so it "
                          "cannot tell which one to change.")
                           .arg(changed)
                           .arg(caption));
  transaction.commit();
  ui::ListView* list = fieldList_->ListView1;
  const int row = list->selectedRow();
  if (row < 0) {
    fieldList_->listFields();
    return;
  }
  list->setText(row, Text1->text());
  list->setSubItem(row, 1, type);
  list->setSubItem(row, 2, size);
  list->setSubItem(row, 3, values);
}

void Form2::showSaveError(const QString& description) {
  // Every save is one statement or one transaction.
  QMessageBox box(QMessageBox::NoIcon, ui::applicationTitle(), designer::nothingChanged(description),
                  QMessageBox::Ok, this);
  box.exec();
}

void Form2::Check2_Click() {
  runPendingFocusRule();
  if (!passesChecks()) return;
  const QString caption = ui::Trim(Text1->text());
  try {
    if (isAddMode()) saveNewField(caption);
    else saveChangedField(caption);
  } catch (const adodb::Error& e) {
    showSaveError(e.Description());
    return;
  } catch (const std::exception& e) {
    showSaveError(QString::fromLocal8Bit(e.what()));
    return;
  }
  Globals::gFieldsChanged = Globals::vbTrue;
  accept();
}
