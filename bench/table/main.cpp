// The bench that bench/run drives: builds its databases (or finds them built), runs every step in
// a process of its own, prints one table and writes it into bench/README.md.
//
//   pelmora_bench [--cache DIR] [--readme FILE] [RECORDS ...]   (default 10000 100000 1000000)
//   pelmora_bench --step PROCESS FOLDER RECORDS FIELDS STORE    (one process; the driver runs it)
//
// PELMORA_BENCH_STORES chooses the stores (file, server, or file,server: the default);
// PELMORA_BENCH_SERVER names the server (a libpq URI) whose databases the server's rows use.
//
// Environment: PELMORA_BENCH_WIDE_MAX caps the records of the 500-field table (default 100000);
// PELMORA_BENCH_STEPS runs only the processes it names (comma-separated: startup, next, page,
// search-every, search-rare, report, fields, backup); PELMORA_BENCH_STEP_LIMIT stops a process after so
// many seconds (default 3600); PELMORA_BENCH_ROUND_BUDGET is the time after which a step starts
// no further round (default 15 s; a step runs three rounds at the most).

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dataset.h"
#include "measure.h"
#include "steps.h"

namespace {

using bench::Outcome;
using bench::withSeparators;

// Fields of the ordinary table; kWideFields is the wide table's.
constexpr int kFields = 52;
constexpr int kWideFields = 500;
// Full runs replace the README text between these two markers; the markers themselves stay.
const char kBegin[] = "<!-- bench/run: table of the last run, begin -->";
const char kEnd[] = "<!-- bench/run: table of the last run, end -->";

// Precision falls as the value grows: 0.0004 s gives 0.400 ms, 0.0052 s 5.20 ms, 0.25 s 250 ms,
// 3.456 s 3.46 s, 42 s 42.0 s; a negative value, no measurement, gives -.
QString duration(double seconds) {
  if (seconds < 0) return QStringLiteral("-");
  const double ms = seconds * 1000;
  if (ms < 1) return QStringLiteral("%1 ms").arg(ms, 0, 'f', 3);
  if (ms < 10) return QStringLiteral("%1 ms").arg(ms, 0, 'f', 2);
  if (ms < 1000) return QStringLiteral("%1 ms").arg(ms, 0, 'f', 0);
  return QStringLiteral("%1 s").arg(seconds, 0, 'f', seconds < 10 ? 2 : 1);
}

// A negative figure or a floor of 0 or less gives -; 1.2 over 0.4 gives 3.00x, 45.6 gives 45.6x,
// 250 gives 250x.
QString ratio(double figure, double floor) {
  if (figure < 0 || floor <= 0) return QStringLiteral("-");
  const double r = figure / floor;
  return QStringLiteral("%1x").arg(r, 0, 'f', r < 10 ? 2 : r < 100 ? 1 : 0);
}

QString ratio(const Outcome& o) { return ratio(o.figure, o.floor); }
QString cpuRatio(const Outcome& o) { return ratio(o.figureCpu, o.floorCpu); }

// 5000 KB gives 4.9 MB and 20480 KB gives 20 MB; growth adds a leading +.
QString megabytes(long kb, bool growth) {
  return (growth ? QStringLiteral("+") : QString()) +
         QString::number(double(kb) / 1024, 'f', kb < 10240 ? 1 : 0) + QStringLiteral(" MB");
}

// Takes the text after the colon of the first "model name" line; without that file or line it
// falls back to a fixed text.
QString cpuName() {
  QFile info(QStringLiteral("/proc/cpuinfo"));
  if (info.open(QIODevice::ReadOnly))
    for (const QByteArray& line : info.readAll().split('\n'))
      if (line.startsWith("model name"))
        return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
  return QStringLiteral("unknown processor");
}

// Entry of a child process started by Driver::runProcess: its outcome lines on stdout are what the
// driver parses.
int stepMain(int argc, char** argv) {
  // The platform is chosen when QApplication is constructed, so offscreen must be set before it; a
  // platform already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // Program, --step and the five values make seven; a usage error exits 2, a thrown error 1.
  if (args.size() != 7) {
    std::fprintf(stderr, "usage: pelmora_bench --step PROCESS FOLDER RECORDS FIELDS STORE\n");
    return 2;
  }
  try {
    // Any store text other than "server" runs the file store.
    for (const Outcome& o : bench::runProcess(args[2], args[3], args[4].toLong(), args[5].toInt(),
                                              args[6] == QLatin1String("server")))
      std::printf("%s\n", o.line().toUtf8().constData());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "    failed: %s\n", e.what());
    return 1;
  }
  return 0;
}

