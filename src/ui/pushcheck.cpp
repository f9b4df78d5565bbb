#include "ui/pushcheck.h"

#include "ui/look.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>

namespace ui {

namespace {

// A screen reader meets a push button: its caption as its name, a press action, and no check
// state, whatever the value does underneath.
class PushCheckAccessible : public QAccessibleWidget {
 public:
  explicit PushCheckAccessible(PushCheck* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? button()->text().remove(u'&').trimmed() : name;
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = false;
    s.checked = false;
    s.pressed = button()->isDown();
    return s;
  }

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    if (button()->isEnabled()) button()->press();
  }

 private:
  PushCheck* button() const { return static_cast<PushCheck*>(widget()); }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
  if (className == QLatin1String(PushCheck::staticMetaObject.className()) && object &&
      object->isWidgetType())
    return new PushCheckAccessible(static_cast<PushCheck*>(object));
  return nullptr;
}

}  // namespace

PushCheck::PushCheck(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  static const bool accessible = [] {
    QAccessible::installFactory(accessibleFor);
    return true;
  }();
  Q_UNUSED(accessible);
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

void PushCheck::keyPressEvent(QKeyEvent* event) {
  // Return and Enter press a focused button as Space does, on every desktop; a held key presses
  // it once.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (!event->isAutoRepeat() && isEnabled()) click();
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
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
