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

// The steps of browsing: start-up, Next, the page change, the searches and the report.
namespace bench {

namespace {

// Reads a page's 26 columns of a record by its key, on whichever store the step runs on.
class PageReader {
 public:
  PageReader(const Context& c, int page) {
    if (c.server) {
      server_ = std::make_unique<Server>(c.database);
      onServer_ = std::make_unique<floors::onServer::RowReader>(*server_, c.serverTable, page);
    } else {
      engine_ = std::make_unique<Engine>(c.database);
      file_ = std::make_unique<floors::RowReader>(*engine_, pageColumns(c.fields, page));
    }
  }
  long read(long long key) { return onServer_ ? onServer_->read(key) : file_->read(key); }

 private:
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<floors::RowReader> file_;
  std::unique_ptr<Server> server_;
  std::unique_ptr<floors::onServer::RowReader> onServer_;
};

// The window's statement as the layer writes it for the server.
QString serverStatement(const QString& statement) {
  return adodb::translateForServer(statement).text;
}

// The window's search statement as it is meant: the keys of the matching records (the window
// lists keys and reads the rows on show), "select ID from CustomTable where ...".
QString keysStatement(const QString& statement) {
  static const QRegularExpression star(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString keys = statement;
  return keys.replace(star, QStringLiteral("select ID from "));
}

// The least time and processor time a step took over the rounds, with the paint of the window
// after each action: a note beside a row whose figure leaves the paint out.
struct Painted {
  double seconds = -1, cpu = -1;
  void measure(int actions, const std::function<void()>& act) {
    Meter meter;
    meter.start();
    for (int i = 0; i < actions; ++i) {
      act();
      QCoreApplication::processEvents();  // the window paints what changed
    }
    meter.stop();
    seconds = seconds < 0 ? meter.seconds() / actions : std::min(seconds, meter.seconds() / actions);
    cpu = cpu < 0 ? meter.cpuSeconds() / actions : std::min(cpu, meter.cpuSeconds() / actions);
  }
  QString note(const char* what) const {
    return QStringLiteral("with the window painted after each %1: %2 ms (processor %3 ms)")
        .arg(QLatin1String(what))
        .arg(seconds * 1000, 0, 'f', 3)
        .arg(cpu * 1000, 0, 'f', 3);
  }
};

// On the server, what the data layer alone costs a press (the window's filling of its controls
// apart): the schema version looked at, a keyset's move and the page's 26 values read, on a
// connection of its own, the least of three rounds beside the floor's processor time.
QString layerAlone(const Context& c, int presses, double floorCpu) {
  adodb::Connection connection;
  connection.Open(QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") + c.database);
  adodb::Recordset records;
  records.Open(QStringLiteral("select * from CustomTable"), connection, adodb::adOpenKeyset, adodb::adLockOptimistic);
  double seconds = -1, cpu = -1;
  long bytes = 0;
  for (int round = 0; round < 3; ++round) {
    Meter meter;
    meter.start();
    for (int i = 0; i < presses; ++i) {
      (void)connection.SchemaVersion();
      records.MoveNext();
      for (int f = 1; f <= 26; ++f) bytes += records.Fields(f).Utf8().size();
    }
    meter.stop();
    seconds = seconds < 0 ? meter.seconds() / presses : std::min(seconds, meter.seconds() / presses);
    cpu = cpu < 0 ? meter.cpuSeconds() / presses : std::min(cpu, meter.cpuSeconds() / presses);
  }
  if (bytes == 0) return QStringLiteral("the data layer alone read no values");
  return QStringLiteral("the data layer alone (a move and the 26 values read): %1 ms (processor %2 ms, %3x the floor's)")
      .arg(seconds * 1000, 0, 'f', 3)
      .arg(cpu * 1000, 0, 'f', 3)
      .arg(floorCpu > 0 ? cpu / floorCpu : 0.0, 0, 'f', 2);
}

}  // namespace

// Start-up: a new record editor until it shows its first record, against what "Record 1 of N"
// needs on the file (a count and the first record) and on the server what the application reads
// there (every key). The toolkit's own first-window costs fall in the first round only, which is
// kept as a note; on the file a note gives what reading every key takes.
void startUp(Context& c, std::vector<Outcome>& out) {
  Outcome o = c.outcome("startup");
  Rounds rounds;
  double cold = -1, keysTime = -1;
  while (rounds.another()) {
    std::unique_ptr<Form1> editor;
    measure(o, false, 1, [&] { editor = c.harness.openEditor(c.records); });
    if (cold < 0) cold = o.figure;
    editor->close();
    editor.reset();
    long counted = 0;
    measure(o, true, 1, [&] {
      counted = c.server ? floors::onServer::readKeys(c.database, c.serverTable)
                         : floors::firstRecord(c.database, pageColumns(c.fields, 0));
    });
    if (counted != c.records)
      o.addNote(QStringLiteral("the floor counted %1").arg(withSeparators(counted)));
    if (!c.server) {
      QElapsedTimer clock;
      clock.start();
      floors::readKeys(c.database);
      const double seconds = double(clock.nsecsElapsed()) / 1e9;
      keysTime = keysTime < 0 ? seconds : std::min(keysTime, seconds);
    }
  }
  o.addNote(QStringLiteral("the process's first round (toolkit cold) %1 s").arg(cold, 0, 'f', 3));
  if (keysTime >= 0)
    o.addNote(QStringLiteral("reading every key would take %1 s").arg(keysTime, 0, 'f', 3));
  out.push_back(o);
}

// Next: the mean of many presses, against reading the same records' page columns by key.
void nextPress(Context& c, std::vector<Outcome>& out) {
  Outcome o = c.outcome("next");
  auto editor = c.harness.openEditor(c.records);
  PageReader reader(c, 0);
  const int presses = int(std::min(1000L, (c.records - 1) / 4));
  const int paintedPresses = presses / 10;
  long shown = 1;
  Painted painted;
  Rounds rounds;
  while (rounds.another()) {
    const long from = shown;
    measure(o, false, presses, [&] {
      for (int i = 0; i < presses; ++i) editor->Check1[Form1::cmdNext]->press();
    });
    shown += presses;
    const QString expected = QStringLiteral("Record %1 of %2").arg(shown).arg(c.records);
    if (editor->lblRecord->caption() != expected)
      o.addNote(QStringLiteral("the editor shows \"%1\"").arg(editor->lblRecord->caption()));
    measure(o, true, presses, [&] {
      for (int i = 1; i <= presses; ++i) reader.read(from + i);
    });
    painted.measure(paintedPresses, [&] { editor->Check1[Form1::cmdNext]->press(); });
    shown += paintedPresses;
  }
  o.addNote(QStringLiteral("mean of %1 presses, the controls filled, not painted").arg(presses));
  o.addNote(painted.note("press"));
  if (c.server) o.addNote(layerAlone(c, presses, o.floorCpu));
  out.push_back(o);
}

// Page change while browsing: back and forth between pages 1 and 2, against reading the other
// page's columns of the record on show by its key.
void pageChange(Context& c, std::vector<Outcome>& out) {
  Outcome o = c.outcome("page");
  auto editor = c.harness.openEditor(c.records);
  PageReader first(c, 0), second(c, 1);
  constexpr int kChanges = 20;
  auto change = [&] { editor->SSTab1->bar()->setCurrentIndex(1 - editor->SSTab1->tab()); };
  Painted painted;
  Rounds rounds;
  while (rounds.another()) {
    measure(o, false, kChanges, [&] {
      for (int i = 0; i < kChanges; ++i) change();
    });
    painted.measure(kChanges, change);
    if (editor->SSTab1->tab() != 0) o.addNote(QStringLiteral("the page did not change"));
    measure(o, true, kChanges, [&] {
      for (int i = 0; i < kChanges; ++i) (i % 2 == 0 ? second : first).read(1);
    });
  }
  o.addNote(QStringLiteral("mean of %1 changes, the page built and filled, not painted").arg(kChanges));
  o.addNote(painted.note("change"));
  out.push_back(o);
}

// A search through the search window until its list is complete, against the same statement
// run on the engine with a like() of the floor's own.
void searchWindow(Context& c, const char* id, const QString& text, std::vector<Outcome>& out) {
  Outcome o = c.outcome(id);
  auto editor = c.harness.openEditor(c.records);
  Rounds rounds;
  double firstRows = -1;
  int listed = 0;
  long found = 0;
  while (rounds.another()) {
    Form4 window(editor.get());
    window.show();
    window.Text1->setText(text);
    bool finished = false;
    QObject::connect(&window, &Form4::searchFinished, [&] { finished = true; });
    // Read from the model, whichever the window shows its results with.
    auto rowsListed = [&] { return window.ListView1->model()->rowCount(); };
    QElapsedTimer clock;
    double first = -1;
    measure(o, false, 1, [&] {
      clock.start();
      window.Check3->press();
      const bool done = waitUntil(
          [&] {
            if (first < 0 && rowsListed() > 0) first = double(clock.nsecsElapsed()) / 1e9;
            return finished || !window.searching();
          },
          kWaitMs);
      if (!done) o.addNote(QStringLiteral("the search did not finish"));
    });
    if (first >= 0) firstRows = firstRows < 0 ? first : std::min(firstRows, first);
    listed = rowsListed();
    const QString statement = window.statement();
    window.close();
    measure(o, true, 1, [&] {
      found = c.server ? floors::onServer::search(c.database, c.serverTable,
                                                  serverStatement(statement))
                       : floors::search(c.database, keysStatement(statement));
    });
  }
  o.addNote(QStringLiteral("\"%1\": %2 rows listed").arg(text, withSeparators(listed)));
  if (found != listed) o.addNote(QStringLiteral("the floor found %1").arg(withSeparators(found)));
  if (firstRows >= 0)
    o.addNote(QStringLiteral("first rows listed after %1 s").arg(firstRows, 0, 'f', 3));
  out.push_back(o);
}

// The report of page 1 through "Generate Reports" with nothing opened, against a bare writer.
void reportPage1(Context& c, std::vector<Outcome>& out) {
  Outcome o = c.outcome("report");
  auto editor = c.harness.openEditor(c.records);
  QTemporaryDir folder;
  sheet::setOutputDirectory(folder.path());
  QString opened;
  sheet::setOpener([&](const QString& path) {
    opened = path;
    return true;
  });
  const QString floorFile = QDir(folder.path()).filePath(QStringLiteral("floor.xlsx"));
  qint64 figureBytes = 0, floorBytes = 0;
  long written = 0;
  Rounds rounds;
  while (rounds.another()) {
    opened.clear();
    // The report is written on a thread of its own: both sides count every thread's time.
    measure(o, false, 1, [&] { editor->Check1[Form1::cmdGenerateReports]->press(); }, true);
    if (opened.isEmpty()) o.addNote(QStringLiteral("no report was made"));
    figureBytes = QFileInfo(opened).size();
    QFile::remove(opened);
    measure(o, true, 1, [&] {
      const QStringList captions = pageColumns(c.fields, 0);
      written = c.server ? floors::onServer::report(c.database, c.serverTable, captions, floorFile)
                         : floors::report(c.database, captions, floorFile);
    }, true);
    floorBytes = QFileInfo(floorFile).size();
    QFile::remove(floorFile);
  }
  if (written != c.records)
    o.addNote(QStringLiteral("the floor wrote %1 rows").arg(withSeparators(written)));
  o.addNote(QStringLiteral("files %1 MB and %2 MB (floor)")
                .arg(double(figureBytes) / 1e6, 0, 'f', 1)
                .arg(double(floorBytes) / 1e6, 0, 'f', 1));
  out.push_back(o);
}

}  // namespace bench
