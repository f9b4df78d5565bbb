/*
 * Converts between twips and pixels at the primary screen's logical DPI. The twips rectangle is
 * stored as a widget property, so each setter changes one side of the exact stored value.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace ui {

namespace {
const char kTwipsProperty[] = "twips";

void apply(QWidget* w, const QRectF& t) {
  // Storing the twips rect keeps later setters from compounding pixel rounding.
  w->setProperty(kTwipsProperty, t);
  w->setGeometry(toPixels(t.left()), toPixels(t.top()), toPixels(t.width()),
                 toPixels(t.height()));
}
}  // namespace

double twipsPerPixel() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  // With no screen, or a DPI of zero or less, 96 is used.
  return kTwipsPerInch / (dpi > 0 ? dpi : 96.0);
}

// Rounds to the nearest pixel, halves away from zero.
int toPixels(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixel())); }

double toTwips(int pixels) { return pixels * twipsPerPixel(); }

QRectF twipsGeometry(const QWidget* w) {
  const QVariant v = w->property(kTwipsProperty);
  // A rect stored by place or a setter wins; otherwise it is derived from the pixel geometry.
  if (v.isValid()) return v.toRectF();
  const QRect g = w->geometry();
  return QRectF(toTwips(g.x()), toTwips(g.y()), toTwips(g.width()), toTwips(g.height()));
}

void place(QWidget* w, double left, double top, double width, double height) {
  apply(w, QRectF(left, top, width, height));
}

void setLeft(QWidget* w, double left) {
  QRectF t = twipsGeometry(w);
  t.moveLeft(left);
  apply(w, t);
}

void setTop(QWidget* w, double top) {
  QRectF t = twipsGeometry(w);
  t.moveTop(top);
  apply(w, t);
}

void setWidth(QWidget* w, double width) {
  QRectF t = twipsGeometry(w);
  t.setWidth(width);
  apply(w, t);
}

void setHeight(QWidget* w, double height) {
  QRectF t = twipsGeometry(w);
  t.setHeight(height);
  apply(w, t);
}

void setClientSize(QWidget* window, double width, double height) {
  // The window stores its client size at origin 0,0; the fixed size keeps it from being resized.
  window->setProperty(kTwipsProperty, QRectF(0, 0, width, height));
  window->setFixedSize(toPixels(width), toPixels(height));
}

}  // namespace ui
