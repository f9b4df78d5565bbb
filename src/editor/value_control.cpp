#include "editor/value_control.h"

#include "editor/multiline_box.h"
#include "ui/controls.h"
#include "ui/vbtext.h"

#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVariant>

namespace editor {

namespace {

// What is kept beside a value control (not in properties of its own: looking a property up by
// its name costs more than showing a short value).
struct Kept {
  QVariant shown;  // what the control stood for right after its value was shown
  // A long text the control stands for while it shows only its start, and that start as the
  // control holds it.
  bool part = false;
  QString whole, start;
};

QHash<const QWidget*, Kept>& keptByControl() {
  static QHash<const QWidget*, Kept> kept;
  return kept;
}

const Kept* keptOf(const QWidget* control) {
  const auto& all = keptByControl();
  const auto at = all.constFind(control);
  return at == all.constEnd() ? nullptr : &*at;
}

Kept& keep(QWidget* control) {
  auto& all = keptByControl();
  auto at = all.find(control);
  if (at == all.end()) {
    at = all.insert(control, Kept());
    QObject::connect(control, &QObject::destroyed, [control] { keptByControl().remove(control); });
  }
  return *at;
}

// The text a text box holds, every character as it stands for it (textOf is for the eye).
QString heldText(const QWidget* control) {
  if (auto* box = qobject_cast<const MultiLineBox*>(control)) return box->value();
  return textOf(control);
}

bool showsStart(const QWidget* control) {
  const Kept* kept = keptOf(control);
  return kept && kept->part && heldText(control) == kept->start;
}

void dropWhole(QWidget* control) {
  if (const Kept* kept = keptOf(control); !kept || !kept->part) return;
  Kept& kept = keep(control);
  kept.part = false;
  kept.whole.clear();
  kept.start.clear();
}

// The text a text box stands for: the whole behind its start, or what it holds.
QString standsFor(const QWidget* control) {
  return showsStart(control) ? keptOf(control)->whole : heldText(control);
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

void remember(QWidget* control) { keep(control).shown = stateOf(control); }

qsizetype textLength(const QWidget* control) {
  if (auto* line = qobject_cast<const QLineEdit*>(control)) return line->text().size();
  if (auto* multi = qobject_cast<const QPlainTextEdit*>(control))
    return multi->document()->characterCount() - 1;  // without the closing paragraph mark
  return 0;
}

// Puts a text into a text box; the multi-line box wraps it as the whole text needs (the text
// itself may be the start of it), so that its start looks the same either way. A line box that
// holds that text already, untouched since, is left as it is (laying a text out is most of the
// cost of showing it).
void putText(QWidget* control, const QString& text, const QString& whole) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) {
    if (line->text() != text || line->isModified() || line->hasSelectedText() ||
        line->isUndoAvailable() || line->isRedoAvailable())
      line->setText(text);
    line->setCursorPosition(0);
  } else if (auto* box = qobject_cast<MultiLineBox*>(control)) {
    box->showText(text, whole);
  }
}

void showStart(QWidget* control, const QString& whole) {
  putText(control, ui::shownPart(whole), whole);
  Kept& kept = keep(control);
  kept.part = true;
  kept.whole = whole;
  kept.start = heldText(control);
}

// Editing: the whole text goes in, changed or not as before.
void showWhole(QWidget* control) {
  if (!showsStart(control)) {
    dropWhole(control);  // something else was put in meanwhile
    return;
  }
  const bool unchanged = !isChanged(control);
  const QString whole = keptOf(control)->whole;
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
  const QString name = control->objectName();
  if (name.compare(QLatin1String("check2"), Qt::CaseInsensitive) == 0) return ValueKind::Check;
  if (name.compare(QLatin1String("combo1"), Qt::CaseInsensitive) == 0) return ValueKind::DropDown;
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

bool isChanged(const QWidget* control) {
  const Kept* kept = keptOf(control);
  return stateOf(control) != (kept ? kept->shown : QVariant());
}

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