// Reads options and environment, builds each table's database, runs every step process as a child,
// collects their outcomes and prints and writes one table.
class Driver {
 public:
  explicit Driver(const QStringList& args);
  int run();

 private:
  void runTable(long records, int fields, bool server);
  void runProcess(const QString& process, const QString& folder, long records, int fields,
                  bool server);
  void addFailure(const QString& step, long records, int fields, bool server, const QString& why);
  void print(const Outcome& o) const;
  QString markdown() const;
  void writeReadme(const QString& table) const;

  QString cache_, readme_;
  QStringList args_;
  // Record counts to run, in the given order; args_ holds the same texts for the table's heading.
  std::vector<long> sizes_;
  long wideMax_ = 100000;
  QStringList only_;
  bool onFile_ = true, onServer_ = true;
  QString server_;
  int limitSeconds_ = 3600;
  std::vector<Outcome> rows_;
  int failures_ = 0;
};

// Any argument that is not a known option is a record count: a trailing --cache with no value also
// lands here and, read as 0 by toLong, is rejected by run() as under 10.
Driver::Driver(const QStringList& args) {
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--cache") && i + 1 < args.size())
      cache_ = args[++i];
    else if (args[i] == QLatin1String("--readme") && i + 1 < args.size())
      readme_ = args[++i];
    else {
      sizes_.push_back(args[i].toLong());
      args_ << args[i];
    }
  }
  if (sizes_.empty()) sizes_ = {10000, 100000, 1000000};
  if (cache_.isEmpty()) cache_ = QDir::home().filePath(QStringLiteral(".cache/pelmora-bench"));
  if (qEnvironmentVariableIsSet("PELMORA_BENCH_WIDE_MAX"))
    wideMax_ = qEnvironmentVariable("PELMORA_BENCH_WIDE_MAX").toLong();
  if (qEnvironmentVariableIsSet("PELMORA_BENCH_STEP_LIMIT"))
    limitSeconds_ = qEnvironmentVariable("PELMORA_BENCH_STEP_LIMIT").toInt();
  // Unset or empty leaves the list empty, which means every step.
  only_ = qEnvironmentVariable("PELMORA_BENCH_STEPS").split(u',', Qt::SkipEmptyParts);
  const QStringList stores =
      qEnvironmentVariable("PELMORA_BENCH_STORES").split(u',', Qt::SkipEmptyParts);
  // With the variable unset both stores stay on.
  if (!stores.isEmpty()) {
    onFile_ = stores.contains(QLatin1String("file"));
    onServer_ = stores.contains(QLatin1String("server"));
  }
  server_ = qEnvironmentVariable("PELMORA_BENCH_SERVER");
}

int Driver::run() {
  for (long n : sizes_) {
    if (n < 10) {
      std::fprintf(stderr, "%ld records: too few for the bench (10 at least)\n", n);
      return 2;
    }
  }
  if (!onFile_ && !onServer_) {
    std::fprintf(stderr, "PELMORA_BENCH_STORES names neither file nor server\n");
    return 2;
  }
  if (onServer_ && server_.isEmpty()) {
    std::fprintf(stderr, "PELMORA_BENCH_SERVER names no server (bench/run starts one)\n");
    return 2;
  }
  std::printf("databases in %s\n", qPrintable(cache_));
  if (onServer_) std::printf("and on the server %s\n", qPrintable(server_));
  std::vector<long> wideDone;
  for (long n : sizes_) {
    // The wide table runs at min(n, wideMax_) once per distinct size: sizes 10000, 100000, 1000000
    // with the cap 100000 run it at 10000 and 100000 only, since 1000000 caps to the size already
    // done; a cap of 0 or less turns it off.
    const long wide = std::min(n, wideMax_);
    const bool wideToo =
        wide > 0 && std::find(wideDone.begin(), wideDone.end(), wide) == wideDone.end();
    if (wideToo) wideDone.push_back(wide);
    // For each size the file store runs before the server.
    for (bool server : {false, true}) {
      if (!(server ? onServer_ : onFile_)) continue;
      runTable(n, kFields, server);
      if (wideToo) runTable(wide, kWideFields, server);
    }
  }
  const QString table = markdown();
  std::printf("\n%s", table.toUtf8().constData());
  // A run of some steps only would leave the file's table half of it.
  if (!readme_.isEmpty() && only_.isEmpty()) writeReadme(table);
  // Any failure row makes the exit code 1.
  return failures_ == 0 ? 0 : 1;
}

