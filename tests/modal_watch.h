// Watching for the modal windows a press opens. A modal window runs its own event loop inside the
// press that opened it, so a test answers it from a timer set beforehand (onNextModal and the
// other helpers of app_fixture.h build on this).
//
// A watcher acts on a window only once it is the active window: before that, the focus has not
// moved into it, and what a box does when it loses the focus has not happened. A watcher never
// gives up silently: a window that does not come in time, or does not become active, fails the
// running test with a message saying so, and a window that comes after the test stopped waiting
// for it is closed, so that the test goes on to its end instead of hanging until its time limit.
// A watcher ends with the test function (and data row) that set it.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace modal_watch {

// How long a modal window may take to come when none is named, and to become the active window.
inline constexpr int kComeMs = 10000;
inline constexpr int kActiveMs = 5000;
// Marks a window a watcher has acted on, so that no other one acts on it too.
inline constexpr char kActedOn[] = "pelmoraTestActedOn";

// The test function and data row running now.
inline QByteArray runningTest() {
  const char* function = QTest::currentTestFunction();
  const char* tag = QTest::currentDataTag();
  return QByteArray(function ? function : "") + '/' + QByteArray(tag ? tag : "");
}

// Fails the running test. From a timer inside a modal window's loop QFAIL cannot end the test
// function; this marks it failed, and the test's own checks follow.
inline void fail(const QString& why) { QTest::qFail(qPrintable(why), __FILE__, __LINE__); }

inline QString describe(const QWidget* window) {
  QString text = QStringLiteral("%1 \"%2\"")
                     .arg(QString::fromLatin1(window->metaObject()->className()),
                          window->windowTitle());
  if (auto* box = qobject_cast<const QMessageBox*>(window))
    text += QStringLiteral(" saying \"%1\"").arg(box->text().left(300));
  return text;
}

// Closes a window as its close button would (a message box as by Escape); a dialog that refuses
// is rejected.
inline void dismiss(QWidget* window) {
  window->setProperty(kActedOn, true);
  window->close();
  if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) dialog->reject();
}

// A modal window that no watcher has acted on yet.
inline bool unanswered(const QWidget* window) {
  return window && window->isVisible() && !window->property(kActedOn).toBool();
}

// Tells, tick by tick, when a modal window may be acted on: once it is the active window. One
// that stays inactive past kActiveMs fails the test and is dismissed.
class Readiness {
 public:
  enum State { Wait, Ready, Dismissed };
  State of(QWidget* window) {
    if (window != seen_) {
      seen_ = window;
      since_.start();
    }
    if (window->isActiveWindow()) return Ready;
    if (since_.elapsed() <= kActiveMs) return Wait;
    fail(QStringLiteral("%1 did not become the active window within %2 ms; it was closed")
             .arg(describe(window))
             .arg(kActiveMs));
    dismiss(window);
    seen_ = nullptr;
    return Dismissed;
  }

 private:
  QPointer<QWidget> seen_;
  QElapsedTimer since_;
};

// Waits, from a timer, for the next modal window that `wanted` accepts (one that was not already
// the active modal window when the watch began) and runs `act` on it once it is active. Without
// one within timeoutMs the test fails; one that comes later is closed.
class NextModal : public QObject {
 public:
  NextModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> act,
            int timeoutMs, const QString& awaited)
      : wanted_(std::move(wanted)),
        act_(std::move(act)),
        timeoutMs_(timeoutMs),
        awaited_(awaited),
        test_(runningTest()),
        before_(QApplication::activeModalWidget()) {
    started_.start();
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start(10);
  }

 private:
  void tick() {
    if (runningTest() != test_) return end();  // the test that waited for it is over
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == before_ || !unanswered(modal) || !wanted_(modal)) {
      if (!late_ && started_.elapsed() > timeoutMs_) {
        late_ = true;
        fail(QStringLiteral("No %1 came within %2 ms").arg(awaited_).arg(timeoutMs_));
      }
      return;
    }
    if (late_) {
      fail(QStringLiteral("%1 came after the test stopped waiting for it; it was closed")
               .arg(describe(modal)));
      dismiss(modal);
      return end();
    }
    switch (readiness_.of(modal)) {
      case Readiness::Wait:
        return;
      case Readiness::Dismissed:
        return end();
      case Readiness::Ready:
        break;
    }
    modal->setProperty(kActedOn, true);
    timer_.stop();
    act_(modal);
    end();
  }
  void end() {
    timer_.stop();
    deleteLater();
  }

  std::function<bool(QWidget*)> wanted_;
  std::function<void(QWidget*)> act_;
  int timeoutMs_;
  QString awaited_;
  QByteArray test_;
  QPointer<QWidget> before_;
  QElapsedTimer started_;
  QTimer timer_;
  Readiness readiness_;
  bool late_ = false;
};

// Runs `act` on every unanswered message box that is active while it watches (from its creation
// to its end), in turn.
class EveryBox {
 public:
  explicit EveryBox(std::function<void(QMessageBox*)> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!unanswered(box) || readiness_.of(box) != Readiness::Ready) return;
      box->setProperty(kActedOn, true);
      act_(box);
    });
    timer_.start(10);
  }

 private:
  std::function<void(QMessageBox*)> act_;
  Readiness readiness_;
  QTimer timer_;
};

}  // namespace modal_watch
