// Pieces the two field designer windows share.
#pragma once

#include "platform/adodb/adodb.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace ui {
class PushCheck;
class WindowPointer;
}  // namespace ui

namespace designer {

// A white command button with its name, caption and place in twips.
ui::PushCheck* addButton(QWidget* parent, const QString& name, const QString& caption,
                         double left, double top, double width, double height);

// Tab walks the widgets in the order given.
void setTabOrder(const QList<QWidget*>& chain);

// The application directory's hand cursor becomes the window's picture, when the file is there.
void loadHandCursor(ui::WindowPointer* pointer);

// Closes the connection if it is open and lets it go; a broken one must not stop a window closing.
void releaseConnection(adodb::Connection& connection);

// An error of the data store, told to the user; the window goes on.
void showError(QWidget* parent, const QString& description);

// The values string: the items joined by ",", the selected one (if any) in square brackets.
QString joinValues(const QComboBox* list);
// The items of a values string, brackets kept; the empty string has none.
QStringList splitValues(const QString& values);

// Lets the windows catch up with what was just written.
void yieldTwice();

}  // namespace designer