void Driver::runTable(long records, int fields, bool server) {
  QStringList processes = bench::processesFor(fields, server);
  if (!only_.isEmpty())
    processes.erase(std::remove_if(processes.begin(), processes.end(),
                                   [&](const QString& p) { return !only_.contains(p); }),
                    processes.end());
  // With nothing left to run, no database is built.
  if (processes.isEmpty()) return;
  const QString folder = server ? bench::serverFolder(cache_, records, fields)
                                : bench::tableFolder(cache_, records, fields);
  try {
    if (server)
      bench::ensureServerDatabase(folder, server_, records, fields);
    else
      bench::ensureDatabase(folder, records, fields);
  } catch (const std::exception& e) {
    std::printf("could not build %s: %s\n", qPrintable(folder), e.what());
    // A failed build yields one "building" row, and none of that table's processes run.
    addFailure(QStringLiteral("building"), records, fields, server,
               QStringLiteral("the database could not be built; see the log"));
    return;
  }
  for (const QString& process : processes) runProcess(process, folder, records, fields, server);
}

void Driver::runProcess(const QString& process, const QString& folder, long records, int fields,
                        bool server) {
  std::printf("%s, %s records x %d fields, %s\n", qPrintable(process),
              qPrintable(withSeparators(records)), fields, server ? "server" : "file");
  std::fflush(stdout);
  QProcess child;
  // Merged, so the child's stderr lines, such as failures and answered message boxes, come through
  // and are echoed raw.
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--step"), process, folder, QString::number(records),
               QString::number(fields), server ? QStringLiteral("server") : QStringLiteral("file")});
  QElapsedTimer clock;
  clock.start();
  int results = 0;
  auto readLines = [&] {
    while (child.canReadLine()) {
      QString line = QString::fromUtf8(child.readLine());
      // readLine keeps the newline, which would stop the line parsing as an outcome.
      line.chop(line.endsWith(u'\n') ? 1 : 0);
      Outcome o;
      if (Outcome::parse(line, &o)) {
        rows_.push_back(o);
        print(o);
        ++results;
      } else if (!line.trimmed().isEmpty()) {
        std::printf("%s\n", qPrintable(line));
      }
    }
    std::fflush(stdout);
  };
  bool stopped = false;
  while (child.state() != QProcess::NotRunning) {
    // The one-second wait lets the step limit be checked even while the child prints nothing.
    child.waitForReadyRead(1000);
    readLines();
    if (clock.elapsed() > qint64(limitSeconds_) * 1000) {
      // After the kill the loop ends once the process state turns to not running.
      child.kill();
      stopped = true;
    }
  }
  child.waitForFinished(-1);
  // Lines written just before exit are still in the buffer and are read here.
  readLines();
  // Success needs at least one outcome, a normal exit and code 0; a killed child fails the exit
  // status test.
  if (results > 0 && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) return;
  addFailure(process, records, fields, server,
             stopped ? QStringLiteral("stopped after %1 s").arg(limitSeconds_)
                     : QStringLiteral("failed (exit %1); see the log").arg(child.exitCode()));
}

// Records only the step, store, shape and reason, and counts it so that run() returns 1.
void Driver::addFailure(const QString& step, long records, int fields, bool server,
                        const QString& why) {
  ++failures_;
  Outcome failed;
  failed.step = step;
  failed.store = server ? QStringLiteral("server") : QStringLiteral("file");
  failed.records = records;
  failed.fields = fields;
  failed.addNote(why);
  rows_.push_back(failed);
  print(failed);
}

