#include "harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <cstdio>
#include <stdexcept>

#include "data/appdir.h"
#include "editor/form1.h"
#include "editor/main_module.h"
#include "measure.h"

namespace bench {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer waited;
  waited.start();
  // A tick wakes the loop now and then, so that a time-out is seen even when nothing happens.
  QTimer tick;
  tick.start(50);
  while (!done()) {
    if (waited.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

Harness::Harness(const QString& folder) {
  appdir::setPath(folder);
  Main::setHomePageDraw([] { return 50; });
  Main::setHomePageOpener([](const QUrl&) {});
  Main::setApplicationEnder([] {});
  QObject::connect(&watcher_, &QTimer::timeout, [this] { look(); });
  watcher_.start(10);
}

Harness::~Harness() { appdir::setPath(QString()); }

std::unique_ptr<Form1> Harness::openEditor(long records) {
  auto editor = std::make_unique<Form1>();
  editor->Form_Load();
  editor->show();
  const QString first = QStringLiteral("Record 1 of %1").arg(records);
  Form1* e = editor.get();
  if (!waitUntil(
          [&] { return e->activations() > 0 && !e->mBuilding && e->lblRecord->caption() == first; },
          600000))
    throw std::runtime_error("the record editor shows \"" + e->lblRecord->caption().toStdString() +
                             "\", not \"" + first.toStdString() + "\"");
  // On show means painted: the paint the build left for the event loop runs here.
  QCoreApplication::processEvents();
  return editor;
}

void Harness::onNextModal(std::function<bool(QWidget*)> act) { pending_ = std::move(act); }

QStringList Harness::takeMessages() {
  QStringList messages;
  messages.swap(messages_);
  return messages;
}

Harness::Waited Harness::takeWaited() {
  Waited waited;
  std::swap(waited, waited_);
  return waited;
}

void Harness::look() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) return;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    if (ready_ && !ready_(box)) {
      if (!waiting_) {
        waiting_ = true;
        waitClock_.start();
        waitCpu_ = threadCpuSeconds();
      }
      return;
    }
    if (waiting_) {
      waiting_ = false;
      waited_.seconds += double(waitClock_.nsecsElapsed()) / 1e9;
      waited_.cpu += threadCpuSeconds() - waitCpu_;
    }
    answer(box);
    return;
  }
  if (!pending_) return;  // a progress dialog, say: it goes away by itself
  // Taken out while it runs, so that a look from the event loop it runs does not start it again.
  auto act = std::move(pending_);
  pending_ = nullptr;
  if (!act(modal)) pending_ = std::move(act);
}

void Harness::answer(QMessageBox* box) {
  messages_ << box->text();
  std::fprintf(stderr, "    message box answered: %s\n", qPrintable(box->text().simplified()));
  for (auto button : {QMessageBox::Yes, QMessageBox::Ok}) {
    if (QAbstractButton* b = box->button(button)) {
      b->click();
      return;
    }
  }
  box->close();
}

}  // namespace bench
