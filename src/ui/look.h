// The look every window shares: Arial bold (weight 700), fixed size, the application icon, and
// white behind dark text on a light desktop. On a dark desktop (light text on a dark window) the
// windows take the desktop's own colours instead. Either way every text reads at 4.5:1 or more
// against what lies behind it, greyed (disabled) texts included, and the colours follow when the
// desktop's palette changes while Pelmora runs. Controls carry no font of their own, so they all
// take the window's.
#pragma once

#include <QList>
#include <QString>

class QColor;
class QPalette;
class QWidget;

namespace ui {

constexpr double kFormFontSize = 9.0;
constexpr double kSearchFontSize = 9.75;

// The contrast readable text needs against its background.
constexpr double kReadableContrast = 4.5;

void applyLook(QWidget* window, double fontPointSize);
// The window, button and text box backgrounds: white on a light desktop, the desktop's own on a
// dark one; the texts in front of them readable.
void makeWhite(QWidget* w);
// The same for a value control on the record editor's frame: white on a light desktop, the text
// box colour (as the frame's) on a dark one.
void makeWhiteField(QWidget* w);
// The colours of an ordinary text box: the system window colour behind the system text colour.
void makeSystemWindowColour(QWidget* w);
// An area filled with the system window colour (the record editor's frame), its texts readable.
void makeSystemWindowArea(QWidget* w);

// A disabled control stays greyed but its text keeps at least 4.5:1 contrast with its
// background, so that a read-only page can be read.
void makeLegibleWhenDisabled(QWidget* w);
// The contrast of two colours as readability guidelines measure it, from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
// Light text on a dark window.
bool isDark(const QPalette& palette);

QString applicationTitle();

// An error told to the user in a message box with the application's title; the window goes on.
void showError(QWidget* parent, const QString& description);

// Tab walks the widgets in the order given.
void chainTabOrder(const QList<QWidget*>& chain);

}  // namespace ui
