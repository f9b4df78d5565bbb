// Long work that stays alive: once it has taken longer than half a second, a progress dialog
// says what is being done and how far it is, with Cancel. Until then, and while it is shown, the
// window keeps painting but takes no input, so nothing else can be pressed meanwhile.
//
//   ui::Progress progress(this, QStringLiteral("Deleting the field \"Notes\"..."), records);
//   for (...) { ...; if (!progress.step(done)) return rollBack(); }
//
// step() is cheap: it looks at the event loop at most every few hundredths of a second.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace ui {

class Progress : public QObject {
 public:
  // total 0: how far cannot be told; the dialog then shows that work goes on.
  Progress(QWidget* window, const QString& what, qint64 total = 0);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Tells how far the work is (ignored when the total is unknown) and lets the window paint.
  // Returns false once the user has pressed Cancel.
  bool step(qint64 done = 0);
  bool cancelled() const { return cancelled_; }
  // Says what is being done now (e.g. the last stage of the work).
  void setWhat(const QString& what);
  // Closing a window is refused while the work runs, for work that closing would cut short
  // (a window whose close lets go of what the work uses).
  void refuseClosing() { refuseClosing_ = true; }
  // The dialog is on show (the work has taken longer than the delay).
  bool shown() const;

  // How long work may take before the dialog shows (tests shorten it).
  static void setDelayMs(int ms);
  static int delayMs();

 private:
  void show();
  // Input for anything but the dialog is dropped while the work runs: a press meant for the
  // window must neither act in the middle of the work nor wait to act after it.
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPointer<QWidget> window_;
  QString what_;
  qint64 total_;
  QProgressDialog* dialog_ = nullptr;
  QElapsedTimer started_;
  qint64 lastLook_ = -1;
  bool cancelled_ = false;
  bool refuseClosing_ = false;
};

}  // namespace ui
