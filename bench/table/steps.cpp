#include "steps.h"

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

// How long a step may wait for a window before it gives up.
constexpr int kWaitMs = 30 * 60 * 1000;
// A caption no field of the bench's tables has.
const QString kNewField = QStringLiteral("Bench field");

struct Context {
  QString folder;
  QString database;  // the file's path, or the server database's URI
  long records;
  int fields;
  bool server;
  RecordTable serverTable;  // the record table's names on the server
  Harness& harness;

  Outcome outcome(const char* id) const {
    Outcome o;
    o.step = QString::fromLatin1(id);
    o.store = server ? QStringLiteral("server") : QStringLiteral("file");
    o.records = records;
    o.fields = fields;
    return o;
  }
};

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

// Times the work and notes its memory growth, as the application's share of a round or (floor)
// as its floor's; wholeProcess counts the processor time of every thread (see Meter).
void measure(Outcome& o, bool floor, double perAction, const std::function<void()>& work,
             bool wholeProcess = false) {
  Meter meter(wholeProcess);
  meter.start();
  work();
  meter.stop();
  if (floor)
    o.addFloor(meter.seconds() / perAction, meter.cpuSeconds() / perAction, meter.growthKb());
  else
    o.addFigure(meter.seconds() / perAction, meter.cpuSeconds() / perAction, meter.growthKb());
}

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

// Types a new field into the field editor and presses OK, timed from the press.
void addThroughFieldEditor(Context& c, Form6& list, Outcome& add) {
  c.harness.onNextModal([&](QWidget* modal) {
    auto* editor = qobject_cast<Form2*>(modal);
    if (!editor) return false;
    editor->setCaptionText(kNewField);
    editor->setTypeText(QStringLiteral("Textfield"));
    editor->Text2->setText(QStringLiteral("4"));
    measure(add, false, 1, [&] { editor->Check2->press(); });
    return true;
  });
  list.Check2->press();
}

// The new field given a value in every record, as a program would, outside the timing.
std::string fillNewField(const std::string& column) {
  return "UPDATE CustomTable SET " + column + " = 'value ' || ID";
}

const std::string kNewColumn = "[" + kNewField.toStdString() + "]";

// Delete Selected Field pressed for the field in the given row of the list, timed from the press
// to its end, without the time its question stood on show while the records were counted (a
// person reads the question, with the count, before answering; the harness answers once the
// count is in it). Returns how long the question stood so, in seconds.
double pressDelete(Context& c, Form6& list, int row, Outcome& o) {
  list.ListView1->selectRow(row);
  c.harness.takeWaited();
  Meter meter;
  meter.start();
  list.Check3->press();
  meter.stop();
  const Harness::Waited waited = c.harness.takeWaited();
  o.addFigure(meter.seconds() - waited.seconds, meter.cpuSeconds() - waited.cpu, meter.growthKb());
  // The copy made before the delete goes, so that the disk holds one database at a time.
  QDir(backup::folderOf(c.database)).removeRecursively();
  return waited.seconds;
}

// The parts of the delete of a field with a value in every record, each alone: the checked copy
// made before it (backup::makeCopy) and the statement that keeps the values to be put back (the
// application's own text, run on the engine). The copy is made first, so that keeping the values
// changes the file after it: the press after them makes its copy again, as it would for a user.
void measureDeleteParts(Context& c, double* copySeconds, double* keepSeconds) {
  {
    adodb::Connection connection;
    connection.Open(Access1::buildConnectionString(c.database));
    QElapsedTimer clock;
    clock.start();
    backup::makeCopy(connection, 1);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    *copySeconds = *copySeconds < 0 ? seconds : std::min(*copySeconds, seconds);
    QDir(backup::folderOf(c.database)).removeRecursively();
  }
  Engine engine(c.database);
  QElapsedTimer clock;
  clock.start();
  engine.exec(sql::keepFieldValues(0, kNewField).toStdString());
  const double seconds = double(clock.nsecsElapsed()) / 1e9;
  *keepSeconds = *keepSeconds < 0 ? seconds : std::min(*keepSeconds, seconds);
  engine.exec("DELETE FROM DeletedValues WHERE EntryID = 0");
}

