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

// The steps that change the fields (add, delete, delete of a filled field) and copy the database.
namespace bench {

namespace {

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

}  // namespace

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
    // Both sides count the processor time of the whole process, as this row always has.
    measure(whole, false, 1, [&] { backup::makeCopy(connection, 1); }, true);
    measure(whole, true, 1, [&] { sound = floors::checkedCopy(c.database, floorFile) && sound; }, true);
    QFile::remove(floorFile);
    measure(alone, false, 1, [&] { connection.CopyTo(ownFile); }, true);
    QFile::remove(ownFile);
    measure(alone, true, 1, [&] { floors::copy(c.database, floorFile); }, true);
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
  alone.addNote(QStringLiteral("VACUUM INTO %1 s").arg(vacuum, 0, 'f', 2));
  whole.addNote(QStringLiteral("file %1 MB").arg(double(QFileInfo(c.database).size()) / 1e6, 0, 'f', 0));
  out.push_back(whole);
  out.push_back(alone);
}

}  // namespace bench
