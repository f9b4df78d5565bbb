#include "ui/screenfit.h"

#include "ui/pointer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace ui {

namespace {

const char kClientArea[] = "clientArea";
const char kClientScroll[] = "clientScroll";
// What the window holds besides its client area (the record editor's menu bar), in pixels.
const char kAround[] = "pelmoraAroundClientArea";

QMargins marginsOf(const QWidget* window) {
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                  frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

bool framed(const QWidget* window) { return window->frameGeometry() != window->geometry(); }

// The window's client area. A window whose controls sit on it directly gets one of its client
// size that takes them over, each at its place and as visible as it was.
QWidget* clientAreaOf(QWidget* window) {
  if (auto* area = window->findChild<QWidget*>(QLatin1String(kClientArea))) return area;
  auto* area = new QWidget(window);
  area->setObjectName(QLatin1String(kClientArea));
  area->setFixedSize(window->size());
  for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child == area || child->isWindow()) continue;
    const bool hidden = child->isHidden();
    const QRect place = child->geometry();
    child->setParent(area);
    child->setGeometry(place);
    if (!hidden) child->show();
  }
  // The new area is the window's background now: the pointer shows there as it did over the
  // window.
  if (auto* pointer = window->findChild<WindowPointer*>(QString(), Qt::FindDirectChildrenOnly))
    pointer->defaultOver(area);
  return area;
}

QScrollArea* scrollAround(QWidget* window, QWidget* client) {
  auto* scroll = new QScrollArea(window);
  scroll->setObjectName(QLatin1String(kClientScroll));
  scroll->setProperty(kAround, window->size() - client->size());
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // Tab walks the controls, as before
  scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (QLayout* layout = window->layout()) {
    delete layout->replaceWidget(client, scroll);
  } else {
    auto* own = new QVBoxLayout(window);
    own->setContentsMargins(0, 0, 0, 0);
    own->addWidget(scroll);
  }
  scroll->setWidget(client);
  client->show();
  scroll->show();  // a child made after its window was shown is not shown with it
  // Whatever takes the focus, by Tab, a click or the program, comes into view.
  QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
    if (now && scroll->widget() && scroll->widget()->isAncestorOf(now)) bringIntoView(now);
  });
  return scroll;
}

// The scroll area's size in `room`: the client area whole where it has room, else as much as
// there is, with a scroll bar along each side that does not fit.
QSize scrollSize(const QSize& client, const QSize& room, int bar) {
  bool across = client.height() > room.height(), down = client.width() > room.width();
  if (across && !down) down = client.width() + bar > room.width();
  if (down && !across) across = client.height() + bar > room.height();
  return QSize(down ? room.width() : client.width() + (across ? bar : 0),
               across ? room.height() : client.height() + (down ? bar : 0));
}

}  // namespace

QMargins frameMargins(const QWidget* window) {
  if (framed(window)) return marginsOf(window);
  // Not framed yet: as another window of the application is framed.
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != window && other->isVisible() && framed(other)) return marginsOf(other);
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return {};
  // A title bar about two lines of the desktop's font high, and a thin border.
  const int line = QFontMetrics(QApplication::font()).height();
  return QMargins(4, 2 * line + 4, 4, 4);
}

bool fitToArea(QWidget* window, const QRect& area) {
  if (QLayout* layout = window->layout()) layout->activate();
  const QMargins frame = frameMargins(window);
  const QSize room = area.size().shrunkBy(frame);
  auto* scroll = window->findChild<QScrollArea*>(QLatin1String(kClientScroll));
  if (!scroll) {
    if (window->width() <= room.width() && window->height() <= room.height()) return false;
    scroll = scrollAround(window, clientAreaOf(window));
  }
  const QSize around = scroll->property(kAround).toSize();
  const QSize client = scroll->widget()->size();
  const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
  const QSize size = scrollSize(client, (room - around).expandedTo(QSize(bar * 2, bar * 2)), bar);
  scroll->setFixedSize(size);
  window->setFixedSize(size + around);
  if (QLayout* layout = window->layout()) layout->activate();
  return size.width() < client.width() || size.height() < client.height();
}

void bringIntoView(QWidget* control) {
  QScrollArea* scroll = nullptr;
  for (QWidget* w = control->parentWidget(); w && !scroll; w = w->parentWidget())
    if (w->objectName() == QLatin1String(kClientScroll)) scroll = qobject_cast<QScrollArea*>(w);
  if (!scroll || !scroll->widget()) return;
  const QRect place(control->mapTo(scroll->widget(), QPoint()), control->size());
  const QSize view = scroll->viewport()->size();
  // Whole where it has room, else from its top-left corner on.
  const bool wide = place.width() > view.width(), high = place.height() > view.height();
  scroll->ensureVisible(wide ? place.left() : place.center().x(),
                        high ? place.top() : place.center().y(),
                        wide ? 0 : place.width() / 2 + 1, high ? 0 : place.height() / 2 + 1);
}

QPoint keptInside(const QRect& outer, const QRect& area) {
  const int x = qMax(area.left(), qMin(outer.left(), area.right() + 1 - outer.width()));
  const int y = qMax(area.top(), qMin(outer.top(), area.bottom() + 1 - outer.height()));
  return QPoint(x, y);
}

}  // namespace ui
