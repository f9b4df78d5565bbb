/*
 * Offers a return to a backup copy of the database and carries it out, both at start when the file
 * is found damaged and later when the daily copying reports damage. restoreInto closes the
 * editor's records and releases its connection, then runs backup::restore under a progress dialog.
 * It reopens the editor whether the restore succeeds or fails, and tells the result.
 * offerRestoreAtStart goes through the copies in the order copiesOf gives them, asking before each
 * one, and moves on only when a copy itself proves damaged. DailyCopies sets up backup::Daily and
 * the teller for failed copies, and its destructor clears the teller.
 */
#include "recovery/restore_offer.h"

#include "backup/daily.h"
#include "data/access1.h"
#include "editor/form1.h"
#include "ui/look.h"
#include "ui/progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>

namespace recovery {

namespace {

// Gives the free functions below a tr() context named Restore.
struct Restore {
  Q_DECLARE_TR_FUNCTIONS(Restore)
};

QString records(long count) {
  // A negative count stands for a copy whose records could not be counted.
  if (count < 0) return Restore::tr("records that could not be counted");
  return Restore::tr("%Ln record(s)", nullptr, int(count));
}

bool ask(QWidget* parent, const QString& text) {
  QMessageBox question(QMessageBox::Question, ui::applicationTitle(), text,
                       QMessageBox::Yes | QMessageBox::No, parent);
  // Yes is the default, so Enter accepts the restore.
  question.setDefaultButton(QMessageBox::Yes);
  return question.exec() == QMessageBox::Yes;
}

void inform(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, ui::applicationTitle(), text, QMessageBox::Ok, parent);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);  // paths can be copied
  box.exec();
}

// Restores with a progress dialog over the check of the copy. Raises backup::Failure.
QString restoreWatched(QWidget* window, const backup::Copy& copy, const QString& database,
                       bool damaged) {
  // The copy's date appears in the progress text. progress.step() is the callback handed to
  // backup::restore.
  ui::Progress progress(window, Restore::tr("Checking the copy made %1...").arg(backup::shown(copy.made)));
  return backup::restore(copy, database, damaged, [&progress] { return progress.step(); });
}

QString keptSentence(const QString& kept, bool damaged) {
  // An empty name means nothing was kept, so no sentence is added. Otherwise the wording depends
  // on whether the kept file is the damaged one or the database as it was.
  if (kept.isEmpty()) return QString();
  return damaged ? Restore::tr("\n\nThe damaged file is kept as %1.").arg(kept)
                 : Restore::tr("\n\nThe database as it was is kept as %1.").arg(kept);
}

// The editor on the database as the file now holds it.
void reopen(Form1* editor) {
  try {
    // A failed open is only shown: the editor is still reset and its controls rebuilt afterwards.
    editor->mConnection = Access1::openConnection();
  } catch (const adodb::Error& e) {
    ui::showError(editor, e.Description());
  }
  editor->mTabSwitch = 0;
  editor->generateControls(0);
}

// A copy that could not be made: said without stopping the work.
void tellCopyFailed(QWidget* editor, const QString& why) {
  auto* box = new QMessageBox(
      QMessageBox::Warning, ui::applicationTitle(),
      Restore::tr("Pelmora could not make a copy of your database in %1:\n%2\n\nYour work goes "
                  "on as usual, and Pelmora tries again later.")
          .arg(QDir::toNativeSeparators(backup::folderOf(Access1::defaultDatabasePath())), why),
      QMessageBox::Ok, editor);
  box->setObjectName(QStringLiteral("copyFailedMessage"));
  // The box deletes itself when closed, and as a non-modal box its show() returns at once, so the
  // work goes on.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

}  // namespace

QString describe(const backup::Copy& copy) {
  return Restore::tr("made %1, holding %2").arg(backup::shown(copy.made), records(backup::recordsIn(copy.path)));
}

bool restoreInto(Form1* editor, const backup::Copy& copy, bool damaged) {
  // The restore is refused while a record is being edited, before anything has been closed.
  if (editor->mEditMode) {
    inform(editor, QMessageBox::Information,
           Restore::tr("Save the record you are editing, or press Escape to drop it, before a "
                       "copy takes the place of your records."));
    return false;
  }
  const QString database = Access1::defaultDatabasePath();
  // The open recordset is closed and the connection released before the file is replaced.
  if (editor->mRSRecords.State() != adodb::adStateClosed) Form1::guardedQuietly([&] { editor->mRSRecords.Close(); });
  Access1::releaseConnection(editor->mConnection);
  QString kept;
  try {
    kept = restoreWatched(editor, copy, database, damaged);
  } catch (const backup::Failure& failure) {
    // Every way out reopens the editor, because its connection was released above.
    reopen(editor);
    inform(editor, QMessageBox::Warning,
           Restore::tr("Nothing was restored: %1").arg(failure.why()));
    return false;
  } catch (const adodb::Error& e) {
    reopen(editor);
    inform(editor, QMessageBox::Information,
           e.Number() == adodb::errors::OperationCancelled
               ? Restore::tr("Restoring was cancelled. Nothing was changed.")
               : Restore::tr("Nothing was restored: %1").arg(e.Description()));
    return false;
  }
  reopen(editor);
  inform(editor, QMessageBox::Information,
         Restore::tr("The copy %1 now holds your records.").arg(describe(copy)) +
             keptSentence(kept, damaged));
  return true;
}

