// Working beside other users of the same records: a record another user changed or deleted since
// it was shown, and fields another user added or deleted since the form was built. What was typed
// is dropped only when the user says so; what cannot be put back is shown to them.

#include "editor/form1.h"

#include "data/catalogue.h"
#include "data/schema.h"
#include "data/statements.h"
#include "editor/globals.h"
#include "editor/value_control.h"
#include "ui/look.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

QString fieldsChanged() {
  return Form1::tr("Another user changed the fields of this database, so the form is built again.");
}
QString recordChanged() {
  return Form1::tr(
      "Another user changed this record after it was shown.\n\n"
      "Save your values over theirs, or show their values instead?");
}
QString recordDeletedSave() {
  return Form1::tr(
      "Another user deleted this record after it was shown.\n\n"
      "Save what you typed as a new record?");
}
QString recordDeleted() {
  return Form1::tr(
      "Another user deleted this record after it was shown, so the next record is shown instead.");
}
QString recordGoneBrowsing() {
  return Form1::tr(
      "Another user also deleted the record that was on show, so the next record is shown.");
}
QString recordGoneEditing() {
  return Form1::tr(
      "Another user also deleted the record you were editing: what you typed is kept as a new "
      "record. Press Save Record to save it, or Escape to drop it.");
}
QString typedKept() { return Form1::tr("What you typed is kept."); }
QString typedKeptLookFirst() {
  return Form1::tr("What you typed in the other fields is kept: press Save Record to save it.");
}

bool sameFields(const std::vector<schema::FieldDefinition>& a,
                const std::vector<schema::FieldDefinition>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.caption == y.caption && x.type == y.type && x.size == y.size && x.values == y.values;
  });
}

QString quoted(const QString& caption) { return u'"' + caption + u'"'; }

// A message whose text can be selected, so that a typed value it shows can be copied.
void tell(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, ui::applicationTitle(), text, QMessageBox::Ok, parent);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.exec();
}

}  // namespace

// --- fields another user added or deleted --------------------------------------------------

void Form1::noteBuiltFields(qint64 schemaVersion,
                            const std::vector<schema::FieldDefinition>& fields) {
  builtSchemaVersion_ = schemaVersion;
  builtFields_ = fields;
  builtColumns_ = recordColumnNames();
}

// The schema version tells cheaply that something may have changed; only then are the fields and
// the record columns read, and the form counts as changed only when they differ from its own.
bool Form1::fieldsChangedElsewhere() {
  const qint64 now = mConnection.SchemaVersion();
  if (now == builtSchemaVersion_) return false;
  if (!sameFields(readFields(), builtFields_) ||
      schema::recordColumns(mConnection) != builtColumns_)
    return true;
  builtSchemaVersion_ = now;
  return false;
}

bool Form1::keepUpWithFields(bool writing) {
  if (mRSRecords.State() != adodb::adStateOpen || !fieldsChangedElsewhere()) return true;
  return rebuildForOtherUser(static_cast<qint16>(SSTab1->tab()), writing);
}

// Every bound value control of the page with what it holds; while editing, `changed` marks what
// the user typed.
QList<Form1::TypedValue> Form1::typedValues() const {
  QList<TypedValue> out;
  for (const QWidget* control : mControls) {
    const int column = columnOf(control);
    if (column < 0) continue;
    out << TypedValue{mRSRecords.FieldName(column), control->accessibleName(),
                      editor::typedValue(control), mEditMode && editor::isChanged(control)};
  }
  return out;
}

// Back on the record that was on show after the build (a new one again when one was being
// added). False when that record is gone: the next one is on show.
bool Form1::returnToRecord(const QVariant& key, bool adding) {
  if (adding) {
    mRSRecords.AddNew();
    clearFields();
    return true;
  }
  if (key.isNull()) return true;  // no record was on show: the build shows the first
  moveAndShow([&] { mRSRecords.Find(sql::recordAtOrAfter(key.toString())); });
  return shownKey_ == key;
}

