// The record editor's menu bar: File, Records and Help. It sits above the client area, which keeps
// the command bar and the pages exactly where they always were; the window grows by its height.
// A Records item is its command button: it acts only while the button can be pressed, by the
// same press, and its shortcut is the button's. The last one, Deleted Records..., opens the window
// that puts deleted records and fields back (recovery/deleted_window.h).

#include "editor/form1.h"

#include "recovery/deleted_window.h"
#include "recovery/restore_window.h"
#include "transfer/transfer.h"
#include "ui/look.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QVBoxLayout>

void Form1::buildMenuBar() {
  menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("menuBar"));
  menuBar->setNativeMenuBar(false);  // the window's own bar, on every desktop

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menuBar);
  layout->addWidget(clientArea);
  // The client area has its fixed size; the window takes it plus the bar, and no more.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  QMenu* file = menuBar->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("fileMenu"));
  // Bringing records in from other programs' files, and every record out (src/transfer).
  QAction* importItem = file->addAction(tr("&Import..."), this, [this] {
    if (mEditMode) {
      QMessageBox::information(this, ui::applicationTitle(),
                               tr("Save the record you are editing, or press Escape to "
                                  "stop editing, before importing."));
      return;
    }
    // The new fields and records show as after the field designer: the form is built again.
    transfer::showImport(this);
    Form_Activate();
  });
  importItem->setObjectName(QStringLiteral("actionImport"));
  QAction* exportItem = file->addAction(tr("Export &All Records..."), this,
                                        [this] { transfer::exportAllRecords(this); });
  exportItem->setObjectName(QStringLiteral("actionExportAll"));
  file->addSeparator();
  QAction* restore = file->addAction(tr("&Restore from Backup..."), this,
                                     [this] { recovery::restoreFromBackup(this); });
  restore->setObjectName(QStringLiteral("actionRestore"));
  file->addSeparator();
  QAction* exit = file->addAction(tr("E&xit"), this, [this] { close(); });
  exit->setObjectName(QStringLiteral("actionExit"));
  exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* records = menuBar->addMenu(tr("&Records"));
  records->setObjectName(QStringLiteral("recordsMenu"));
  addCommandItem(records, cmdCreateRecord, tr("Create New Record"),
                 QKeySequence(Qt::CTRL | Qt::Key_N));
  addCommandItem(records, cmdEditRecord, tr("Edit Current Record"),
                 QKeySequence(Qt::CTRL | Qt::Key_E));
  addCommandItem(records, cmdSaveRecord, tr("Save Record", "menu item"),
                 QKeySequence(Qt::CTRL | Qt::Key_S));
  addCommandItem(records, cmdDeleteRecord, tr("Delete Current Record"), QKeySequence());
  records->addSeparator();
  addCommandItem(records, cmdFirst, tr("First", "menu item"), QKeySequence(Qt::CTRL | Qt::Key_Home));
  addCommandItem(records, cmdPrevious, tr("Previous", "menu item"),
                 QKeySequence(Qt::CTRL | Qt::Key_PageUp));
  addCommandItem(records, cmdNext, tr("Next", "menu item"), QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  addCommandItem(records, cmdLast, tr("Last", "menu item"), QKeySequence(Qt::CTRL | Qt::Key_End));
  records->addSeparator();
  addCommandItem(records, cmdSearch, tr("Search..."), QKeySequence(Qt::CTRL | Qt::Key_F));
  addCommandItem(records, cmdRefreshFields, tr("Refresh Fields"),
                 QKeySequence(Qt::Key_F5));
  addCommandItem(records, cmdSetupFields, tr("Setup Fields..."), QKeySequence());
  addCommandItem(records, cmdGenerateReports, tr("Generate Reports"), QKeySequence());
  records->addSeparator();
  QAction* deleted = records->addAction(tr("&Deleted Records..."), this, [this] {
    if (mBuilding || mEditMode) return;
    auto* window = new recovery::DeletedWindow(this);
    if (!guarded([&] { window->Form_Load(); })) {
      delete window;
      return;
    }
    showModalOver(window);
  });
  deleted->setObjectName(QStringLiteral("actionDeletedRecords"));
  // Only while browsing, as Setup Fields: what it puts back is read by the rebuild that follows.
  commandItems_.append({deleted, cmdSetupFields});
  connect(records, &QMenu::aboutToShow, this, [this] { syncMenuWithBar(); });

  QMenu* help = menuBar->addMenu(tr("&Help"));
  help->setObjectName(QStringLiteral("helpMenu"));
  QAction* about = help->addAction(tr("&About Pelmora"), this, [this] { aboutPelmora(); });
  about->setObjectName(QStringLiteral("actionAbout"));
  syncMenuWithBar();
  // Sized and laid out now, so that centring before the first show sees the whole window.
  layout->activate();
}

QAction* Form1::addCommandItem(QMenu* menu, int command, const QString& text,
                               const QKeySequence& shortcut) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QStringLiteral("actionCommand%1").arg(command));
  action->setShortcut(shortcut);
  ui::PushCheck* button = Check1[command];
  connect(action, &QAction::triggered, this, [button] {
    if (button->isEnabled() && button->isVisible()) button->press();
  });
  commandItems_.append({action, command});
  return action;
}

// The items follow the bar: while editing only Save Record can be chosen.
void Form1::syncMenuWithBar() {
  for (const auto& [action, command] : commandItems_) action->setEnabled(Check1[command]->isEnabled());
}

void Form1::aboutPelmora() {
  // As connected, after the address's settings were applied: never a password.
  const QString database = mConnection.State() == adodb::adStateOpen ? mConnection.ConnectedTo()
                                                                     : tr("none");
  QMessageBox about(QMessageBox::Information, tr("About Pelmora"),
                    tr("Pelmora %1").arg(QApplication::applicationVersion()),
                    QMessageBox::Ok, this);
  about.setInformativeText(
      tr("Design a small database of your own and keep records in it.\n\n"
         "Database in use: %1\n\n"
         "Pelmora is free software under the MIT licence.")
          .arg(database));
  about.exec();
}
