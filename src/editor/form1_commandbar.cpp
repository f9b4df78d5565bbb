// The command bar: twelve buttons that walk, create, edit, save and delete records, rebuild the
// fields and open the other windows. While browsing every button but Save Record is enabled;
// while editing only Save Record is.

#include "editor/form1.h"

#include "data/schema.h"
#include "data/trash.h"
#include "designer/form6.h"
#include "editor/globals.h"
#include "editor/value_control.h"
#include "search/form4.h"
#include "ui/look.h"

#include <QLocale>
#include <QMessageBox>

void Form1::Check1_Click(int index) {
  // A build yields to the event loop as it goes; a press then would act on half-built controls.
  if (mBuilding) return;
  guarded([&] {
    switch (index) {
      case cmdFirst: firstRecord(); break;
      case cmdPrevious: previousRecord(); break;
      case cmdNext: nextRecord(); break;
      case cmdLast: lastRecord(); break;
      case cmdEditRecord: editRecord(); break;
      case cmdCreateRecord: createRecord(); break;
      case cmdSaveRecord: saveRecord(); break;
      case cmdDeleteRecord: deleteRecord(); break;
      case cmdRefreshFields: generateControls(static_cast<qint16>(SSTab1->tab())); break;
      case cmdSetupFields: setupFields(); break;
      case cmdSearch: search(); break;
      case cmdGenerateReports: generateReports(); break;
      default: break;
    }
  });
}

void Form1::switchBar(bool editing) {
  for (int i : Check1.indexes()) Check1[i]->setEnabled((i == cmdSaveRecord) == editing);
  syncMenuWithBar();
}

namespace {
QString typedIsKept() {
  return Form1::tr(
      "What you typed is kept: press Save Record to try again, or Escape to stop editing.");
}

bool hasRecords(const adodb::Recordset& rs) { return rs.State() == adodb::adStateOpen; }
}  // namespace

// A move and the show of the record it reaches are one step: when either fails, the records go
// back to the record on show, so the counter, the values and the current record stay one record.
// A move re-reads the keys when other users added or deleted records, so the position is taken
// from the records after the move, never counted along; a move past either end stays on the
// record at that end, read afresh, and a table others emptied shows no record.
void Form1::moveAndShow(const std::function<void()>& move) {
  const long before = mRSRecords.AbsolutePosition();
  try {
    move();
    if (mRSRecords.IsEOF() && !mRSRecords.IsBOF()) mRSRecords.MoveLast();
    else if (mRSRecords.IsBOF() && !mRSRecords.IsEOF()) mRSRecords.MoveFirst();
    showCurrentRecord();
  } catch (...) {
    try {
      if (before >= 1 && before <= mRSRecords.RecordCount()) mRSRecords.setAbsolutePosition(before);
    } catch (const adodb::Error&) {
      // The first error is the one to tell.
    }
    throw;
  }
}

void Form1::showCurrentRecord() {
  if (mRSRecords.IsEOF() || mRSRecords.IsBOF()) {
    emptyPage();
    mIndex = 0;
    return;
  }
  setFieldsData();
  mIndex = static_cast<qint32>(mRSRecords.AbsolutePosition());
}

// A move in the records, on a form that matches the fields as they are now. The check of the
// fields and the move read one state of the database (on a file: one read a press); when another
// user changed the fields, the form is built again first, outside that read (it may ask).
void Form1::browse(const std::function<void()>& move) {
  if (!hasRecords(mRSRecords)) return;
  {
    const adodb::ReadTogether read(mConnection);
    if (!fieldsChangedElsewhere()) {
      moveAndShow(move);
      return;
    }
  }
  if (rebuildForOtherUser(static_cast<qint16>(SSTab1->tab()), false)) moveAndShow(move);
}

// No move is skipped for a count the records were opened with: only a move learns of records
// other users added or deleted since.
void Form1::firstRecord() {
  browse([this] { mRSRecords.MoveFirst(); });
}

// Without a record on show (the table was empty) the records others added since are reached
// from the end the button walks from.
void Form1::previousRecord() {
  browse([this] {
    if (mRSRecords.IsBOF()) mRSRecords.MoveLast();
    else mRSRecords.MovePrevious();
  });
}

void Form1::nextRecord() {
  browse([this] {
    if (mRSRecords.IsEOF()) mRSRecords.MoveFirst();
    else mRSRecords.MoveNext();
  });
}

void Form1::lastRecord() {
  browse([this] { mRSRecords.MoveLast(); });
}

void Form1::focusFirstControl() {
  if (!mControls.isEmpty()) mControls.first()->setFocus();
}

void Form1::requireRecords() const {
  if (mRSRecords.State() != adodb::adStateOpen)
    throw adodb::Error(adodb::errors::ObjectClosed,
                       tr("The records are not open, so there is nothing to edit. "
                          "Press \"Refresh Fields\" to open them again."));
}

void Form1::editRecord() {
  requireRecords();
  if (!keepUpWithFields(false) || !resyncBeforeEditing()) return;
  switchBar(true);
  enableFields(true);
  focusFirstControl();
  mEditMode = Globals::vbTrue;
}

void Form1::createRecord() {
  requireRecords();
  if (!keepUpWithFields(false)) return;
  switchBar(true);
  clearFields();
  enableFields(true);
  focusFirstControl();
  mRSRecords.AddNew();
  mEditMode = Globals::vbTrue;
}

