// The application in a bench process: pointed at the bench's database, its windows shown
// offscreen, every message box answered from a timer so that nothing waits for a person.
#pragma once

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

 private:
  void look();
  void answer(QMessageBox* box);

  QTimer watcher_;
  std::function<bool(QWidget*)> pending_;
  QStringList messages_;
};

}  // namespace bench
