#include "ui/look.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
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
  // Only the enabled states: a disabled control keeps the greyed look of the platform.
  const QPalette system = QApplication::palette();
  QPalette p = w->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Base, system.color(group, QPalette::Base));
    p.setColor(group, QPalette::Text, system.color(group, QPalette::Text));
  }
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

void showError(QWidget* parent, const QString& description) {
  QMessageBox::critical(parent, applicationTitle(), description);
}

void chainTabOrder(const QList<QWidget*>& chain) {
  for (int i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace ui
