// The application in a bench process: pointed at the bench's database, its windows shown
// offscreen, every message box answered from a timer so that nothing waits for a person.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class Form1;
class QMessageBox;
class QWidget;

namespace bench {

// Runs the event loop until done() holds; false when it still does not after timeoutMs.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

class Harness {
 public:
  explicit Harness(const QString& folder);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Loads and shows the record editor and waits until it shows "Record 1 of <records>".
  // Throws std::runtime_error when it does not come up.
  std::unique_ptr<Form1> openEditor(long records);

  // The next modal window for which act returns true is handled by it (a dialog to fill in);
  // message boxes meanwhile are answered as usual.
  void onNextModal(std::function<bool(QWidget*)> act);

  // What the message boxes answered so far said, and forgets them.
  QStringList takeMessages();

  // A message box for which ready() is false is left on show until it is true, as a person reads
  // a question whole before answering (the field delete's question is completed with a count
  // while it is on show). None given: every box is answered at once.
  void setAnswerWhen(std::function<bool(const QMessageBox*)> ready) { ready_ = std::move(ready); }
  // How long boxes stood unanswered so far because they were not ready, in seconds and in
  // processor seconds of this thread (what the application did meanwhile); forgets it.
  struct Waited {
    double seconds = 0, cpu = 0;
  };
  Waited takeWaited();

 private:
  void look();
  void answer(QMessageBox* box);

  QTimer watcher_;
  std::function<bool(QWidget*)> pending_;
  QStringList messages_;
  std::function<bool(const QMessageBox*)> ready_;
  bool waiting_ = false;
  QElapsedTimer waitClock_;
  double waitCpu_ = 0;
  Waited waited_;
};

}  // namespace bench
