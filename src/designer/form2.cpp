#include "designer/form2.h"

#include "data/access1.h"
#include "data/captions.h"
#include "data/field_types.h"
#include "data/statements.h"
#include "designer/designer_support.h"
#include "designer/form6.h"
#include "editor/main_module.h"
#include "ui/look.h"
#include "ui/pointer.h"
#include "ui/twips.h"
#include "ui/vbtext.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>

namespace {

ui::AutoLabel* makeLabel(QWidget* parent) {
  return new ui::AutoLabel(QString(), Qt::AlignLeft, parent);
}

QLineEdit* makeTextBox(QWidget* parent, const QString& name) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(name);
  ui::makeWhite(t);
  return t;
}

ui::ListCombo* makeList(QWidget* parent, const QString& name) {
  auto* c = new ui::ListCombo(parent);
  c->setObjectName(name);
  return c;
}

}  // namespace

Form2::Form2(Form6* fieldList)
    // A window of its own, not a dialog type: it has its own place in the taskbar.
    : QDialog(fieldList, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowCloseButtonHint),
      Label1(QStringLiteral("Label1"), this, makeLabel),
      fieldList_(fieldList) {
  setObjectName(QStringLiteral("Form2"));
  buildLayout();
  pointer_ = new ui::WindowPointer(this);
  registerHover();
}

Form2::~Form2() = default;

void Form2::buildLayout() {
  ui::applyLook(this, ui::kFormFontSize);
  ui::setClientSize(this, 4695, 3495);

  const QStringList captions = {tr("Field Caption:"), tr("Field Type:"), tr("Field Size:")};
  const double captionTops[] = {270, 765, 1260};
  for (int i = 0; i < captions.size(); ++i) {
    ui::AutoLabel* label = Label1.create(i);
    ui::place(label, 180, captionTops[i], 1215, 225);
    label->setCaption(captions[i]);
  }

  Text1 = makeTextBox(this, QStringLiteral("Text1"));
  Text1->setMaxLength(captions::kMaxLength);
  ui::place(Text1, 1440, 180, 3135, 375);

  cboFieldType = makeList(this, QStringLiteral("cboFieldType"));
  // The list shows each type's name; its data is the type as stored.
  for (const QString& type : fieldtypes::stored()) {
    cboFieldType->addItem(fieldtypes::shown(type));
    cboFieldType->setItemData(cboFieldType->count() - 1, type, fieldtypes::kStoredRole);
  }
  cboFieldType->setListIndex(-1);
  ui::place(cboFieldType, 1440, 720, 3135, 345);

  Text2 = makeTextBox(this, QStringLiteral("Text2"));
  Text2->setText(QStringLiteral("8"));
  ui::place(Text2, 1440, 1215, 3135, 375);

  buildValuesFrame();

  // Each label names the box beside it, for a screen reader as for the eye.
  Label1[0]->setBuddy(Text1);
  Label1[1]->setBuddy(cboFieldType);
  Label1[2]->setBuddy(Text2);
  lblValues->setBuddy(cboFieldValues);

  Check2 = ui::newCommandButton(this, QStringLiteral("Check2"), tr("OK"), 120, 3000,
                               2250, 375);
  Check3 = ui::newCommandButton(this, QStringLiteral("Check3"), tr("Cancel"), 2430,
                               3000, 2130, 375);

  ui::chainTabOrder(
      {Text1, cboFieldType, Text2, Check2, Check3, cboFieldValues, Check1, Check4});

  // A change of type empties the values; picking the type already selected keeps them.
  connect(cboFieldType, &QComboBox::currentIndexChanged, this, [this] { cboFieldType_Click(); });
  connect(Check1, &ui::PushCheck::Click, this, [this] { Check1_Click(); });
  connect(Check4, &ui::PushCheck::Click, this, [this] { Check4_Click(); });
  connect(Check2, &ui::PushCheck::Click, this, [this] { Check2_Click(); });
  connect(Check3, &ui::PushCheck::Click, this, [this] { reject(); });
  connect(Text1, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Once a long caption is edited back within the limit, typing is limited again.
    if (text.size() <= captions::kMaxLength) Text1->setMaxLength(captions::kMaxLength);
  });
  Text1->installEventFilter(this);
  Text2->installEventFilter(this);
}

void Form2::buildValuesFrame() {
  Frame1 = new QGroupBox(tr("If Field Type is Dropdown"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  ui::makeWhite(Frame1);
  ui::place(Frame1, 120, 1680, 4455, 1215);

  lblValues = makeLabel(Frame1);
  lblValues->setObjectName(QStringLiteral("lblValues"));
  ui::place(lblValues, 120, 360, 1215, 225);
  lblValues->setCaption(tr("Field Values:"));

  cboFieldValues = makeList(Frame1, QStringLiteral("cboFieldValues"));
  ui::place(cboFieldValues, 1380, 360, 2925, 345);

  Check1 = ui::newCommandButton(Frame1, QStringLiteral("Check1"), tr("Add Values"),
                               1380, 720, 1395, 375);
  Check4 = ui::newCommandButton(Frame1, QStringLiteral("Check4"), tr("Clear"), 2880,
                               720, 1395, 375);
  enableValues(false, false);
}

void Form2::registerHover() {
  for (QWidget* b : {Check1, Check2, Check3, Check4}) pointer_->handOver(b);
  for (QWidget* area : {static_cast<QWidget*>(this), static_cast<QWidget*>(Frame1),
                        static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2)})
    pointer_->defaultOver(area);
}

void Form2::Form_Load() {
  mConnection = Access1::openConnection();
  selectType(typeTextfield);
  Main::centerForm(this);
  Main::loadHandCursor(pointer_);
}

bool Form2::isAddMode() const { return windowTitle() == Form6::addCaption(); }

void Form2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first box to type into: the caption, or the type when the caption is locked (update).
  QWidget* first = Text1->isEnabled() ? static_cast<QWidget*>(Text1) : cboFieldType;
  first->setFocus(Qt::OtherFocusReason);
}

