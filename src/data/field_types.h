// The field types and a check box's values as the user reads them. The database stores a type as
// the English text of the field editor's type list ("Textfield"...) and a check box's values as
// "Yes" and "No", whatever the user's language: those texts are data, and only what is shown is
// translated. A window shows these names and maps what the user picks back to the stored text.
#pragma once

#include <QString>
#include <QStringList>
#include <qnamespace.h>

namespace fieldtypes {

// The item data role under which a list of types or values keeps an item's stored text (the
// user role itself marks a drop-down's extra entry, ui::ListCombo).
constexpr int kStoredRole = Qt::UserRole + 1;

// The stored type texts, in the order of the field editor's type list.
QStringList stored();

// The name the user reads for a stored type (compared in any case); a type that is none of the
// four is shown as stored.
QString shown(const QString& storedType);

// A check box's value as the user reads it: "Yes" and "No" (also in brackets, as the selected
// value is stored) in the user's language; any other value, and every value of another type, as
// stored.
QString shownValue(const QString& storedType, const QString& value);

// A values string as the user reads it: each value as shownValue says.
QString shownValues(const QString& storedType, const QString& values);

}  // namespace fieldtypes
