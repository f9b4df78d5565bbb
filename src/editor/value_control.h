// What the binding needs to know of a value control: its kind, told by the name of the control
// array it belongs to; how a stored value is shown in it; whether the user changed it since; and
// what storing it writes.
//
// A control shows a value for the eye (a text box trims its blanks, a check box reads the
// number); storing writes back only what the user changed, so an untouched value keeps every
// stored byte. A control counts as changed when it holds something else than what it held right
// after the value was shown; a change back to exactly that counts as unchanged. A changed text
// keeps every character the user did not change (the multi-line box keeps its line breaks and
// no-break spaces, see multiline_box.h) and is stored from its trimmed form, which the user saw
// and edited.
//
// A long text (more than ui::kShownChars characters once trimmed) is shown by its start only while
// its control is disabled (browsing: a disabled control can be neither edited nor scrolled), so
// that browsing never lays out a long text; the whole text goes in when the control is made
// editable. What is stored is always whole.
#pragma once

#include <QString>

class QWidget;

namespace editor {

enum class ValueKind { Text, Check, DropDown };

// "check2" and "combo1" (the array name, lower-cased); any other name is a text box.
ValueKind kindOf(const QWidget* control);

// What the control shows: a text box's text, the text of the chosen drop-down entry (empty when
// none). For the eye: a long value shows its start only.
QString textOf(const QWidget* control);

// Shows a stored text (Null given as the empty text) and remembers what the control shows now.
void showValue(QWidget* control, const QString& stored);
// Enables or disables the control; an enabled one holds the whole of a long text.
void setEditable(QWidget* control, bool editable);
// Puts back what the user typed (as typedValue gave it) into a control showing a stored value, as
// typing it would: it counts as changed when it differs from that value.
void putTyped(QWidget* control, const QString& typed);
// True when the control holds something else than what showValue left in it.
bool isChanged(const QWidget* control);
// What storing the control writes: the text as typed (not trimmed) or the whole text behind a long
// value's start; "1" or "0" for a check box; the chosen drop-down entry's value.
QString typedValue(const QWidget* control);

}  // namespace editor
