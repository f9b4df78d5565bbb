#include "editor/value_control.h"

#include "editor/multiline_box.h"
#include "ui/controls.h"
#include "ui/vbtext.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVariant>

namespace editor {

namespace {

// What the control stood for right after its value was shown.
const char kShown[] = "pelmoraShown";
// A long text the control stands for while it shows only its start, and that start as the
// control holds it.
const char kWhole[] = "pelmoraWhole";
const char kStart[] = "pelmoraStart";

// The text a text box holds, every character as it stands for it (textOf is for the eye).
QString heldText(const QWidget* control) {
  if (auto* box = qobject_cast<const MultiLineBox*>(control)) return box->value();
  return textOf(control);
}

bool showsStart(const QWidget* control) {
  return control->property(kWhole).isValid() &&
         heldText(control) == control->property(kStart).toString();
}

void dropWhole(QWidget* control) {
  control->setProperty(kWhole, QVariant());
  control->setProperty(kStart, QVariant());
}

// The text a text box stands for: the whole behind its start, or what it holds.
QString standsFor(const QWidget* control) {
  return showsStart(control) ? control->property(kWhole).toString() : heldText(control);
}

// The state a change is told by: the text, the check box's value or the chosen entry.
QVariant stateOf(const QWidget* control) {
  switch (kindOf(control)) {
    case ValueKind::Check:
      return static_cast<const ui::ValueCheckBox*>(control)->value();
    case ValueKind::DropDown:
      return static_cast<const QComboBox*>(control)->currentIndex();
    case ValueKind::Text:
      break;
  }
  return standsFor(control);
}

void remember(QWidget* control) { control->setProperty(kShown, stateOf(control)); }

qsizetype textLength(const QWidget* control) {
  if (auto* line = qobject_cast<const QLineEdit*>(control)) return line->text().size();
  if (auto* multi = qobject_cast<const QPlainTextEdit*>(control))
    return multi->document()->characterCount() - 1;  // without the closing paragraph mark
  return 0;
}

// Puts a text into a text box; the multi-line box wraps it as the whole text needs (the text
// itself may be the start of it), so that its start looks the same either way.
void putText(QWidget* control, const QString& text, const QString& whole) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    line->setText(text);
    line->setCursorPosition(0);
  } else if (auto* box = qobject_cast<MultiLineBox*>(control)) {
    box->showText(text, whole);
  }
}

void showStart(QWidget* control, const QString& whole) {
  putText(control, ui::shownPart(whole), whole);
  control->setProperty(kWhole, whole);
  control->setProperty(kStart, heldText(control));
}

// Editing: the whole text goes in, changed or not as before.
void showWhole(QWidget* control) {
  if (!showsStart(control)) {
    dropWhole(control);  // something else was put in meanwhile
    return;
  }
  const bool unchanged = !isChanged(control);
  const QString whole = control->property(kWhole).toString();
  dropWhole(control);
  putText(control, whole, whole);
  if (unchanged) remember(control);
}

// Browsing again: a long text gives way to its start, changed or not as before. (Disabling a box
// that holds a long text, and has the focus, costs the toolkit a layout of the whole text.)
void showStartOnly(QWidget* control) {
  if (kindOf(control) != ValueKind::Text || showsStart(control) ||
      textLength(control) <= ui::kShownChars)
    return;
  const bool unchanged = !isChanged(control);
  showStart(control, heldText(control));
  if (unchanged) remember(control);
}

// A disabled control (browsing) shows only the start of a long text; an enabled one the whole.
void showText(QWidget* control, const QString& text) {
  dropWhole(control);
  if (text.size() <= ui::kShownChars || control->isEnabled()) putText(control, text, text);
  else showStart(control, text);
}

}  // namespace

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

void showValue(QWidget* control, const QString& stored) {
  switch (kindOf(control)) {
    case ValueKind::Check:
      static_cast<ui::ValueCheckBox*>(control)->setValue(ui::Val(stored) == 1 ? 1 : 0);
      break;
    case ValueKind::DropDown: {
      auto* combo = static_cast<ui::ListCombo*>(control);
      if (stored.isEmpty()) combo->setListIndex(-1);
      else combo->showText(stored);  // untrimmed: it must equal an entry
      break;
    }
    case ValueKind::Text:
      showText(control, ui::Trim(stored));
      break;
  }
  remember(control);
}

void putTyped(QWidget* control, const QString& typed) {
  switch (kindOf(control)) {
    case ValueKind::Check:
      static_cast<ui::ValueCheckBox*>(control)->setValue(typed == QLatin1String("1") ? 1 : 0);
      return;
    case ValueKind::DropDown: {
      auto* combo = static_cast<ui::ListCombo*>(control);
      if (typed.isEmpty()) combo->setListIndex(-1);
      else combo->showText(typed);
      return;
    }
    case ValueKind::Text:
      break;
  }
  dropWhole(control);
  putText(control, typed, typed);
}

void setEditable(QWidget* control, bool editable) {
  if (editable) {
    control->setEnabled(true);
    showWhole(control);
  } else {
    showStartOnly(control);
    control->setEnabled(false);
  }
}

bool isChanged(const QWidget* control) { return stateOf(control) != control->property(kShown); }

QString typedValue(const QWidget* control) {
  switch (kindOf(control)) {
    case ValueKind::Check:
      return static_cast<const ui::ValueCheckBox*>(control)->value() == 1 ? QStringLiteral("1")
                                                                           : QStringLiteral("0");
    case ValueKind::DropDown:
      return static_cast<const ui::ListCombo*>(control)->value();
    case ValueKind::Text:
      break;
  }
  return standsFor(control);
}

}  // namespace editor
