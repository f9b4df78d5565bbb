/*
 * Measures the wall time, processor time and resident-memory growth of a stretch of work on Linux
 * by reading /proc/self/status, and turns one result row into a tab-separated line that parse
 * reads back. Meter::start trims the heap and resets the kernel's high-water mark, first folding
 * the old mark into a process-wide peak, then records the base memory and clocks; stop reads them
 * again, so start must come first. Since each reset lowers VmHWM, a static keeps the largest mark
 * seen for processPeakKb. Outcome gathers rounds, with -1 meaning no time yet.
 */
#include "measure.h"

#include <malloc.h>
#include <time.h>

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace bench {

namespace {

// Takes the first line that starts with key, drops the key, trims, and reads the first word as a
// number: "VmRSS:   12345 kB" gives 12345. Gives -1 when the file cannot be opened or no line
// matches.
long statusKb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
  return -1;
}

long& peakSeenKb() {
  static long peak = 0;
  return peak;
}

// A failed read gives -1, which never lowers the kept peak.
void notePeak() { peakSeenKb() = std::max(peakSeenKb(), statusKb("VmHWM:")); }

void resetPeak() {
  // The mark must be kept before the reset below, or the peak since the last reset would be lost
  // from processPeakKb.
  notePeak();
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

}  // namespace

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double Meter::cpuNow() const {
  if (!wholeProcess_) return threadCpuSeconds();
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void Meter::start() {
  // Freed heap goes back to the system first, so the base is the memory really in use.
  malloc_trim(0);
  resetPeak();
  baseKb_ = statusKb("VmRSS:");
  cpuBase_ = cpuNow();
  timer_.start();
}

void Meter::stop() {
  seconds_ = double(timer_.nsecsElapsed()) / 1e9;
  cpuSeconds_ = cpuNow() - cpuBase_;
  // Growth is the peak over the base: base 100000, peak 130000 gives 30000; a failed read (-1) is
  // clamped to 0.
  growthKb_ = std::max(0L, statusKb("VmHWM:") - baseKb_);
  notePeak();
}

// The English locale groups thousands with commas: 1000000 gives "1,000,000".
QString withSeparators(long n) { return QLocale(QLocale::English).toString(qlonglong(n)); }

long processPeakKb() {
  notePeak();
  return peakSeenKb();
}

Rounds::Rounds() {
  bool set = false;
  // An unset, empty or non-numeric variable leaves set false, so the budget falls back to 15
  // seconds.
  const double budget = qEnvironmentVariable("PELMORA_BENCH_ROUND_BUDGET").toDouble(&set);
  budget_ = set ? budget : 15;
  // The budget counts from construction, not from the first round.
  clock_.start();
}

namespace {
// A negative kept value means none yet, so the first one is taken as it is: -1 then 2.5 keeps 2.5,
// then 1.8 keeps 1.8.
void keepLeast(double& kept, double value) { kept = kept < 0 ? value : std::min(kept, value); }
}  // namespace

void Outcome::addFigure(double seconds, double cpu, long kb) {
  keepLeast(figure, seconds);
  keepLeast(figureCpu, cpu);
  figureKb = std::max(figureKb, kb);
}

void Outcome::addFloor(double seconds, double cpu, long kb) {
  keepLeast(floor, seconds);
  keepLeast(floorCpu, cpu);
  floorKb = std::max(floorKb, kb);
}

void Outcome::addNote(const QString& text) {
  QString clean = text.simplified();
  // No tab or '|' may remain, since tabs separate the fields of line().
  clean.replace(u'\t', u' ').replace(u'|', u'/');
  note += (note.isEmpty() ? QString() : QStringLiteral("; ")) + clean;
}

QString Outcome::line() const {
  // Thirteen fields in a fixed order that parse reads by position; times keep 9 significant
  // digits.
  return QStringList{QStringLiteral("RESULT"),        step,
                     store,                           QString::number(records),
                     QString::number(fields),
                     QString::number(figure, 'g', 9), QString::number(floor, 'g', 9),
                     QString::number(figureCpu, 'g', 9), QString::number(floorCpu, 'g', 9),
                     QString::number(figureKb),       QString::number(floorKb),
                     QString::number(peakKb),         note}
      .join(u'\t');
}

bool Outcome::parse(const QString& line, Outcome* out) {
  const QStringList parts = line.split(u'\t');
  // On false, out is left untouched; a field that is not a number reads as 0 without failing.
  if (parts.size() != 13 || parts[0] != QLatin1String("RESULT")) return false;
  out->step = parts[1];
  out->store = parts[2];
  out->records = parts[3].toLong();
  out->fields = parts[4].toInt();
  out->figure = parts[5].toDouble();
  out->floor = parts[6].toDouble();
  out->figureCpu = parts[7].toDouble();
  out->floorCpu = parts[8].toDouble();
  out->figureKb = parts[9].toLong();
  out->floorKb = parts[10].toLong();
  out->peakKb = parts[11].toLong();
  out->note = parts[12];
  return true;
}

}  // namespace bench