void Driver::print(const Outcome& o) const {
  std::printf("  %-34s %-6s %10s  floor %10s  %7s  CPU %10s / %10s %7s  %9s / %9s  peak %7s  %s\n",
              qPrintable(bench::stepLabel(o.step)), qPrintable(o.store), qPrintable(duration(o.figure)),
              qPrintable(duration(o.floor)), qPrintable(ratio(o)), qPrintable(duration(o.figureCpu)),
              qPrintable(duration(o.floorCpu)), qPrintable(cpuRatio(o)),
              qPrintable(megabytes(o.figureKb, true)), qPrintable(megabytes(o.floorKb, true)),
              qPrintable(megabytes(o.peakKb, false)), qPrintable(o.note));
}

// The heading carries the current time, processor name, thread count and the record counts given
// on the command line.
QString Driver::markdown() const {
  QString out =
      QStringLiteral("Run of %1 on %2, %3 cores (`bench/run%4`).\n\n")
          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), cpuName())
          .arg(QThread::idealThreadCount())
          .arg(args_.isEmpty() ? QString() : u' ' + args_.join(u' '));
  out += QStringLiteral(
      "| Step | Records x fields | Store | Pelmora | Floor | Ratio | CPU: Pelmora / floor | CPU ratio | "
      "Memory, step | Memory, floor | Peak | Notes |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  // A step's sizes side by side, the 52-field table before the wide one, the server's row of a
  // size below the file's.
  std::vector<Outcome> rows = rows_;
  // The sort is stable, so rows with equal keys keep run order; "file" sorts before "server",
  // putting a size's file row first.
  std::stable_sort(rows.begin(), rows.end(), [](const Outcome& a, const Outcome& b) {
    if (a.fields != b.fields) return a.fields < b.fields;
    const int x = bench::stepOrder(a.step), y = bench::stepOrder(b.step);
    if (x != y) return x < y;
    return a.records != b.records ? a.records < b.records : a.store < b.store;
  });
  for (const Outcome& o : rows)
    out += QStringLiteral("| %1 | %2 x %3 | %4 | %5 | %6 | %7 | %8 / %9 | %10 | %11 | %12 | %13 | %14 |\n")
               .arg(bench::stepLabel(o.step), withSeparators(o.records))
               .arg(o.fields)
               .arg(o.store, duration(o.figure), duration(o.floor), ratio(o), duration(o.figureCpu),
                    duration(o.floorCpu), cpuRatio(o), megabytes(o.figureKb, true))
               .arg(megabytes(o.floorKb, true), megabytes(o.peakKb, false), o.note);
  return out;
}

// Leaves the file untouched when it cannot be read or lacks the markers in order.
void Driver::writeReadme(const QString& table) const {
  QFile file(readme_);
  if (!file.open(QIODevice::ReadOnly)) {
    std::printf("could not read %s; the table is above\n", qPrintable(readme_));
    return;
  }
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  const int begin = int(text.indexOf(QLatin1String(kBegin)));
  const int end = int(text.indexOf(QLatin1String(kEnd)));
  if (begin < 0 || end < begin) {
    std::printf("%s has no marked section for the table; the table is above\n",
                qPrintable(readme_));
    return;
  }
  const int from = begin + int(std::strlen(kBegin));
  // Text from just after the begin marker up to the end marker becomes a newline, the table and a
  // newline, so a second run replaces the first run's table.
  text.replace(from, end - from, u'\n' + table + u'\n');
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::printf("could not write %s\n", qPrintable(readme_));
    return;
  }
  file.write(text.toUtf8());
  std::printf("table written into %s\n", qPrintable(readme_));
}

}  // namespace

int main(int argc, char** argv) {
  // The raw argv is checked before any application object exists, because a step needs a
  // QApplication with widgets while the driver needs only QCoreApplication.
  if (argc > 1 && std::strcmp(argv[1], "--step") == 0) return stepMain(argc, argv);
  QCoreApplication app(argc, argv);
  return Driver(app.arguments()).run();
}
