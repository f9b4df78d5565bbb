// What the binding needs to know of a value control: its kind, told by the name of the control
// array it belongs to, and its text.
#pragma once

#include <QString>

class QWidget;

namespace editor {

enum class ValueKind { Text, Check, DropDown };

// "check2" and "combo1" (the array name, lower-cased); any other name is a text box.
ValueKind kindOf(const QWidget* control);

QString textOf(const QWidget* control);
void setTextOf(QWidget* control, const QString& text);

}  // namespace editor
