#include "ui/look.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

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

namespace {

double luminance(const QColor& c) {
  auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

QColor mixed(const QColor& a, const QColor& b, double share) {
  return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                          float(a.greenF() * (1 - share) + b.greenF() * share),
                          float(a.blueF() * (1 - share) + b.blueF() * share));
}

// Greyed, yet readable: the text colour taken towards the background only as far as the
// contrast stays at kReadable.
QColor greyedText(const QColor& text, const QColor& background) {
  constexpr double kReadable = 4.6;  // a little above the 4.5:1 that readable text needs
  for (double share = 0.5; share > 0; share -= 0.05) {
    const QColor grey = mixed(text, background, share);
    if (contrastRatio(grey, background) >= kReadable) return grey;
  }
  return text;
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void makeLegibleWhenDisabled(QWidget* w) {
  QPalette p = w->palette();
  const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
      {QPalette::Text, QPalette::Base},
      {QPalette::ButtonText, QPalette::Button},
      {QPalette::WindowText, QPalette::Window}};
  for (const auto& [text, background] : pairs)
    p.setColor(QPalette::Disabled, text,
               greyedText(p.color(QPalette::Active, text), p.color(QPalette::Disabled, background)));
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
