/*
 * Runs the application's start in a fixed order. It checks the settings, makes sure a database
 * file exists, and converts an Access file found in its place. It then opens the record editor,
 * offering a copy when the database is damaged, and converts columns that alter typed values.
 * Finally it purges old deleted rows, shows the form and runs the event loop. Each fatal step
 * reports itself in a message box and returns false, which run turns into exit status 1.
 */
#include "editor/startup.h"

#include "backup/backup.h"
#include "data/access1.h"
#include "data/appdir.h"
#include "data/schema.h"
#include "data/trash.h"
#include "data/typed_text.h"
#include "editor/form1.h"
#include "recovery/restore_offer.h"
#include "import/convert.h"
#include "transfer/import_window.h"
#include "ui/look.h"
#include "ui/progress.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>

namespace Main {

namespace {

// Has no members; it only gives Startup::tr a translation context.
struct Startup {
  Q_DECLARE_TR_FUNCTIONS(Startup)
};

bool askToCreate(const QString& directory) {
  const QMessageBox::StandardButton answer = QMessageBox::question(
      nullptr, ui::applicationTitle(),
      Startup::tr("Pelmora keeps your records in a database in %1, and there is none there "
                  "yet.\n\nCreate an empty database there now?")
          .arg(directory),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  // Yes is also the default button, so Enter creates the database.
  return answer == QMessageBox::Yes;
}

void tellEndingWithoutDatabase(const QString& directory) {
  QMessageBox::information(
      nullptr, ui::applicationTitle(),
      Startup::tr("Pelmora ends now: it needs a database to keep your records.\n\nStart "
                  "Pelmora again and answer Yes to create an empty one in %1, or put your "
                  "database file %2 there.")
          .arg(directory, Access1::kDatabaseFileName));
}

void tellNotCreated(const QString& database, const QString& reason) {
  QMessageBox::critical(nullptr, ui::applicationTitle(),
                        Startup::tr("Pelmora cannot create its database %1.\n\n%2")
                            .arg(database, reason));
}

bool createEmptyDatabase(const QString& database) {
  const QString directory = QFileInfo(database).absolutePath();
  // mkpath also succeeds when the folder already exists, so only a folder that cannot be made
  // stops here.
  if (!QDir().mkpath(directory)) {
    tellNotCreated(database, Startup::tr("The folder %1 cannot be created.").arg(directory));
    return false;
  }
  try {
    // The connection createDatabase hands back is closed at once; the file is opened afresh when
    // the editor loads.
    schema::createDatabase(database).Close();
    return true;
  } catch (const adodb::Error& e) {
    tellNotCreated(database, e.Description());
    return false;
  }
}

// The tables of deleted things are made when the database lacks them, and what was deleted
// longer ago than the settings keep it goes. Neither stops the start: what fails here is tried
// again at the next one (and a delete makes the tables itself), and Cancel keeps them until then.
void tidyDeleted(Form1& form) {
  try {
    // The tables are ensured before the dialog appears, so purge has them to work on; an error
    // from either step is swallowed below.
    trash::ensureTables(form.mConnection);
    const int days = Access1::settings().keepDeletedDays;
    ui::Progress progress(&form, Startup::tr("Removing what was deleted more than %n day(s) ago...",
                                             nullptr, days));
    form.mConnection.setProgress([&progress] { return progress.step(); });
    // Declared after progress, the guard is destroyed first, so the callback that refers to
    // progress is removed before progress goes, on a throw as well.
    const auto stopWatching = qScopeGuard([&form] { form.mConnection.setProgress({}); });
    trash::purge(form.mConnection, days);
  } catch (const adodb::Error&) {
  }
}

void tellNotOpened(const QString& description) {
  QMessageBox::critical(nullptr, ui::applicationTitle(),
                        Startup::tr("Pelmora cannot start: its database could not be "
                                    "opened.\n\n%1")
                            .arg(description));
}

// A database the engine finds damaged is not opened; the newest copy may take its place.
bool openDatabase(Form1& form) {
  try {
    // Form_Load opens the database; only when it throws is damage looked into.
    form.Form_Load();
    return true;
  } catch (const adodb::Error& e) {
    const QString database = Access1::defaultDatabasePath();
    const QString damage = adodb::damageOnOpening(database);
    // An empty damage text means the failure is not damage the engine reports, so no copy is
    // offered and the start ends.
    if (damage.isEmpty()) {
      tellNotOpened(e.Description());
      return false;
    }
    // When the user accepts the restore, control falls through and a fresh connection is opened on
    // the restored file; Form_Load is not run again.
    if (!recovery::offerRestoreAtStart(database, damage, &form)) return false;
  }
  try {
    form.mConnection = Access1::openConnection();
    return true;
  } catch (const adodb::Error& e) {
    tellNotOpened(e.Description());
    return false;
  }
}

// Columns declared MEMO, INTEGER... (a file made by hand or by a converter) store "007" as 7:
// converted once, so that every value is stored as typed.
void keepTypedText(Form1& form) {
  // Taken before the conversion, so a backup copy made during it can be told apart from older ones
  // at the end.
  const QDateTime started = QDateTime::currentDateTime();
  QStringList converted;
  try {
    // Filled before the conversion itself, so a failure in keepTypedText can still name the fields
    // in the warning; an error in this query leaves the list empty.
    converted = schema::columnsChangingTypedText(form.mConnection);
    if (converted.isEmpty()) return;
    ui::Progress progress(&form, Startup::tr("Converting the records so that every value "
                                             "keeps what was typed..."));
    form.mConnection.setProgress([&progress] { return progress.step(); });
    // Clears the progress callback on every exit, before the dialog it refers to is destroyed.
    const auto unwatch = qScopeGuard([&form] { form.mConnection.setProgress({}); });
    schema::keepTypedText(form.mConnection);
  } catch (const adodb::Error& e) {
    const QString fields = QLocale().createSeparatedList(converted);
    QMessageBox::warning(
        nullptr, ui::applicationTitle(),
        (e.Number() == adodb::errors::OperationCancelled
             ? Startup::tr("The fields %1 were not converted: you cancelled.").arg(fields)
             : Startup::tr("The fields %1 could not be converted (%2).").arg(fields, e.Description())) +
            Startup::tr("\n\nValues that look like numbers may still be changed when they are "
                        "saved (\"007\" becomes 7). Pelmora converts them at the next start."));
    // A failed or cancelled conversion only warns; loadEditor still returns true and the start
    // goes on.
    return;
  }
  const QList<backup::Copy> copies = backup::copiesOf(Access1::defaultDatabasePath());
  // Only the first listed copy is checked, and it is named only when made at or after started; for
  // example, a copy from the previous day is not mentioned.
  const bool copied = !copies.isEmpty() && copies.front().made >= started;
  QMessageBox::information(
      nullptr, ui::applicationTitle(),
      Startup::tr("The fields %1 of this database stored values that look like numbers as "
                  "numbers, so that \"007\" was saved as 7 and \"1.50\" as 1.5. Pelmora has "
                  "converted them: from now on every value is stored exactly as typed, and the "
                  "values saved before keep what they show.")
              .arg(QLocale().createSeparatedList(converted)) +
          (copied ? Startup::tr("\n\nA copy of the database as it was is %1.")
                        .arg(QDir::toNativeSeparators(copies.front().path))
                  : QString()));
}

// --- an Access database where Pelmora expects its own ----------------------------------------

bool askToConvert(const QString& database) {
  QMessageBox question(
      QMessageBox::Question, ui::applicationTitle(),
      Startup::tr("%1 is an Access database (a file of Microsoft Access), not one of Pelmora's "
                  "own, so Pelmora cannot open it as it is.\n\nPelmora can convert it: it reads "
                  "its tables into a new Pelmora database under the same name, and keeps the "
                  "Access file unchanged beside it as %2.\n\nConvert it now?")
          .arg(QDir::toNativeSeparators(database),
               QFileInfo(import::keptAccessPath(database)).fileName()),
      QMessageBox::Yes | QMessageBox::No);
  // Yes is the default, so Enter converts.
  question.setDefaultButton(QMessageBox::Yes);
  return question.exec() == QMessageBox::Yes;
}

void tellNotConverted(const QString& database, const QString& why) {
  QMessageBox::information(nullptr, ui::applicationTitle(),
                           Startup::tr("%1\n\nPelmora ends now; %2 was not changed.")
                               .arg(why, QDir::toNativeSeparators(database)));
}

// What cannot be read exactly is shown before anything is kept; the user converts the rest or not.
bool acceptProblems(const import::Problems& problems) {
  QStringList lines;
  // At most 15 problems are described; with a count of 40, 15 lines appear followed by "... and 25
  // more".
  for (const import::Problem& p : problems.listed.mid(0, 15)) lines << import::describe(p);
  if (problems.count > lines.size())
    lines << Startup::tr("... and %n more", nullptr, int(problems.count - lines.size()));
  QMessageBox question(QMessageBox::Question, ui::applicationTitle(),
                       Startup::tr("%n value(s) or row(s) cannot be read exactly and would be left "
                                   "out:\n\n%1\n\nConvert the rest?",
                                   nullptr, int(problems.count))
                           .arg(lines.join(u'\n')),
                       QMessageBox::Yes | QMessageBox::No);
  // No is the default here, so Enter does not accept leaving values out.
  question.setDefaultButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

// The file holds Pelmora's own two tables: fields and records, with their numbers, come over.
QString convertApplicationDatabase(const QString& database, import::Conversion* done) {
  // The range is 1000 steps, and the converter's fraction is scaled onto it: 0.25 becomes step
  // 250. Source and target are the same path, so the new database takes the Access file's name,
  // and kept receives where the Access file went.
  ui::Progress progress(nullptr, Startup::tr("Converting %1...").arg(QFileInfo(database).fileName()), 1000);
  QString kept;
  *done = import::convertToNewDatabase(
      database, database, {}, &kept, [&](double at) { return progress.step(qint64(at * 1000)); },
      acceptProblems);
  return kept;
}

// Any other Access file: the user picks the table that holds the records in the import window.
QString convertChosenTable(const QString& database, import::Conversion* done) {
  import::NewDatabase made(database);
  transfer::ImportWindow window(made.connection());
  // A file the window cannot open and a dialog closed without accepting both throw Cancelled, so
  // commit is never reached.
  if (!window.openFile(database) || window.exec() != QDialog::Accepted) throw import::Cancelled();
  done->records = window.imported();
  // Only an accepted import is committed under the original name; the returned path is where the
  // Access file is kept.
  return made.commit(database);
}

}  // namespace

bool loadEditor(Form1& form) {
  // A failed open ends the start; keepTypedText reports its own failures and never does.
  if (!openDatabase(form)) return false;
  keepTypedText(form);
  return true;
}

bool convertAccessDatabase(const QString& database) {
  if (!askToConvert(database)) {
    tellNotConverted(database, Startup::tr("The Access database was not converted."));
    return false;
  }
  import::Conversion done;
  QString kept;
  try {
    // The source is opened only to decide which path converts it: Pelmora's own tables, or a table
    // the user picks.
    const bool own = import::holdsApplicationTables(*import::openSource(database));
    kept = own ? convertApplicationDatabase(database, &done) : convertChosenTable(database, &done);
  } catch (const import::Cancelled&) {
    tellNotConverted(database, Startup::tr("The conversion was cancelled."));
    return false;
  } catch (const import::Error& e) {
    tellNotConverted(database, Startup::tr("The Access database cannot be converted: %1").arg(e.description()));
    return false;
  } catch (const adodb::Error& e) {
    tellNotConverted(database, Startup::tr("The Access database cannot be converted: %1").arg(e.Description()));
    return false;
  }
  QString told = Startup::tr("%1 is now a Pelmora database with %n record(s).", nullptr, int(done.records))
                     .arg(QDir::toNativeSeparators(database));
  // The field names and the count of left-out values are added only when the conversion reported
  // any.
  if (!done.fields.isEmpty())
    told += Startup::tr(" Its fields: %1.").arg(done.fields.join(QStringLiteral(", ")));
  if (!done.problems.isEmpty())
    told += Startup::tr("\n\n%n value(s) or row(s) could not be read exactly and were left out.",
                        nullptr, int(done.problems.count));
  told += Startup::tr("\n\nThe Access file is kept unchanged at %1.").arg(QDir::toNativeSeparators(kept));
  QMessageBox::information(nullptr, ui::applicationTitle(), told);
  return true;
}

bool ensureDatabase() {
  const QString database = Access1::defaultDatabasePath();
  // A server's database is made with pelmora-newdb by whoever runs the server.
  if (!adodb::isDatabaseFile(database)) return true;
  const QString directory = appdir::dataPath();
  // Beside the program, ./run or the user made the database; a missing one is told on opening.
  if (appdir::exists(database) || directory == appdir::path()) return true;
  if (!askToCreate(directory)) {
    tellEndingWithoutDatabase(directory);
    return false;
  }
  return createEmptyDatabase(database);
}

int run() {
  const Access1::Config& config = Access1::settings();
  // A settings problem stops the start before any database is touched.
  if (!config.problem.isEmpty()) {
    QMessageBox::critical(nullptr, ui::applicationTitle(),
                          Startup::tr("Pelmora cannot start.\n\n%1").arg(config.problem));
    return 1;
  }
  if (!ensureDatabase()) return 1;
  const QString database = Access1::defaultDatabasePath();
  // Checked after ensureDatabase, so a just-created empty database passes through; only a file
  // database can be an Access file.
  if (adodb::isDatabaseFile(database) && import::isAccessDatabase(database) &&
      !convertAccessDatabase(database))
    return 1;
  Form1 form;
  // Created before the editor loads but started only after the form is shown and deleted rows are
  // purged.
  recovery::DailyCopies copies(&form);
  if (!loadEditor(form)) return 1;
  tidyDeleted(form);
  form.show();
  copies.start();
  // The event loop's result becomes the exit status.
  return QApplication::exec();
}

}  // namespace Main
