/*
 * Shows a progress dialog for long work run on the caller's thread. The constructor starts the
 * clock and installs an application-wide event filter. Each throttled step() creates the dialog
 * once the delay has passed, moves its bar and pumps the event loop, while the filter drops input
 * outside the dialog. Cancel only sets the flag that step() returns.
 */
#include "ui/progress.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QWidget>
#include <QWindow>

#include <limits>

namespace ui {

namespace {
// Shared by every Progress; setDelayMs changes it for every one that looks afterwards.
int s_delayMs = 500;
// How often the event loop is looked at: often enough to paint and to see Cancel, rarely enough
// to cost nothing beside the work.
constexpr qint64 kLookEveryMs = 40;
}  // namespace

void Progress::setDelayMs(int ms) { s_delayMs = ms; }
int Progress::delayMs() { return s_delayMs; }

Progress::Progress(QWidget* window, const QString& what, qint64 total)
    : window_(window), what_(what), total_(total) {
  started_.start();
  // From here until destruction, every event of every object in the application passes through
  // eventFilter.
  QCoreApplication::instance()->installEventFilter(this);
}

Progress::~Progress() {
  QCoreApplication::instance()->removeEventFilter(this);
  delete dialog_;
}

void Progress::setWhat(const QString& what) {
  if (what == what_) return;
  what_ = what;
  if (dialog_) dialog_->setLabelText(what);
}

bool Progress::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Close: {
      auto* widget = qobject_cast<QWidget*>(watched);
      // Only another top-level window's close is refused, and only after refuseClosing(); the
      // dialog's own close and non-window widgets pass.
      if (!refuseClosing_ || !widget || !widget->isWindow() || widget == dialog_) return false;
      event->ignore();
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride: {
      // Input reaches the dialog's window first, then the widget under the pointer.
      if (auto* window = qobject_cast<QWindow*>(watched))
        return !(dialog_ && dialog_->windowHandle() == window);
      auto* widget = qobject_cast<QWidget*>(watched);
      return !(dialog_ && widget && (widget == dialog_ || dialog_->isAncestorOf(widget)));
    }
    default:
      return false;
  }
}

bool Progress::shown() const { return dialog_ && dialog_->isVisible(); }

void Progress::show() {
  dialog_ = new QProgressDialog(what_, QCoreApplication::translate("Progress", "Cancel"), 0, 0, window_);
  dialog_->setWindowTitle(QCoreApplication::applicationName().isEmpty()
                              ? QStringLiteral("Pelmora")
                              : QCoreApplication::applicationName());
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  // Values are kept in the dialog's int range, whatever the total.
  if (total_ > 0) dialog_->setRange(0, int(qMin<qint64>(total_, std::numeric_limits<int>::max())));
  QObject::connect(dialog_, &QProgressDialog::canceled, [this] { cancelled_ = true; });
  dialog_->show();
}

bool Progress::step(qint64 done) {
  const qint64 now = started_.elapsed();
  // Within 40 ms of the last look nothing happens, not even the event loop, so a cancel is seen at
  // the next look.
  if (lastLook_ >= 0 && now - lastLook_ < kLookEveryMs) return !cancelled_;
  lastLook_ = now;
  // Once the window is gone, the QPointer is null and the dialog never shows.
  if (!dialog_ && now >= s_delayMs && window_) show();
  if (dialog_ && total_ > 0) {
    // Example: done 50 of a total of 200, with maximum 200, gives 0.25 and the value 50; a done
    // past the total is clamped to it.
    const double share = double(qBound<qint64>(0, done, total_)) / double(total_);
    dialog_->setValue(int(share * dialog_->maximum()));
  }
  QCoreApplication::processEvents();
  return !cancelled_;
}

}  // namespace ui
