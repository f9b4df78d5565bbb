#include "measure.h"

#include <malloc.h>

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace bench {

namespace {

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

void notePeak() { peakSeenKb() = std::max(peakSeenKb(), statusKb("VmHWM:")); }

void resetPeak() {
  notePeak();
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

}  // namespace

void Meter::start() {
  malloc_trim(0);
  resetPeak();
  baseKb_ = statusKb("VmRSS:");
  timer_.start();
}

void Meter::stop() {
  seconds_ = double(timer_.nsecsElapsed()) / 1e9;
  growthKb_ = std::max(0L, statusKb("VmHWM:") - baseKb_);
  notePeak();
}

QString withSeparators(long n) { return QLocale(QLocale::English).toString(qlonglong(n)); }

long processPeakKb() {
  notePeak();
  return peakSeenKb();
}

Rounds::Rounds() {
  bool set = false;
  const double budget = qEnvironmentVariable("PELMORA_BENCH_ROUND_BUDGET").toDouble(&set);
  budget_ = set ? budget : 15;
  clock_.start();
}

void Outcome::addFigure(double seconds, long kb) {
  figure = figure < 0 ? seconds : std::min(figure, seconds);
  figureKb = std::max(figureKb, kb);
}

void Outcome::addFloor(double seconds, long kb) {
  floor = floor < 0 ? seconds : std::min(floor, seconds);
  floorKb = std::max(floorKb, kb);
}

void Outcome::addNote(const QString& text) {
  QString clean = text.simplified();
  clean.replace(u'\t', u' ').replace(u'|', u'/');
  note += (note.isEmpty() ? QString() : QStringLiteral("; ")) + clean;
}

QString Outcome::line() const {
  return QStringList{QStringLiteral("RESULT"),        step,
                     store,                           QString::number(records),
                     QString::number(fields),
                     QString::number(figure, 'g', 9), QString::number(floor, 'g', 9),
                     QString::number(figureKb),       QString::number(floorKb),
                     QString::number(peakKb),         note}
      .join(u'\t');
}

bool Outcome::parse(const QString& line, Outcome* out) {
  const QStringList parts = line.split(u'\t');
  if (parts.size() != 11 || parts[0] != QLatin1String("RESULT")) return false;
  out->step = parts[1];
  out->store = parts[2];
  out->records = parts[3].toLong();
  out->fields = parts[4].toInt();
  out->figure = parts[5].toDouble();
  out->floor = parts[6].toDouble();
  out->figureKb = parts[7].toLong();
  out->floorKb = parts[8].toLong();
  out->peakKb = parts[9].toLong();
  out->note = parts[10];
  return true;
}

}  // namespace bench
