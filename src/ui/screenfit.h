// A window of fixed size on a screen too small for it (a laptop at 125 %, a full-HD screen at
// 200 %): the window keeps its title bar on the screen and every control within reach, its fixed
// layout scrolling inside it. On a screen where it fits, nothing changes.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

// The room the window manager's frame takes around a window: the real frame once the window is
// framed; before that the frame of another framed window of the application, or an estimate on
// a desktop that frames windows (none where nothing frames them, as when headless).
QMargins frameMargins(const QWidget* window);

// Fits a window into `area` (a screen's available area). When its outer frame is larger, the
// window's client area (its child "clientArea", or a new one that takes over every control at
// its place) goes into a scroll area and the window takes the size the area allows; a control
// that takes the focus is scrolled into view. Fitting again (on another area, with the real
// frame) sizes it anew. True when the window has to scroll.
bool fitToArea(QWidget* window, const QRect& area);

// Scrolls the client area of a window that scrolls so that the control is in view: whole where
// it has room, else from its top-left corner on. What fitToArea does for the control that takes
// the focus.
void bringIntoView(QWidget* control);

// Where a window's outer frame at `outer` goes: moved as little as it takes to lie in `area`,
// its top-left corner, and so its title bar, in it before all.
QPoint keptInside(const QRect& outer, const QRect& area);

}  // namespace ui
