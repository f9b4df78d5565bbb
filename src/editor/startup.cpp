#include "editor/startup.h"

#include "data/access1.h"
#include "data/appdir.h"
#include "data/schema.h"
#include "editor/form1.h"
#include "import/convert.h"
#include "transfer/import_window.h"
#include "ui/look.h"
#include "ui/progress.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace Main {

namespace {

bool askToCreate(const QString& directory) {
  const QMessageBox::StandardButton answer = QMessageBox::question(
      nullptr, ui::applicationTitle(),
      QStringLiteral("Pelmora keeps your records in a database in %1, and there is none there "
                     "yet.\n\nCreate an empty database there now?")
          .arg(directory),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  return answer == QMessageBox::Yes;
}

void tellEndingWithoutDatabase(const QString& directory) {
  QMessageBox::information(
      nullptr, ui::applicationTitle(),
      QStringLiteral("Pelmora ends now: it needs a database to keep your records.\n\nStart "
                     "Pelmora again and answer Yes to create an empty one in %1, or put your "
                     "database file %2 there.")
          .arg(directory, Access1::kDatabaseFileName));
}

void tellNotCreated(const QString& database, const QString& reason) {
  QMessageBox::critical(nullptr, ui::applicationTitle(),
                        QStringLiteral("Pelmora cannot create its database %1.\n\n%2")
                            .arg(database, reason));
}

bool createEmptyDatabase(const QString& database) {
  const QString directory = QFileInfo(database).absolutePath();
  if (!QDir().mkpath(directory)) {
    tellNotCreated(database, QStringLiteral("The folder %1 cannot be created.").arg(directory));
    return false;
  }
  try {
    schema::createDatabase(database).Close();
    return true;
  } catch (const adodb::Error& e) {
    tellNotCreated(database, e.Description());
    return false;
  }
}

// --- an Access database where Pelmora expects its own ----------------------------------------

bool askToConvert(const QString& database) {
  QMessageBox question(
      QMessageBox::Question, ui::applicationTitle(),
      QStringLiteral("%1 is an Access database (a file of Microsoft Access), not one of Pelmora's "
                     "own, so Pelmora cannot open it as it is.\n\nPelmora can convert it: it reads "
                     "its tables into a new Pelmora database under the same name, and keeps the "
                     "Access file unchanged beside it as %2.\n\nConvert it now?")
          .arg(QDir::toNativeSeparators(database),
               QFileInfo(import::keptAccessPath(database)).fileName()),
      QMessageBox::Yes | QMessageBox::No);
  question.setDefaultButton(QMessageBox::Yes);
  return question.exec() == QMessageBox::Yes;
}

void tellNotConverted(const QString& database, const QString& why) {
  QMessageBox::information(nullptr, ui::applicationTitle(),
                           QStringLiteral("%1\n\nPelmora ends now; %2 was not changed.")
                               .arg(why, QDir::toNativeSeparators(database)));
}

// What cannot be read exactly is shown before anything is kept; the user converts the rest or not.
bool acceptProblems(const import::Problems& problems) {
  QStringList lines;
  for (const import::Problem& p : problems.listed.mid(0, 15)) lines << import::describe(p);
  if (problems.count > lines.size()) lines << QStringLiteral("... and %1 more").arg(problems.count - lines.size());
  QMessageBox question(QMessageBox::Question, ui::applicationTitle(),
                       QStringLiteral("%1 values or rows cannot be read exactly and would be left out:\n\n%2"
                                      "\n\nConvert the rest?")
                           .arg(problems.count)
                           .arg(lines.join(u'\n')),
                       QMessageBox::Yes | QMessageBox::No);
  question.setDefaultButton(QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

// The file holds Pelmora's own two tables: fields and records, with their numbers, come over.
QString convertApplicationDatabase(const QString& database, import::Conversion* done) {
  ui::Progress progress(nullptr, QStringLiteral("Converting %1...").arg(QFileInfo(database).fileName()), 1000);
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
  if (!window.openFile(database) || window.exec() != QDialog::Accepted) throw import::Cancelled();
  done->records = window.imported();
  return made.commit(database);
}

}  // namespace

bool convertAccessDatabase(const QString& database) {
  if (!askToConvert(database)) {
    tellNotConverted(database, QStringLiteral("The Access database was not converted."));
    return false;
  }
  import::Conversion done;
  QString kept;
  try {
    const bool own = import::holdsApplicationTables(*import::openSource(database));
    kept = own ? convertApplicationDatabase(database, &done) : convertChosenTable(database, &done);
  } catch (const import::Cancelled&) {
    tellNotConverted(database, QStringLiteral("The conversion was cancelled."));
    return false;
  } catch (const import::Error& e) {
    tellNotConverted(database, QStringLiteral("The Access database cannot be converted: %1").arg(e.description()));
    return false;
  } catch (const adodb::Error& e) {
    tellNotConverted(database, QStringLiteral("The Access database cannot be converted: %1").arg(e.Description()));
    return false;
  }
  QString told = QStringLiteral("%1 is now a Pelmora database with %2 records.")
                     .arg(QDir::toNativeSeparators(database))
                     .arg(done.records);
  if (!done.fields.isEmpty()) told += QStringLiteral(" Its fields: %1.").arg(done.fields.join(QStringLiteral(", ")));
  if (!done.problems.isEmpty())
    told += QStringLiteral("\n\n%1 values or rows could not be read exactly and were left out.").arg(done.problems.count);
  told += QStringLiteral("\n\nThe Access file is kept unchanged at %1.").arg(QDir::toNativeSeparators(kept));
  QMessageBox::information(nullptr, ui::applicationTitle(), told);
  return true;
}

bool ensureDatabase() {
  const QString database = Access1::defaultDatabasePath();
  // A server's database is made with pelmora-newdb by whoever runs the server.
  if (adodb::isServerAddress(database)) return true;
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
  if (!config.problem.isEmpty()) {
    QMessageBox::critical(nullptr, ui::applicationTitle(),
                          QStringLiteral("Pelmora cannot start.\n\n") + config.problem);
    return 1;
  }
  if (!ensureDatabase()) return 1;
  const QString database = Access1::defaultDatabasePath();
  if (!adodb::isServerAddress(database) && import::isAccessDatabase(database) &&
      !convertAccessDatabase(database))
    return 1;
  Form1 form;
  try {
    form.Form_Load();
  } catch (const adodb::Error& e) {
    QMessageBox::critical(nullptr, ui::applicationTitle(),
                          QStringLiteral("Pelmora cannot start: its database could not be "
                                         "opened.\n\n") +
                              e.Description());
    return 1;
  }
  form.show();
  return QApplication::exec();
}

}  // namespace Main
