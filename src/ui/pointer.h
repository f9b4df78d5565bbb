// The window-wide mouse pointer setting and the hover feedback built on it.
//
// A window keeps one setting: 0 the ordinary pointer, 11 busy, 99 the window's own picture (the
// hand, when one was loaded). The setting governs the pointer over the whole window, its controls
// included. Hover feedback only ever changes this setting: moving over a registered button sets
// 99, moving over a registered "default" area sets 0, and nothing changes while the setting is 11
// or over areas that were not registered.
#pragma once

#include <QCursor>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace ui {

enum MousePointer { vbDefault = 0, vbHourglass = 11, vbCustom = 99 };

// Reads a Windows cursor file (.cur), hotspot included. Nothing when the file is missing or is
// not a cursor picture.
std::optional<QCursor> loadCursorFile(const QString& path);

class WindowPointer : public QObject {
  Q_OBJECT
 public:
  explicit WindowPointer(QWidget* window);

  int mousePointer() const { return pointer_; }
  void setMousePointer(int pointer);

  bool hasMouseIcon() const { return icon_.has_value(); }
  const std::optional<QCursor>& mouseIcon() const { return icon_; }
  void setMouseIcon(std::optional<QCursor> icon);

  // Hover areas. For scroll areas (list views, multi-line text) the viewport is registered too.
  void handOver(QWidget* area);        // mouse move sets 99
  void defaultOver(QWidget* area);     // mouse move sets 0
  void defaultOnPress(QWidget* area);  // a mouse button pressed there sets 0

  // Follow a mouse move over an area as the hover rules say (also what the event filter calls).
  void hover(int pointerForArea);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QWidget* area, const char* role);
  void apply();

  QWidget* window_;
  int pointer_ = vbDefault;
  std::optional<QCursor> icon_;
  QList<QPointer<QWidget>> overridden_;  // children whose own cursor was replaced
};

}  // namespace ui
