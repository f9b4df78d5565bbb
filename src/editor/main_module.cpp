#include "editor/main_module.h"

#include "data/appdir.h"
#include "ui/pointer.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QScreen>
#include <QWidget>

#include <random>

namespace Main {

namespace {

int clockSeededDraw() {
  std::mt19937 generator(static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()));
  return std::uniform_int_distribution<int>(1, 100)(generator);
}

std::function<int()>& draw() {
  static std::function<int()> d = clockSeededDraw;
  return d;
}

std::function<void(const QUrl&)>& opener() {
  static std::function<void(const QUrl&)> o = [](const QUrl& url) {
    QDesktopServices::openUrl(url);
  };
  return o;
}

std::function<void()>& ender() {
  static std::function<void()> e = [] {
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
  };
  return e;
}

}  // namespace

void centerForm(QWidget* form) {
  const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect outer = form->frameGeometry();
  const double screenWidth = ui::toTwips(screen->geometry().width());
  const double screenHeight = ui::toTwips(screen->geometry().height());
  const double left = (screenWidth - ui::toTwips(outer.width())) / 2;
  const double top = (screenHeight - ui::toTwips(outer.height())) / 2;
  form->move(screen->geometry().topLeft() + QPoint(ui::toPixels(left), ui::toPixels(top)));
}

bool fileExists(const QString& path) { return appdir::exists(path); }

void loadHandCursor(ui::WindowPointer* pointer) {
  const QString path = appdir::file(QStringLiteral("HAND-M.CUR"));
  pointer->setMouseIcon(fileExists(path) ? ui::loadCursorFile(path) : std::nullopt);
}

void promoteHomePage() {
  if (draw()() == 7) opener()(kHomePage);
}

void setHomePageDraw(std::function<int()> d) { draw() = d ? std::move(d) : clockSeededDraw; }

void setHomePageOpener(std::function<void(const QUrl&)> o) {
  if (o) opener() = std::move(o);
}

void endApplication() { ender()(); }

void setApplicationEnder(std::function<void()> e) {
  if (e) ender() = std::move(e);
}

}  // namespace Main