bool offerRestoreAtStart(const QString& databaseFile, const QString& damage, QWidget* window) {
  const QList<backup::Copy> copies = backup::copiesOf(databaseFile);
  const QString said = Restore::tr("The database file %1 is damaged (%2), so Pelmora does not open it.")
                           .arg(QDir::toNativeSeparators(databaseFile), damage);
  if (copies.isEmpty()) {
    inform(nullptr, QMessageBox::Critical,
           said + Restore::tr("\n\nThere is no copy of it in %1 to restore. Pelmora ends now; "
                              "the damaged file is left as it is.")
                      .arg(QDir::toNativeSeparators(backup::folderOf(databaseFile))));
    return false;
  }
  QString before = said;
  for (const backup::Copy& copy : copies) {
    if (!ask(nullptr, before + Restore::tr("\n\nThe newest good copy was %1. Restore it? The "
                                           "damaged file is kept beside it under a new name.")
                                   .arg(describe(copy))))
      return false;
    try {
      const QString kept = restoreWatched(window, copy, databaseFile, true);
      inform(nullptr, QMessageBox::Information,
             Restore::tr("The copy %1 now holds your records.").arg(describe(copy)) +
                 keptSentence(kept, true));
      return true;
    } catch (const backup::Failure& failure) {
      // Only a copy found damaged moves on to the next copy. Any other failure ends the offer.
      if (!failure.damaged()) {
        inform(nullptr, QMessageBox::Critical, Restore::tr("Nothing was restored: %1").arg(failure.why()));
        return false;
      }
      // The failure's reason takes the place of the damage text at the head of the next question.
      before = failure.why();
    } catch (const adodb::Error& e) {
      inform(nullptr, QMessageBox::Information, Restore::tr("Nothing was restored: %1").arg(e.Description()));
      return false;
    }
  }
  // This line is reached only when every copy turned out damaged.
  inform(nullptr, QMessageBox::Critical,
         before + Restore::tr("\n\nNo other copy is left to restore. Pelmora ends now; the "
                              "damaged file is left as it is."));
  return false;
}

void offerRestoreOfDamaged(Form1* editor, const QString& findings) {
  const QString database = Access1::defaultDatabasePath();
  const QList<backup::Copy> copies = backup::copiesOf(database);
  const QString said = Restore::tr("The check of a copy found the database %1 damaged (%2).")
                           .arg(QDir::toNativeSeparators(database), findings);
  if (copies.isEmpty()) {
    inform(editor, QMessageBox::Warning,
           said + Restore::tr("\n\nThere is no copy of it to restore. Export your records with "
                              "Generate Reports while they can still be read."));
    return;
  }
  // While a record is being edited no restore is offered. The user is told which copy to go back
  // to later.
  if (editor->mEditMode) {
    inform(editor, QMessageBox::Warning,
           said + Restore::tr("\n\nThe newest good copy was %1. Save or drop the record you are "
                              "editing, then choose File > Restore from Backup... to go back "
                              "to it.")
                      .arg(describe(copies.front())));
    return;
  }
  if (ask(editor, said + Restore::tr("\n\nThe newest good copy was %1. Restore it? The "
                                     "damaged file is kept beside it under a new name.")
                             .arg(describe(copies.front()))))
    restoreInto(editor, copies.front(), true);
}

DailyCopies::DailyCopies(Form1* editor) {
  const int keep = Access1::settings().backups;
  // There are no daily copies when the database is on a server or the setting keeps none. daily_
  // then stays empty, and start does nothing.
  if (Access1::usesServer() || keep <= 0) return;
  // The QPointer turns null once the editor is gone, so a later failure gets a message box with no
  // parent.
  QPointer<Form1> window(editor);
  backup::setTeller([window](const QString& why) { tellCopyFailed(window, why); });
  daily_ = std::make_unique<backup::Daily>(Access1::defaultDatabasePath(), keep);
  // Because the connection is tied to editor, it ends when the editor is destroyed.
  QObject::connect(daily_.get(), &backup::Daily::damageFound, editor,
                   [editor](const QString& findings) { offerRestoreOfDamaged(editor, findings); });
}

void DailyCopies::start() {
  if (daily_) daily_->start(kFirstLookMs);
}

DailyCopies::~DailyCopies() {
  // The copier is destroyed first, then the teller is cleared. Clearing also runs when the
  // constructor set no teller.
  daily_.reset();
  backup::setTeller({});
}

}  // namespace recovery
