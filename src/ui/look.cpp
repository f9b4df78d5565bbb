#include "ui/look.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QWidget>

namespace ui {

void makeWhite(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::Button, Qt::white);
  p.setColor(QPalette::Base, Qt::white);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void makeSystemWindowColour(QWidget* w) {
  const QPalette system = QApplication::palette();
  QPalette p = w->palette();
  p.setColor(QPalette::Base, system.color(QPalette::Base));
  p.setColor(QPalette::Text, system.color(QPalette::Text));
  w->setPalette(p);
}

void applyLook(QWidget* window, double fontPointSize) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(fontPointSize);
  font.setWeight(QFont::Bold);
  window->setFont(font);
  makeWhite(window);
  window->setWindowIcon(QIcon(QStringLiteral(":/pelmora/pelmora.png")));
}

QString applicationTitle() { return QStringLiteral("Pelmora"); }

}  // namespace ui
