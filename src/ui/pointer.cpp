#include "ui/pointer.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

namespace ui {

namespace {
const char kRole[] = "pelmoraHoverRole";
const char kNaturalCursor[] = "pelmoraNaturalCursor";
const char kRoleHand[] = "hand";
const char kRoleDefault[] = "default";
const char kRolePress[] = "press";

quint16 readLittle16(const QByteArray& bytes, int at) {
  return quint16(quint8(bytes[at])) | quint16(quint8(bytes[at + 1])) << 8;
}
}  // namespace

std::optional<QCursor> loadCursorFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // ICONDIR (reserved 0, type 2 = cursor, count) and the first entry's hotspot.
  if (bytes.size() < 22 || readLittle16(bytes, 0) != 0 || readLittle16(bytes, 2) != 2 ||
      readLittle16(bytes, 4) < 1)
    return std::nullopt;
  QImage image;
  if (!image.loadFromData(bytes, "cur") || image.isNull()) return std::nullopt;
  const int hotX = readLittle16(bytes, 10), hotY = readLittle16(bytes, 12);
  return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

WindowPointer::WindowPointer(QWidget* window) : QObject(window), window_(window) {}

void WindowPointer::setMouseIcon(std::optional<QCursor> icon) {
  icon_ = std::move(icon);
  apply();
}

void WindowPointer::setMousePointer(int pointer) {
  if (pointer == pointer_) return;
  pointer_ = pointer;
  apply();
}

void WindowPointer::apply() {
  // Give the children that carry a cursor of their own (text boxes) their own one back first.
  for (const QPointer<QWidget>& w : std::as_const(overridden_))
    if (w) w->setCursor(w->property(kNaturalCursor).value<QCursor>());
  overridden_.clear();
  if (pointer_ == vbDefault) {
    window_->unsetCursor();
    return;
  }
  const QCursor cursor = pointer_ == vbHourglass ? QCursor(Qt::WaitCursor)
                         : icon_                ? *icon_
                                                : QCursor(Qt::ArrowCursor);
  window_->setCursor(cursor);
  for (QWidget* w : window_->findChildren<QWidget*>()) {
    if (!w->testAttribute(Qt::WA_SetCursor)) continue;  // inherits the window's
    w->setProperty(kNaturalCursor, QVariant::fromValue(w->cursor()));
    w->setCursor(cursor);
    overridden_.append(w);
  }
}

void WindowPointer::hover(int pointerForArea) {
  if (pointer_ == vbHourglass) return;
  setMousePointer(pointerForArea);
}

void WindowPointer::watch(QWidget* area, const char* role) {
  QList<QWidget*> targets{area};
  if (auto* scroll = qobject_cast<QAbstractScrollArea*>(area)) targets << scroll->viewport();
  for (QWidget* w : targets) {
    w->setProperty(kRole, QByteArray(role));
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

void WindowPointer::handOver(QWidget* area) { watch(area, kRoleHand); }
void WindowPointer::defaultOver(QWidget* area) { watch(area, kRoleDefault); }
void WindowPointer::defaultOnPress(QWidget* area) { watch(area, kRolePress); }

bool WindowPointer::eventFilter(QObject* watched, QEvent* event) {
  const bool move = event->type() == QEvent::MouseMove;
  if (!move && event->type() != QEvent::MouseButtonPress) return false;
  // A child without a handler passes its mouse events on to its parent; only the area really
  // under the pointer may act, so that such a child leaves the setting alone.
  const QPoint at = window_->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
  QWidget* under = window_->childAt(at);
  // A disabled control gets no mouse events: its container does.
  while (under && !under->isEnabled()) under = under->parentWidget();
  if ((under ? under : window_) != watched) return false;
  const QByteArray role = watched->property(kRole).toByteArray();
  if (move) {
    if (role == kRoleHand) hover(vbCustom);
    else if (role == kRoleDefault) hover(vbDefault);
  } else if (event->type() == QEvent::MouseButtonPress && role == kRolePress) {
    hover(vbDefault);
  }
  return false;
}

}  // namespace ui
