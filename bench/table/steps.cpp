/*
 * Holds the table of steps and runs one measuring process. Each row of the table gives a step's
 * id, the process that measures it, its label, and whether it also runs on the wide table and on
 * the server. processesFor reads that table to pick and order the process names to launch.
 * runProcess builds the Context for one folder, hands the process name to its step function, then
 * gives each returned row the process's peak memory and the message boxes the harness caught.
 * measure is the timing wrapper the steps use for both the application's side and the floor's side
 * of a round.
 */
#include "steps_p.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>

#include <ctime>

#include "backup/backup.h"
#include "data/access1.h"
#include "data/statements.h"
#include "dataset.h"
#include "designer/form2.h"
#include "designer/form6.h"
#include "editor/form1.h"
#include "engine.h"
#include "floors.h"
#include "harness.h"
#include "platform/adodb/adodb.h"
#include "platform/adodb/postgresql/server_dialect.h"
#include "platform/sheet/sheet.h"
#include "search/form4.h"
#include "ui/listview.h"

namespace bench {

namespace {

// The order here is the order of the table's rows, and both stepOrder and processesFor depend on
// it. Several rows may share one process: the three field rows are all measured by "fields" and
// the two backup rows by "backup".
const StepInfo kSteps[] = {
    {"startup", "startup", "Start-up to record 1 on show", true, true},
    {"next", "next", "Next (one press)", true, true},
    {"page", "page", "Page change (browsing)", false, true},
    {"search-every", "search-every", "Search, every record matches", false, true},
    {"search-rare", "search-rare", "Search, about 0.5 % match", false, true},
    {"report", "report", "Report of page 1", true, true},
    {"field-add", "fields", "Field add", false, false},
    {"field-delete", "fields", "Field delete", false, false},
    {"field-delete-full", "fields", "Field delete, a value in every record", false, false},
    {"backup", "backup", "Backup: a checked copy", false, false},
    {"backup-copy", "backup", "Backup: the copy alone", false, false},
};

}  // namespace

// Time and processor time are divided by perAction, but memory growth is not: it stays the growth
// over the whole work. For example, 1000 presses taking 2 s record 0.002 s.
void measure(Outcome& o, bool floor, double perAction, const std::function<void()>& work,
             bool wholeProcess) {
  Meter meter(wholeProcess);
  meter.start();
  work();
  meter.stop();
  // The same meter reading goes to the floor's column or to the application's column, so both
  // sides are measured the same way.
  if (floor)
    o.addFloor(meter.seconds() / perAction, meter.cpuSeconds() / perAction, meter.growthKb());
  else
    o.addFigure(meter.seconds() / perAction, meter.cpuSeconds() / perAction, meter.growthKb());
}

QString stepLabel(const QString& id) {
  for (const StepInfo& s : kSteps)
    if (id == QLatin1String(s.id)) return QString::fromUtf8(s.label);
  // An id with no row is shown as its own label.
  return id;
}

int stepOrder(const QString& id) {
  const auto at = std::find_if(std::begin(kSteps), std::end(kSteps),
                               [&](const StepInfo& s) { return id == QLatin1String(s.id); });
  // An unknown id finds no row and gets the end index, 11, which sorts it after every known row.
  return int(at - std::begin(kSteps));
}

QStringList processesFor(int fields, bool server) {
  QStringList processes;
  for (const StepInfo& s : kSteps) {
    const QString process = QString::fromLatin1(s.process);
    // The first row that names a process adds it, and later rows with the same process are
    // skipped. On the file with 500 fields this gives startup, next and report. On the server with
    // 52 fields it gives the six browsing processes, because fields and backup rows have server
    // false.
    if ((fields <= 52 || s.wide) && (!server || s.server) && !processes.contains(process))
      processes << process;
  }
  return processes;
}

std::vector<Outcome> runProcess(const QString& process, const QString& folder, long records,
                                int fields, bool server) {
  Harness harness(folder);
  // The database the application itself finds there: the file, or the server pelmora.conf names.
  Context c{folder, Access1::defaultDatabasePath(), records, fields, server, {}, harness};
  // The server flag asked for must match what the folder's configuration selects, or the rows
  // would be labelled with the wrong store.
  if (server != Access1::usesServer())
    throw std::runtime_error("the folder does not point at the store asked for");
  if (server) {
    Server names(c.database);
    c.serverTable = recordTable(names);
  }
  // The lambdas capture c by reference, so every step shares the same harness and server table
  // names.
  const std::map<QString, std::function<void(std::vector<Outcome>&)>> processes = {
      {QStringLiteral("startup"), [&](auto& out) { startUp(c, out); }},
      {QStringLiteral("next"), [&](auto& out) { nextPress(c, out); }},
      {QStringLiteral("page"), [&](auto& out) { pageChange(c, out); }},
      {QStringLiteral("search-every"),
       [&](auto& out) { searchWindow(c, "search-every", kEveryRecordText, out); }},
      {QStringLiteral("search-rare"),
       [&](auto& out) { searchWindow(c, "search-rare", kRareText, out); }},
      {QStringLiteral("report"), [&](auto& out) { reportPage1(c, out); }},
      {QStringLiteral("fields"), [&](auto& out) { fieldAddDelete(c, out); }},
      {QStringLiteral("backup"), [&](auto& out) { backupCopy(c, out); }},
  };
  std::vector<Outcome> out;
  const auto found = processes.find(process);
  if (found == processes.end()) throw std::runtime_error("no step " + process.toStdString());
  found->second(out);
  for (Outcome& o : out) {
    // The peak is read once the whole process has finished, so every row of one process carries
    // the same value.
    o.peakKb = processPeakKb();
    for (const QString& message : harness.takeMessages()) {
      // The question every field delete asks is part of the step, not news.
      if (message.startsWith(QLatin1String("Delete the field"))) continue;
      o.addNote(QStringLiteral("message box: %1").arg(message));
    }
  }
  return out;
}

}  // namespace bench
