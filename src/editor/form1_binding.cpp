// Record binding: the value controls of the page on show and the current record of the records,
// bound by position. The k-th field of page p is the column p x 26 + k (column 0 is ID).

#include "editor/form1.h"

#include "editor/value_control.h"

namespace {

// The column a value control not bound yet stands for on the given page: its field's place on
// the page.
int pageColumn(const QWidget* control, int page, int fallbackPlace) {
  const QVariant place = control->property("pagePlace");
  return page * Form1::kFieldsPerPage + (place.isValid() ? place.toInt() : fallbackPlace);
}

}  // namespace

int Form1::columnOf(const QWidget* control) const {
  const qsizetype k = mControls.indexOf(control);
  return k >= 0 && k < mControlColumns.size() ? mControlColumns[k] : -1;
}

QString Form1::nullToText(const QVariant& value) {
  return value.isNull() ? QString() : value.toString();
}

void Form1::setFieldsData() {
  if (mRSRecords.State() != adodb::adStateOpen) return;
  if (mRSRecords.IsEOF() || mRSRecords.IsBOF()) return;
  // Every value is read before anything on show changes: a read that fails (a lock held by
  // another program, a column gone) leaves the counter and the controls on the record they show.
  const QString counter =
      tr("Record %1 of %2").arg(mRSRecords.AbsolutePosition()).arg(mRSRecords.RecordCount());
  const int page = SSTab1->tab();
  // The key comes with every move, so it costs no read; it names the record after it is deleted.
  const QVariant key = mRSRecords.Fields(0).Value();
  const bool bound = mControlColumns.size() == mControls.size();
  QStringList values;
  values.reserve(mControls.size());
  for (int k = 1; k <= mControls.size(); ++k) {
    const int c = bound ? mControlColumns[k - 1] : pageColumn(mControls[k - 1], page, k);
    // A field without a column has nothing to show.
    values << (c < 0 ? QString() : nullToText(mRSRecords.Fields(c).Value()));
  }
  lblRecord->setCaption(counter);
  shownKey_ = key;
  for (int k = 0; k < mControls.size(); ++k) editor::showValue(mControls[k], values[k]);
}

void Form1::storeFieldsData(qint16 page) {
  // A new record takes every control; a written one only what the user changed, so that an
  // untouched value keeps every stored byte (blanks, line breaks, Null, odd check-box texts).
  const bool everything = mRSRecords.EditMode() == adodb::adEditAdd;
  // A store the database refused left its values in the record buffer; those still changed are
  // stored again below, and one changed back since must not be written with them.
  if (mRSRecords.EditMode() == adodb::adEditInProgress) mRSRecords.CancelUpdate();
  const bool bound = mControlColumns.size() == mControls.size();
  QList<adodb::Field> columns;
  QStringList values;
  for (int k = 1; k <= mControls.size(); ++k) {
    QWidget* control = mControls[k - 1];
    const int c = bound ? mControlColumns[k - 1] : pageColumn(control, page, k);
    if (c < 0) continue;  // nor anywhere to store to
    if (!everything && !editor::isChanged(control)) continue;
    columns << mRSRecords.Fields(c);  // a column gone fails here
    values << editor::typedValue(control);
  }
  for (int i = 0; i < columns.size(); ++i) columns[i].setValue(values[i]);
}

void Form1::clearFields() {
  for (QWidget* t : Text1.elements()) editor::showValue(t, QString());
  for (QWidget* t : Text2.elements()) editor::showValue(t, QString());
  for (QWidget* c : Combo1.elements()) editor::showValue(c, QString());
}

void Form1::enableFields(bool enabled) {
  // A field without a column stays read-only: nothing typed there could be saved.
  auto editable = [this, enabled](QWidget* w) {
    editor::setEditable(w, enabled && columnOf(w) >= 0);
  };
  for (QWidget* w : Text1.elements()) editable(w);
  for (QWidget* w : Text2.elements()) editable(w);
  for (QWidget* w : Check2.elements()) editable(w);
  for (QWidget* w : Combo1.elements()) editable(w);
}

void Form1::showNoRecord() {
  lblRecord->setCaption(tr("Record %1 of %2").arg(0).arg(0));
  shownKey_ = QVariant();
}

void Form1::emptyPage() {
  clearFields();
  for (QWidget* c : Check2.elements()) editor::showValue(c, QString());
  showNoRecord();
}
