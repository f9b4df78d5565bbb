// Pieces the two field designer windows share.
#pragma once

#include <QString>

class QComboBox;

namespace designer {

// The values string: the items joined by ",", the selected one (if any) in square brackets.
QString joinValues(const QComboBox* list);

// A failed add or delete changes nothing (it runs as one transaction); the user is told so.
QString nothingChanged(const QString& description);

}  // namespace designer
