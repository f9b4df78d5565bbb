#include "editor/value_control.h"

#include "ui/controls.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace editor {

ValueKind kindOf(const QWidget* control) {
  const QString name = control->objectName().toLower();
  if (name == QLatin1String("check2")) return ValueKind::Check;
  if (name == QLatin1String("combo1")) return ValueKind::DropDown;
  return ValueKind::Text;
}

QString textOf(const QWidget* control) {
  if (auto* line = qobject_cast<const QLineEdit*>(control)) return line->text();
  if (auto* multi = qobject_cast<const QPlainTextEdit*>(control)) return multi->toPlainText();
  if (auto* combo = qobject_cast<const QComboBox*>(control))
    return combo->currentIndex() < 0 ? QString() : combo->currentText();
  return QString();
}

void setTextOf(QWidget* control, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    line->setText(text);
    line->setCursorPosition(0);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(control)) {
    multi->setPlainText(text);
  }
}

}  // namespace editor
