// Record binding: the value controls of the page on show and the current record of the records,
// bound by position. The k-th field of page p is the column p x 26 + k (column 0 is ID).

#include "editor/form1.h"

#include "editor/value_control.h"
#include "ui/vbtext.h"

namespace {

// The column a value control is bound to on the given page: its field's place on the page.
int pageColumn(const QWidget* control, int page, int fallbackPlace) {
  const QVariant column = control->property("column");
  if (column.isValid()) return column.toInt();
  const QVariant place = control->property("pagePlace");
  return page * Form1::kFieldsPerPage + (place.isValid() ? place.toInt() : fallbackPlace);
}

}  // namespace

QString Form1::nullToText(const QVariant& value) {
  return value.isNull() ? QString() : value.toString();
}

void Form1::setFieldsData() {
  if (mRSRecords.State() != adodb::adStateOpen) return;
  if (mRSRecords.IsEOF() || mRSRecords.IsBOF()) return;
  lblRecord->setCaption(QStringLiteral("Record ") + QString::number(mRSRecords.AbsolutePosition()) +
                        QStringLiteral(" of ") + QString::number(mRSRecords.RecordCount()));
  const int page = SSTab1->tab();
  for (int k = 1; k <= mControls.size(); ++k) {
    QWidget* control = mControls[k - 1];
    const int c = pageColumn(control, page, k);
    if (c < 0) continue;  // a field without a column has nothing to show
    const QString s = nullToText(mRSRecords.Fields(c).Value());
    switch (editor::kindOf(control)) {
      case editor::ValueKind::Check:
        static_cast<ui::ValueCheckBox*>(control)->setValue(ui::Val(s) == 1 ? 1 : 0);
        break;
      case editor::ValueKind::DropDown: {
        auto* combo = static_cast<ui::ListCombo*>(control);
        if (s.isEmpty()) combo->setListIndex(-1);
        else combo->showText(s);
        break;
      }
      case editor::ValueKind::Text:
        editor::setTextOf(control, ui::Trim(s));
        break;
    }
  }
}

void Form1::storeFieldsData(qint16 page) {
  for (int k = 1; k <= mControls.size(); ++k) {
    QWidget* control = mControls[k - 1];
    const int c = pageColumn(control, page, k);
    if (c < 0) continue;  // nor anywhere to store to
    adodb::Field column = mRSRecords.Fields(c);
    if (editor::kindOf(control) == editor::ValueKind::Check)
      column.setValue(static_cast<ui::ValueCheckBox*>(control)->value() == 1 ? QStringLiteral("1")
                                                                              : QStringLiteral("0"));
    else
      column.setValue(editor::textOf(control));  // as typed: not trimmed, empty stays empty
  }
}

void Form1::clearFields() {
  for (QLineEdit* t : Text1.elements()) t->setText(QString());
  for (QPlainTextEdit* t : Text2.elements()) t->setPlainText(QString());
  for (ui::ListCombo* c : Combo1.elements()) c->setListIndex(-1);
}

void Form1::enableFields(bool enabled) {
  // A field without a column stays read-only: nothing typed there could be saved.
  auto enable = [enabled](QWidget* w) { w->setEnabled(enabled && w->property("column").toInt() >= 0); };
  for (QWidget* w : Text1.elements()) enable(w);
  for (QWidget* w : Text2.elements()) enable(w);
  for (QWidget* w : Check2.elements()) enable(w);
  for (QWidget* w : Combo1.elements()) enable(w);
}

void Form1::showNoRecord() { lblRecord->setCaption(QStringLiteral("Record 0 of 0")); }

void Form1::emptyPage() {
  clearFields();
  for (ui::ValueCheckBox* c : Check2.elements()) c->setValue(0);
  showNoRecord();
}
