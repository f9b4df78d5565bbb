// The look every window shares: white, Arial bold (weight 700), fixed size, the application
// icon. Controls carry no font of their own, so they all take the window's.
#pragma once

#include <QList>
#include <QString>

class QColor;
class QWidget;

namespace ui {

constexpr double kFormFontSize = 9.0;
constexpr double kSearchFontSize = 9.75;

void applyLook(QWidget* window, double fontPointSize);
void makeWhite(QWidget* w);
// The colours of an ordinary text box: the system window colour behind the system text colour.
void makeSystemWindowColour(QWidget* w);

// A disabled control stays greyed but its text keeps at least 4.5:1 contrast with its
// background, so that a read-only page can be read.
void makeLegibleWhenDisabled(QWidget* w);
// The contrast of two colours as readability guidelines measure it, from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

QString applicationTitle();

// An error told to the user in a message box with the application's title; the window goes on.
void showError(QWidget* parent, const QString& description);

// Tab walks the widgets in the order given.
void chainTabOrder(const QList<QWidget*>& chain);

}  // namespace ui
