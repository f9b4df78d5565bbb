// Time and memory of one stretch of work, and the best of a few rounds.
//
// Memory is the resident set (Linux /proc/self/status). Before a stretch the heap gives back
// what it has freed (malloc_trim) and the peak is reset to the memory in use (clear_refs 5), so
// the stretch's growth is its own peak over where it began, not hidden by memory an earlier step
// freed nor swollen by one an earlier step held.
#pragma once

#include <QElapsedTimer>
#include <QString>

namespace bench {

class Meter {
 public:
  // wholeProcess: the processor time of every thread of the process, for work the application
  // hands to a thread of its own (the report is written on one).
  explicit Meter(bool wholeProcess = false) : wholeProcess_(wholeProcess) {}
  void start();
  // Ends the stretch; seconds(), cpuSeconds() and growthKb() tell what it took.
  void stop();
  double seconds() const { return seconds_; }
  // The processor time of the thread that measures (the window thread, where the application's
  // work runs), or of the whole process, user and system: what the work cost whatever else the
  // machine was doing.
  double cpuSeconds() const { return cpuSeconds_; }
  long growthKb() const { return growthKb_; }

 private:
  double cpuNow() const;
  bool wholeProcess_;
  QElapsedTimer timer_;
  double cpuBase_ = 0;
  long baseKb_ = 0;
  double seconds_ = 0;
  double cpuSeconds_ = 0;
  long growthKb_ = 0;
};

// The processor time the calling thread has used so far, in seconds.
double threadCpuSeconds();

// 1,000,000: a count as the table shows it.
QString withSeparators(long n);

// The highest resident memory of this process so far, across the resets.
long processPeakKb();

// Up to three rounds, fewer when they are long: a round more while the step has taken less
// than the budget. Each round runs the application's work and its floor back to back, and each
// keeps its shortest time and its largest growth.
class Rounds {
 public:
  // The budget: PELMORA_BENCH_ROUND_BUDGET seconds, 15 when it is not set.
  Rounds();
  bool another() {
    if (round_ >= 3 || (round_ > 0 && clock_.elapsed() >= budget_ * 1000)) return false;
    ++round_;
    return true;
  }
  int done() const { return round_; }

 private:
  double budget_;
  int round_ = 0;
  QElapsedTimer clock_;
};

// One row of the table, as the step's process hands it to the driver.
struct Outcome {
  QString step;
  QString store = QStringLiteral("file");  // "file" or "server"
  long records = 0;
  int fields = 0;
  double figure = -1, floor = -1;  // seconds (a mean per action where the step says so)
  double figureCpu = -1, floorCpu = -1;  // processor seconds, the same way
  long figureKb = 0, floorKb = 0, peakKb = 0;
  QString note;

  // Each keeps the least time and the least processor time of the rounds, and the largest growth.
  void addFigure(double seconds, double cpu, long kb);
  void addFloor(double seconds, double cpu, long kb);
  void addNote(const QString& text);
  // One tab-separated line that starts with "RESULT".
  QString line() const;
  static bool parse(const QString& line, Outcome* out);
};

}  // namespace bench
