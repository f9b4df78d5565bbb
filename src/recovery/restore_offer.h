// The way back to a checked copy: restoring one into the record editor, the offer made when the
// database is found damaged (at start, or by the check of a copy), and the daily copies of a run
// with what they have to tell.
#pragma once

#include "backup/backup.h"

#include <memory>

class Form1;
class QWidget;

namespace backup {
class Daily;
}

namespace recovery {

// A copy as lists and questions name it: "made 2026-12-13 10:15:00, holding 1,234 records".
QString describe(const backup::Copy& copy);

// Puts the copy in the place of the database the editor works on, and the editor on it: the
// editor's records and connection are closed first (a connection open on the file would go on
// writing to the file kept aside) and opened again on the restored database. The database as it
// was is kept beside it. Says what happened, or why nothing was (the copy damaged too, a record
// being edited). True when the copy was restored.
bool restoreInto(Form1* editor, const backup::Copy& copy, bool damaged);

// At start, when the engine finds the database file damaged (`damage` says how): Pelmora does not
// open it, names the newest copy with its date, and offers to restore it (then the next, when a
// copy proves damaged too). True when a copy now takes the damaged file's place, which is kept
// beside it under a new name; false when the start must end (each case told). The check of a
// copy shows its progress over `window` (the editor, not on show yet).
bool offerRestoreAtStart(const QString& databaseFile, const QString& damage, QWidget* window);

// During work, when the check of a copy found the database damaged: the same offer, over the
// editor.
void offerRestoreOfDamaged(Form1* editor, const QString& findings);

// The safekeeping of one run of the record editor on a database file: from its making, a copy
// that cannot be made is told once in a message that does not stop the work; from start(), the
// daily copy is made in the background, and damage found by a copy's check is offered for
// restore. Nothing on a server, nor with copies turned off (backups = 0).
class DailyCopies {
 public:
  // The first look comes this long after start(), when the window is up.
  static constexpr int kFirstLookMs = 3000;

  explicit DailyCopies(Form1* editor);
  ~DailyCopies();
  DailyCopies(const DailyCopies&) = delete;
  DailyCopies& operator=(const DailyCopies&) = delete;

  // Once the window is up: the start never waits for a copy.
  void start();
  backup::Daily* daily() const { return daily_.get(); }

 private:
  std::unique_ptr<backup::Daily> daily_;
};

}  // namespace recovery