void Form2::done(int result) {
  Access1::releaseConnection(mConnection);
  QDialog::done(result);
}

// --- type and values --------------------------------------------------------------------------

void Form2::selectType(int index) {
  if (cboFieldType->currentIndex() == index) cboFieldType_Click();
  else cboFieldType->setListIndex(index);  // the change runs the rules
}

void Form2::setTypeText(const QString& type) {
  selectType(cboFieldType->findData(type, fieldtypes::kStoredRole, Qt::MatchFixedString));
}

void Form2::cboFieldType_Click() {
  enableValues(false, false);
  cboFieldValues->clear();
  Text2->setEnabled(false);
  switch (cboFieldType->currentIndex()) {
    case typeCheckbox:
      enableValues(true, false);  // pick Yes or No, nothing else
      setValueItems({QStringLiteral("Yes"), QStringLiteral("No")});  // as stored; shown translated
      break;
    case typeDropdown:
      enableValues(true, true);
      break;
    case typeTextfield:
    case typeMultiline:
      Text2->setEnabled(true);
      break;
    default:
      break;
  }
}

void Form2::enableValues(bool list, bool buttons) {
  lblValues->setEnabled(list);
  cboFieldValues->setEnabled(list);
  Check1->setEnabled(buttons);
  Check4->setEnabled(buttons);
}

void Form2::setValueItems(const QStringList& items) {
  cboFieldValues->clear();
  // A check box's Yes and No are shown in the user's language; the item's data is the value as
  // stored, which the values string is made of.
  const QString type = cboFieldType->currentData(fieldtypes::kStoredRole).toString();
  for (const QString& item : items) {
    cboFieldValues->addItem(fieldtypes::shownValue(type, item));
    cboFieldValues->setItemData(cboFieldValues->count() - 1, item, fieldtypes::kStoredRole);
  }
  cboFieldValues->setListIndex(-1);  // a list filled from empty would select its first item
}

QString Form2::valuesString() const { return designer::joinValues(cboFieldValues); }

namespace {
// The input box lays itself out to its contents as it is shown, fixing its size to them; once
// it is laid out, it is allowed to be wider.
class MinimumWidthOnShow : public QObject {
 public:
  explicit MinimumWidthOnShow(int width) : width_(width) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* box = static_cast<QWidget*>(watched);
    if (box->layout()) box->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    box->setMinimumWidth(width_);
    box->resize(qMax(box->width(), width_), box->height());
    return false;
  }

 private:
  int width_;
};
}  // namespace

// The input box for one more value, wide enough to show its whole title.
QString Form2::askValue() {
  const QString title = tr("Input combobox default values");
  QInputDialog box(this);
  box.setWindowTitle(title);
  box.setLabelText(tr("Enter value: "));
  MinimumWidthOnShow wide(QFontMetrics(box.font()).horizontalAdvance(title) + kTitleBarRoom);
  box.installEventFilter(&wide);
  return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

void Form2::keyPressEvent(QKeyEvent* event) {
  // Enter is OK, wherever the focus is but on another button; Escape is Cancel (the dialog's own).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    auto* button = qobject_cast<ui::PushCheck*>(focusWidget());
    (button ? button : Check2)->press();
    return;
  }
  QDialog::keyPressEvent(event);
}

void Form2::Check1_Click() {
  const QString answer = askValue();
  if (ui::Trim(answer).isEmpty()) return;
  const QString problem = sql::quotedTextProblem(tr("A field value"), answer);
  if (!problem.isEmpty()) {
    refuse(tr("Invalid Field Value"), problem);
    return;
  }
  const int selected = cboFieldValues->currentIndex();
  cboFieldValues->addItem(answer);
  cboFieldValues->setListIndex(selected);
}

void Form2::Check4_Click() { cboFieldValues->clear(); }

QStringList Form2::fieldCaptions() const {
  const ui::ListView* list = fieldList_->ListView1;
  QStringList shown;
  for (int row = 0; row < list->rowCount(); ++row) shown << list->text(row);
  return shown;
}

bool Form2::fieldExists(const QString& caption) const {
  return captions::isTaken(caption, fieldCaptions());
}

// --- caption and size -------------------------------------------------------------------------

void Form2::setCaptionText(const QString& caption) {
  Text1->setMaxLength(qMax(captions::kMaxLength, int(caption.size())));
  Text1->setText(caption);
}

void Form2::Text1_LostFocus() {
  // A number cannot name a column: 12 becomes _12. "_12" is no number, so this never doubles.
  const QString typed = captions::asTyped(Text1->text());
  if (typed != Text1->text()) setCaptionText(typed);
}

void Form2::Text2_LostFocus() {
  if (ui::Val(Text2->text()) > 8) Text2->setText(QStringLiteral("8"));
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    // Only a move to another control of this window counts, not a switch of window or a popup.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == Text1) Text1_LostFocus();
      else if (watched == Text2) Text2_LostFocus();
    }
  }
  return QDialog::eventFilter(watched, event);
}
