#include "ui/pushcheck.h"

#include "ui/look.h"
#include "ui/twips.h"

namespace ui {

PushCheck::PushCheck(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setCheckable(true);
  // Enter in a dialog must not press whichever button happens to be the default.
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QAbstractButton::toggled, this, [this] { handleClick(); });
}

void PushCheck::setValue(int value) { setChecked(value == 1); }

void PushCheck::handleClick() {
  if (value() != 1) return;
  setValue(0);  // raises the handler once more, nested; it finds 0 and returns
  emit Click();
}

void PushCheck::press() {
  setValue(1);
  handleClick();
}

PushCheck* newCommandButton(QWidget* parent, const QString& name, const QString& caption,
                            double left, double top, double width, double height) {
  auto* b = new PushCheck(caption, parent);
  b->setObjectName(name);
  b->setAccessibleName(caption.trimmed());
  makeWhite(b);
  place(b, left, top, width, height);
  return b;
}

}  // namespace ui
