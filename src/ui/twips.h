// Positions and sizes of every window are given in twips (1440 to the inch). This is the one
// place that turns them into pixels, at the screen's logical DPI. A control keeps the twips it was
// given (as the property "twips"), so what the window was told can be read back exactly, fractions
// included, whatever the pixel rounding.
#pragma once

#include <QRectF>

class QWidget;

namespace ui {

constexpr double kTwipsPerInch = 1440.0;

double twipsPerPixel();
int toPixels(double twips);
double toTwips(int pixels);

void place(QWidget* w, double left, double top, double width, double height);
void setLeft(QWidget* w, double left);
void setTop(QWidget* w, double top);
void setWidth(QWidget* w, double width);
void setHeight(QWidget* w, double height);
// A window's fixed client area.
void setClientSize(QWidget* window, double width, double height);

QRectF twipsGeometry(const QWidget* w);
inline double left(const QWidget* w) { return twipsGeometry(w).left(); }
inline double top(const QWidget* w) { return twipsGeometry(w).top(); }
inline double width(const QWidget* w) { return twipsGeometry(w).width(); }
inline double height(const QWidget* w) { return twipsGeometry(w).height(); }

}  // namespace ui