// A field added and deleted again through the field list and the field editor, empty and then
// with a value in every record (the database keeps its shape: the values kept are removed
// afterwards), against the engine's ALTER TABLE on the same file: ADD COLUMN, then DROP COLUMN
// of the empty column, and of the column given the same values.
void fieldAddDelete(Context& c, std::vector<Outcome>& out) {
  Outcome add = c.outcome("field-add"), drop = c.outcome("field-delete");
  Outcome full = c.outcome("field-delete-full");
  auto editor = c.harness.openEditor(c.records);
  Form6 list(editor.get());
  list.Form_Load();
  list.show();
  c.harness.setAnswerWhen(
      [](const QMessageBox* box) { return !box->text().contains(QLatin1String("Counting")); });
  double asked = 0, askedFull = 0, copySeconds = -1, keepSeconds = -1;
  Rounds rounds;
  while (rounds.another()) {
    {
      Engine engine(c.database);
      measure(add, true, 1, [&] { engine.exec("ALTER TABLE CustomTable ADD COLUMN " + kNewColumn + " TEXT"); });
      measure(drop, true, 1, [&] { engine.exec("ALTER TABLE CustomTable DROP COLUMN " + kNewColumn); });
      engine.exec("ALTER TABLE CustomTable ADD COLUMN " + kNewColumn + " TEXT");
      engine.exec(fillNewField(kNewColumn));
      measure(full, true, 1, [&] { engine.exec("ALTER TABLE CustomTable DROP COLUMN " + kNewColumn); });
    }
    const int before = list.ListView1->rowCount();
    addThroughFieldEditor(c, list, add);
    if (list.ListView1->rowCount() != before + 1) {
      add.addNote(QStringLiteral("the field was not added"));
      break;
    }
    asked = std::max(asked, pressDelete(c, list, before, drop));
    if (list.ListView1->rowCount() != before) {
      drop.addNote(QStringLiteral("the field was not deleted"));
      break;
    }
    Outcome unused = c.outcome("field-add");
    addThroughFieldEditor(c, list, unused);
    Engine(c.database).exec(fillNewField(kNewColumn));
    measureDeleteParts(c, &copySeconds, &keepSeconds);
    askedFull = std::max(askedFull, pressDelete(c, list, before, full));
    if (list.ListView1->rowCount() != before) full.addNote(QStringLiteral("the field was not deleted"));
    Engine live(c.database);
    live.exec("DELETE FROM DeletedValues");
    live.exec("DELETE FROM DeletedEntries");
  }
  c.harness.setAnswerWhen(nullptr);
  auto question = [](double seconds) {
    return QStringLiteral("the question stood on show %1 s while the records were counted (left out)")
        .arg(seconds, 0, 'f', 3);
  };
  drop.addNote(QStringLiteral("an empty field, just added: no copy first"));
  drop.addNote(question(asked));
  full.addNote(QStringLiteral("its values kept to be put back, a checked copy made first"));
  full.addNote(question(askedFull));
  full.addNote(QStringLiteral("alone: the checked copy %1 s, keeping the values %2 s")
                   .arg(copySeconds, 0, 'f', 2)
                   .arg(keepSeconds, 0, 'f', 2));
  list.close();
  out.push_back(add);
  out.push_back(drop);
  out.push_back(full);
}

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// measure(), noting the processor time the work took (all threads) into *cpu, the least of the
// rounds.
void measureCpu(Outcome& o, bool floor, double* cpu, const std::function<void()>& work) {
  const double before = cpuSeconds();
  measure(o, floor, 1, work);
  const double used = cpuSeconds() - before;
  if (*cpu < 0 || used < *cpu) *cpu = used;
}

void noteCpu(Outcome& o, double figure, double floor) {
  o.addNote(QStringLiteral("processor time %1 s and %2 s (floor), %3x")
                .arg(figure, 0, 'f', 2)
                .arg(floor, 0, 'f', 2)
                .arg(floor > 0 ? figure / floor : 0, 0, 'f', 2));
}

// A checked copy as the application makes one each day and before a big change (backup::makeCopy:
// the copy in steps that let others write meanwhile, every page of it read back, then it takes
// its name and the oldest goes), against the engine alone: one backup step into a new file and
// PRAGMA integrity_check on it. Then the copy alone on both sides, with VACUUM INTO beside it.
void backupCopy(Context& c, std::vector<Outcome>& out) {
  Outcome whole = c.outcome("backup"), alone = c.outcome("backup-copy");
  adodb::Connection connection;
  connection.Open(Access1::buildConnectionString(c.database));
  const QDir folder(c.folder);
  const QString floorFile = folder.filePath(QStringLiteral("floor-copy.mdb"));
  const QString ownFile = folder.filePath(QStringLiteral("own-copy.mdb"));
  double cpu[4] = {-1, -1, -1, -1};
  double vacuum = -1;
  bool sound = true;
  // Both sides read the file from memory: the first round must not pay for the disk alone.
  QFile database(c.database);
  if (database.open(QIODevice::ReadOnly))
    while (!database.read(1 << 20).isEmpty()) {
    }
  database.close();
  Rounds rounds;
  while (rounds.another()) {
    measureCpu(whole, false, &cpu[0], [&] { backup::makeCopy(connection, 1); });
    measureCpu(whole, true, &cpu[1], [&] { sound = floors::checkedCopy(c.database, floorFile) && sound; });
    QFile::remove(floorFile);
    measureCpu(alone, false, &cpu[2], [&] { connection.CopyTo(ownFile); });
    QFile::remove(ownFile);
    measureCpu(alone, true, &cpu[3], [&] { floors::copy(c.database, floorFile); });
    QFile::remove(floorFile);
    if (vacuum < 0) {
      QElapsedTimer clock;
      clock.start();
      floors::vacuumInto(c.database, floorFile);
      vacuum = double(clock.nsecsElapsed()) / 1e9;
      QFile::remove(floorFile);
    }
  }
  QDir(backup::folderOf(c.database)).removeRecursively();
  if (!sound) whole.addNote(QStringLiteral("the floor's copy failed its check"));
  noteCpu(whole, cpu[0], cpu[1]);
  noteCpu(alone, cpu[2], cpu[3]);
  alone.addNote(QStringLiteral("VACUUM INTO %1 s").arg(vacuum, 0, 'f', 2));
  whole.addNote(QStringLiteral("file %1 MB").arg(double(QFileInfo(c.database).size()) / 1e6, 0, 'f', 0));
  out.push_back(whole);
  out.push_back(alone);
}

}  // namespace

QString stepLabel(const QString& id) {
  for (const StepInfo& s : kSteps)
    if (id == QLatin1String(s.id)) return QString::fromUtf8(s.label);
  return id;
}

int stepOrder(const QString& id) {
  const auto at = std::find_if(std::begin(kSteps), std::end(kSteps),
                               [&](const StepInfo& s) { return id == QLatin1String(s.id); });
  return int(at - std::begin(kSteps));
}

QStringList processesFor(int fields, bool server) {
  QStringList processes;
  for (const StepInfo& s : kSteps) {
    const QString process = QString::fromLatin1(s.process);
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
  if (server != Access1::usesServer())
    throw std::runtime_error("the folder does not point at the store asked for");
  if (server) {
    Server names(c.database);
    c.serverTable = recordTable(names);
  }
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