// Puts each value back into the control of its field on the page on show: every value of a new
// record, what was typed of a written one. Says, for the user, what had to stay out: the fields
// deleted (with what was typed in them) and the typed values whose field is now on another page.
QStringList Form1::putBackTyped(const QList<TypedValue>& values, bool adding, bool* lookFirst) {
  QStringList told;
  for (const TypedValue& v : values) {
    if (QWidget* control = controlOfColumn(v.column)) {
      if (adding || v.changed) editor::putTyped(control, v.value);
      continue;
    }
    const int page = pageOfColumn(v.column);
    if (page >= 0 && !v.changed) continue;  // untouched, and its field is still there
    *lookFirst = true;
    QString line = page < 0 ? tr("The field %1 was deleted.").arg(quoted(v.caption))
                            : tr("The field %1 is now on page %2.")
                                  .arg(quoted(v.caption))
                                  .arg(page + 1);
    if (v.changed) line += tr(" What you typed in it:\n%1").arg(v.value);
    told << line;
  }
  return told;
}

QWidget* Form1::controlOfColumn(const QString& name) const {
  for (QWidget* control : mControls) {
    const int column = columnOf(control);
    if (column >= 0 && mRSRecords.FieldName(column).compare(name, Qt::CaseInsensitive) == 0)
      return control;
  }
  return nullptr;
}

// The page (from 0) of the field the form shows the column with, or -1 when none does.
int Form1::pageOfColumn(const QString& name) const {
  const qsizetype column = builtColumns_.indexOf(name);
  if (column < 0) return -1;
  const std::vector<int> columns = catalogue::columnsOf(builtFields_, builtColumns_);
  const auto field = std::find(columns.begin(), columns.end(), int(column));
  if (field == columns.end()) return -1;
  return int(field - columns.begin()) / kFieldsPerPage;
}

// Builds the form again from the fields as they are now, on the record that was on show, and
// puts what was typed back where its field still is. True when the action that found the change
// can go on. False when the build failed or the record went too; and, for an action that writes
// (writing), when a field of the page is gone or a typed value had to stay out: the user looks at
// the new form before anything is written.
bool Form1::rebuildForOtherUser(qint16 tab, bool writing) {
  const bool editing = mEditMode != 0;
  bool adding = editing && mRSRecords.EditMode() == adodb::adEditAdd;
  const QList<TypedValue> values = typedValues();
  const QVariant key = shownKey_;
  Globals::gFieldsChanged = Globals::vbTrue;
  mTabSwitch = Globals::vbFalse;
  const BuildOutcome built = fullBuild(tab);
  if (built == BuildOutcome::NothingChanged) return false;  // told; the page and its values stay
  if (built == BuildOutcome::Failed || mRSRecords.State() != adodb::adStateOpen) {
    if (editing) tellTypedLeftOut(values);
    return false;
  }
  QStringList told{fieldsChanged()};
  const bool recordGone = !returnToRecord(key, adding);
  bool lookFirst = recordGone;
  if (!editing) {
    QList<TypedValue> gone;
    for (const TypedValue& v : values)
      if (!builtColumns_.contains(v.column)) gone << v;
    told << putBackTyped(gone, false, &lookFirst);
    if (recordGone) told << recordGoneBrowsing();
    tell(this, QMessageBox::Information, told.join(QStringLiteral("\n\n")));
    return !recordGone;
  }
  if (recordGone) {
    // Nothing typed is lost with it: the page becomes a new record, saved when the user says.
    mRSRecords.AddNew();
    clearFields();
    adding = true;
  }
  enableFields(true);
  told << putBackTyped(values, adding, &lookFirst);
  told << (recordGone ? recordGoneEditing() : lookFirst ? typedKeptLookFirst() : typedKept());
  tell(this, QMessageBox::Information, told.join(QStringLiteral("\n\n")));
  focusFirstControl();
  return !(writing && lookFirst);
}

// The build failed after the page was taken away: editing ends, and what was typed is shown.
void Form1::tellTypedLeftOut(const QList<TypedValue>& values) {
  leaveEditing();
  QStringList typed;
  for (const TypedValue& v : values)
    if (v.changed) typed << quoted(v.caption) + QStringLiteral(": ") + v.value;
  if (typed.isEmpty()) return;
  tell(this, QMessageBox::Warning,
       fieldsChanged() + tr(" The form could not be built again, so editing has "
                            "stopped. What you typed:\n%1").arg(typed.join(u'\n')));
}

