/*
 * Shows the backup copies of the file database and restores the one the user picks. Form_Load
 * fills the list from backup::copiesOf, keeping the copies in copies_ so that row i of the list is
 * copies_[i]. restoreChosen asks for confirmation, closes the window, and hands that copy to
 * recovery::restoreInto. restoreFromBackup is the command's entry point: on a server database it
 * only explains where backups are made, and otherwise it loads and runs the window modally.
 */
#include "recovery/restore_window.h"

#include "data/access1.h"
#include "editor/form1.h"
#include "editor/main_module.h"
#include "recovery/restore_offer.h"
#include "ui/listview.h"
#include "ui/look.h"
#include "ui/pushcheck.h"
#include "ui/twips.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>

RestoreWindow::RestoreWindow(Form1* editor)
    : QDialog(editor, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      editor_(editor) {
  setObjectName(QStringLiteral("RestoreWindow"));
  setWindowTitle(tr("Restore from Backup"));
  buildLayout();
}

void RestoreWindow::buildLayout() {
  ui::applyLook(this, ui::kFormFontSize);
  ui::setClientSize(this, 6945, 4425);

  lblCopies = new QLabel(this);
  lblCopies->setObjectName(QStringLiteral("lblCopies"));
  lblCopies->setWordWrap(true);
  ui::place(lblCopies, 120, 90, 6700, 630);

  ListView1 = new ui::ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ui::place(ListView1, 120, 780, 6700, 3045);
  ListView1->addColumn(tr("Made"), 2500);
  ListView1->addColumn(tr("Records"), 1800);
  ListView1->addColumn(tr("Size"), 2000);

  cmdRestore = ui::newCommandButton(this, QStringLiteral("cmdRestore"),
                                    tr("Restore Selected Copy"), 120, 3930, 3300, 400);
  cmdCancel = ui::newCommandButton(this, QStringLiteral("cmdCancel"), tr("Cancel"), 3540,
                                   3930, 3285, 400);
  ui::chainTabOrder({ListView1, cmdRestore, cmdCancel});
  connect(cmdRestore, &ui::PushCheck::Click, this, [this] { restoreChosen(); });
  // A double-click goes through the button's press, so it asks the same question as clicking
  // Restore.
  connect(ListView1, &ui::ListView::DblClick, this, [this] { cmdRestore->press(); });
  connect(cmdCancel, &ui::PushCheck::Click, this, [this] { reject(); });
}

void RestoreWindow::Form_Load() {
  Main::centerForm(this);
  const QString database = Access1::defaultDatabasePath();
  copies_ = backup::copiesOf(database);
  ListView1->clearRows();
  std::vector<QStringList> rows;
  for (const backup::Copy& copy : copies_) {
    // A negative count means the copy could not be read; its row says "unreadable" and it stays
    // listed and can still be chosen.
    const long count = backup::recordsIn(copy.path);
    rows.push_back({backup::shown(copy.made),
                    count < 0 ? tr("unreadable") : QLocale().toString(qlonglong(count)),
                    QLocale().formattedDataSize(QFileInfo(copy.path).size())});
  }
  ListView1->addRows(rows);
  const QString folder = QDir::toNativeSeparators(backup::folderOf(database));
  lblCopies->setText(
      copies_.isEmpty()
          ? tr("There is no copy of the database in %1 yet. Pelmora makes one each day "
               "the records change, and before big changes.")
                .arg(folder)
          : tr("The checked copies in %1, newest first. The copy you restore takes "
               "the place of your database, which is kept beside it as a file of its "
               "own.")
                .arg(folder));
  // With no copies the button is off, but a double-click still presses it; restoreChosen then
  // returns at its row check.
  cmdRestore->setEnabled(!copies_.isEmpty());
}

void RestoreWindow::restoreChosen() {
  const int row = ListView1->selectedRow();
  // selectedRow is negative when nothing is selected; the upper bound keeps the index inside
  // copies_.
  if (row < 0 || row >= copies_.size()) return;
  const backup::Copy copy = copies_[row];
  QMessageBox question(QMessageBox::Question, ui::applicationTitle(),
                       tr("Restore the copy %1?\n\nIt takes the place of every record "
                          "and field you have now; they are kept beside it as a file "
                          "of their own.")
                           .arg(recovery::describe(copy)),
                       QMessageBox::Yes | QMessageBox::No, this);
  // No is the default, so pressing Enter alone never replaces the database.
  question.setDefaultButton(QMessageBox::No);
  if (question.exec() != QMessageBox::Yes) return;
  // The window closes before the restore, and restoreInto reports the outcome itself. false is
  // passed because the copy was chosen from the menu, not offered after damage was found.
  accept();
  recovery::restoreInto(editor_, copy, false);
}

namespace recovery {

void restoreFromBackup(Form1* editor) {
  if (Access1::usesServer()) {
    QMessageBox::information(
        editor, ui::applicationTitle(),
        RestoreWindow::tr("Your records are on the database server %1: they are the server's to "
                          "back up and restore, not Pelmora's. Its administrator copies them with "
                          "pg_dump and brings a copy back with pg_restore (see \"Backups and "
                          "restore\" in Pelmora's README).")
            .arg(editor->mConnection.State() == adodb::adStateOpen ? editor->mConnection.DataSource()
                                                                   : RestoreWindow::tr("in use")));
    return;
  }
  RestoreWindow window(editor);
  // The list is filled before the window is shown; exec waits until Restore or Cancel closes it.
  window.Form_Load();
  window.exec();
}

}  // namespace recovery
