#include "editor/main_module.h"

#include "data/appdir.h"
#include "ui/pointer.h"
#include "ui/screenfit.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QDesktopServices>
#include <QScreen>
#include <QTimer>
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

namespace {

// A window's frame is only known once the window manager has framed it, after the first show:
// until then its size is a guess (ui::frameMargins). This looks at a window being shown, on its
// events and every 50 ms for two seconds, and centres it again, once, when its frame has
// arrived, so it ends centred on its outer frame. (A window manager that keeps the client where
// it was when it adds the frame sends no event for it.)
class FrameWatcher : public QObject {
 public:
  static constexpr const char* kName = "pelmoraFrameWatcher";
  explicit FrameWatcher(QWidget* form) : QObject(form), form_(form) {
    setObjectName(QLatin1String(kName));
    form->installEventFilter(this);
    giveUp_.start();
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, [this] { look(); });
    poll_.start();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const auto type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) look();
    return false;
  }

 private:
  void look() {
    if (done_) return;
    if (giveUp_.elapsed() > 2000) {
      finish();
    } else if (form_->isVisible() && form_->frameGeometry().size() != form_->size()) {
      finish();
      centerForm(form_);
    }
  }
  void finish() {
    done_ = true;
    poll_.stop();
    form_->removeEventFilter(this);
    deleteLater();
  }

  QWidget* form_;
  QElapsedTimer giveUp_;
  QTimer poll_;
  bool done_ = false;
};

}  // namespace

void centerForm(QWidget* form) {
  const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  centerForm(form, screen->geometry(), screen->availableGeometry());
}

void centerForm(QWidget* form, const QRect& screen, const QRect& available) {
  // Until the window manager has framed the window its frame is a guess: centre again then.
  if (form->frameGeometry() == form->geometry() &&
      !form->findChild<QObject*>(QLatin1String(FrameWatcher::kName), Qt::FindDirectChildrenOnly))
    new FrameWatcher(form);
  ui::fitToArea(form, available);
  const QSize outer = form->size().grownBy(ui::frameMargins(form));
  const double left = (ui::toTwips(screen.width()) - ui::toTwips(outer.width())) / 2;
  const double top = (ui::toTwips(screen.height()) - ui::toTwips(outer.height())) / 2;
  const QRect centred(screen.topLeft() + QPoint(ui::toPixels(left), ui::toPixels(top)), outer);
  // A window centred across a panel, or larger than the room left by the panels, keeps its
  // title bar on the screen.
  form->move(ui::keptInside(centred, available));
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