// --- records another user changed or deleted -------------------------------------------------

void Form1::leaveEditing() {
  mEditMode = Globals::vbFalse;
  switchBar(false);
  enableFields(false);
}

// Shows the record that followed the one on show, which another user deleted; the last record
// when none follows, an empty page when none is left.
void Form1::moveOnAfterDeleted(const QString& told) {
  const QVariant key = shownKey_;
  if (!told.isEmpty()) tell(this, QMessageBox::Warning, told);
  moveAndShow([&] {
    mRSRecords.MoveFirst();
    if (!key.isNull() && !mRSRecords.IsEOF()) mRSRecords.Find(sql::recordAfter(key.toString()));
  });
}

// Editing starts from the record as it is stored now. False when another user deleted it: the
// next record is on show.
bool Form1::resyncBeforeEditing() {
  if (mRSRecords.IsEOF() || mRSRecords.IsBOF()) return true;
  try {
    mRSRecords.Resync();
  } catch (const adodb::Error& e) {
    if (e.Number() != adodb::errors::DeletedRow) throw;
    moveOnAfterDeleted(recordDeleted());
    return false;
  }
  setFieldsData();
  return true;
}

// Stores the page into the record and writes it. True when it was written; false when the user's
// answer about a record another user changed or deleted ended the write (editing goes on, or
// the record is shown as it is stored now).
bool Form1::writeRecord(qint16 page) {
  try {
    storeFieldsData(page);
    mRSRecords.Update();
    return true;
  } catch (const adodb::Error& e) {
    if (e.Number() == adodb::errors::RowChanged) return resolveChanged(page);
    if (e.Number() == adodb::errors::DeletedRow) return resolveDeleted(page);
    failedWrite(e);
  }
}

// Overwrite writes what was typed over the record as it is now (the columns nobody typed in keep
// the other user's values); Reload drops what was typed and shows the record as stored; Cancel
// goes on editing.
bool Form1::resolveChanged(qint16 page) {
  for (;;) {
    QMessageBox question(QMessageBox::Question, ui::applicationTitle(), recordChanged(),
                         QMessageBox::Cancel, this);
    QPushButton* overwrite = question.addButton(tr("Overwrite"),
                                                QMessageBox::AcceptRole);
    QPushButton* reload = question.addButton(tr("Reload"), QMessageBox::DestructiveRole);
    question.setDefaultButton(QMessageBox::Cancel);
    question.exec();
    const QAbstractButton* answer = question.clickedButton();
    if (answer != overwrite && answer != reload) return false;
    try {
      mRSRecords.Resync();
      if (answer == reload) {
        mRSRecords.CancelUpdate();
        leaveEditing();
        showCurrentRecord();
        return false;
      }
      mRSRecords.Update();
      return true;
    } catch (const adodb::Error& e) {
      if (e.Number() == adodb::errors::RowChanged) continue;  // changed once more meanwhile
      if (e.Number() == adodb::errors::DeletedRow) return resolveDeleted(page);
      failedWrite(e);
    }
  }
}

// Yes writes the page as a new record; No drops what was typed and moves on.
bool Form1::resolveDeleted(qint16 page) {
  QMessageBox question(QMessageBox::Question, ui::applicationTitle(), recordDeletedSave(),
                       QMessageBox::Yes | QMessageBox::No, this);
  question.setDefaultButton(QMessageBox::Yes);
  const bool saveAsNew = question.exec() == QMessageBox::Yes;
  if (mRSRecords.EditMode() != adodb::adEditNone) mRSRecords.CancelUpdate();
  if (!saveAsNew) {
    leaveEditing();
    moveOnAfterDeleted(QString());
    return false;
  }
  mRSRecords.AddNew();
  try {
    storeFieldsData(page);
    mRSRecords.Update();
  } catch (const adodb::Error& e) {
    failedWrite(e);  // still a new record, with every value in place
  }
  return true;
}