void Form1::saveRecord() {
  try {
    if (!keepUpWithFields(true)) return;
  } catch (const adodb::Error& e) {
    failedWrite(e);
  }
  // Editing an empty table leaves no record to store into: what was typed becomes a new record.
  if (mRSRecords.State() == adodb::adStateOpen && mRSRecords.EditMode() == adodb::adEditNone &&
      (mRSRecords.IsEOF() || mRSRecords.IsBOF()))
    mRSRecords.AddNew();
  if (!writeRecord(static_cast<qint16>(SSTab1->tab()))) return;
  leaveEditing();
  try {
    moveAndShow([this] { mRSRecords.MoveLast(); });
  } catch (const adodb::Error& e) {
    // The record is saved; show it, whatever it was, rather than a counter of another one.
    guardedQuietly([this] { setFieldsData(); });
    throw adodb::Error(e.Number(), tr("The record was saved, but the last record could not be "
                                      "shown:\n%1").arg(e.Description()));
  }
}

// A write the database refused: still editing, with what was typed in place.
void Form1::failedWrite(const adodb::Error& e) {
  const QStringList gone = fieldsGone();
  if (!gone.isEmpty()) throw adodb::Error(e.Number(), fieldsGoneMessage(gone), e.Statement());
  throw adodb::Error(e.Number(), e.Description() + QStringLiteral("\n\n") + typedIsKept(),
                     e.Statement());
}

// The columns the records were opened with that the table no longer has: another user or
// program deleted their fields. Empty when it cannot be told.
QStringList Form1::fieldsGone() {
  QStringList gone;
  try {
    const QStringList now = schema::recordColumns(mConnection);
    for (const QString& name : recordColumnNames())
      if (!now.contains(name, Qt::CaseInsensitive)) gone << name;
  } catch (const adodb::Error&) {
    return {};
  }
  return gone;
}

QString Form1::fieldsGoneMessage(const QStringList& gone) {
  QStringList quoted;
  for (const QString& name : gone) quoted << QStringLiteral("\"%1\"").arg(name);
  return tr("The field %1 is no longer in the database: another user or program deleted it, "
            "so this record cannot be saved as the page shows it.\n\n"
            "What you typed is kept: press Escape to stop editing, then Refresh "
            "Fields to rebuild the page.",
            nullptr, int(gone.size()))
      .arg(QLocale().createSeparatedList(quoted));
}

// A new record counts as typed only once something was typed into it: an empty one is dropped
// unasked.
bool Form1::somethingTyped() const {
  for (const QWidget* control : mControls)
    if (editor::isChanged(control)) return true;
  return false;
}

// Escape while editing: back to browsing, showing the record as it is stored. What was typed is
// dropped, so the user is asked first when there is anything to drop.
void Form1::cancelEditing() {
  if (!mEditMode) return;
  if (somethingTyped()) {
    QMessageBox question(QMessageBox::Question, tr("Question"),
                         tr("Stop editing and drop what you typed?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) return;
  }
  guardedQuietly([this] {
    if (mRSRecords.State() == adodb::adStateOpen) mRSRecords.CancelUpdate();
  });
  leaveEditing();
  if (mRSRecords.State() != adodb::adStateOpen || mRSRecords.IsEOF() || mRSRecords.IsBOF()) {
    emptyPage();
    return;
  }
  // A page whose fields have changed underneath may not show; Refresh Fields rebuilds it.
  guarded([this] {
    setFieldsData();
    mIndex = static_cast<qint32>(mRSRecords.AbsolutePosition());
  });
}

QString Form1::deleteQuestion() {
  QString subject;
  if (mControls.isEmpty()) {
    subject = lblRecord->caption();
  } else {
    QWidget* first = mControls.first();
    subject = editor::kindOf(first) == editor::ValueKind::Check
                  ? QString::number(static_cast<ui::ValueCheckBox*>(first)->value())
                  : editor::textOf(first);
  }
  return tr("Do you really want to delete this Record ?\nFor: %1").arg(subject);
}

void Form1::deleteRecord() {
  if (!hasRecords(mRSRecords) || !keepUpWithFields(false)) return;
  if (mRSRecords.IsEOF() || mRSRecords.IsBOF()) return;
  QMessageBox question(QMessageBox::Question, tr("Question"), deleteQuestion(),
                       QMessageBox::Yes | QMessageBox::No, this);
  question.setDefaultButton(QMessageBox::No);
  if (question.exec() != QMessageBox::Yes) return;
  // The record goes into the deleted records with every value, in the same transaction, so that
  // Records > Deleted Records... can put it back.
  if (!trash::deleteRecord(mConnection, mRSRecords.Fields(0).Value().toLongLong()))
    QMessageBox::information(this, ui::applicationTitle(),
                             tr("Another user deleted this record already."));
  // The first record, or an empty page when none is left: never the deleted values. The move
  // reads the keys again, so the record deleted by key is gone from them too.
  moveAndShow([this] { mRSRecords.MoveFirst(); });
}

void Form1::showModalOver(QDialog* form) {
  form->exec();
  delete form;
  // The focus comes back to this window from another window of the application.
  Form_Activate();
}

void Form1::setupFields() {
  Globals::gFieldsChanged = Globals::vbFalse;
  auto* fieldList = new Form6(this);
  if (!guarded([&] { fieldList->Form_Load(); })) {
    delete fieldList;
    return;
  }
  showModalOver(fieldList);
}

void Form1::search() {
  // The search lists the fields of the page on show: they must be the fields as they are now.
  if (!keepUpWithFields(false)) return;
  auto* searchWindow = new Form4(this);
  showModalOver(searchWindow);
}
