// File > Restore from Backup...: the checked copies of the database with their dates and record
// counts, newest first; the one chosen takes the database's place, which is kept beside it.
#pragma once

#include "backup/backup.h"

#include <QDialog>
#include <QList>

class Form1;
class QLabel;

namespace ui {
class ListView;
class PushCheck;
}  // namespace ui

class RestoreWindow : public QDialog {
  Q_OBJECT
 public:
  explicit RestoreWindow(Form1* editor);

  // Lists the copies; an empty list says there are none yet and offers nothing to restore.
  void Form_Load();
  const QList<backup::Copy>& copies() const { return copies_; }

  QLabel* lblCopies = nullptr;
  ui::ListView* ListView1 = nullptr;
  ui::PushCheck* cmdRestore = nullptr;
  ui::PushCheck* cmdCancel = nullptr;

 private:
  void buildLayout();
  void restoreChosen();

  Form1* editor_;
  QList<backup::Copy> copies_;
};

namespace recovery {

// The command: on a database server says that the server keeps the records (pg_dump); on a
// file shows the window over the editor.
void restoreFromBackup(Form1* editor);

}  // namespace recovery
