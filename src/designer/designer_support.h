// Pieces the two field designer windows share.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace designer {

// An error of the data store, told to the user; the window goes on.
void showError(QWidget* parent, const QString& description);

// The values string: the items joined by ",", the selected one (if any) in square brackets.
QString joinValues(const QComboBox* list);
// Lets the windows catch up with what was just written.
void yieldTwice();

}  // namespace designer
