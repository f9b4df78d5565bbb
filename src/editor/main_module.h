// Shared routines of the windows: centring, the file test, the start-up promotion.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QRect;
class QWidget;

namespace ui {
class WindowPointer;
}

namespace Main {

inline const QUrl kHomePage = QUrl(QStringLiteral("https://pelmora.org/"));

// Puts the window's outer frame in the middle of its screen. A window larger than the screen's
// available area is fitted into it first (ui::fitToArea), and a window is never placed with its
// title bar off that area.
void centerForm(QWidget* form);
// The same on a screen of that geometry and available area.
void centerForm(QWidget* form, const QRect& screen, const QRect& available);

// True when the path's date and time can be read (files and directories); never raises.
bool fileExists(const QString& path);

// HAND-M.CUR (beside the program, or in share/pelmora when installed) becomes the window's
// picture when the file is there and reads as a cursor; otherwise the window has none.
void loadHandCursor(ui::WindowPointer* pointer);

// One start in a hundred opens the home page in the desktop's browser: the draw is a number
// from 1 to 100, and only 7 opens it.
void promoteHomePage();
// Tests replace the draw and the opener, so that no test ever opens a browser.
void setHomePageDraw(std::function<int()> draw);
void setHomePageOpener(std::function<void(const QUrl&)> opener);

// Ends the application at once. Tests replace it to see that it happened.
void endApplication();
void setApplicationEnder(std::function<void()> ender);

}  // namespace Main
