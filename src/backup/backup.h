// Checked copies of the database file, made without the user noticing, and the way back to them.
//
// A copy lives in the folder `backups` beside the database file, named after the database and
// the moment it was made (Viruvezadi-2026-12-13-101500-123.mdb). It is written by the engine
// while others go on working, checked page by page, and only then takes its name; the oldest
// copies beyond the number the settings keep (Access1::settings().backups) go then. A database
// on a server is the server's to back up: nothing here acts on one.
#pragma once

#include "platform/adodb/adodb.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace backup {

struct Copy {
  QString path;
  QDateTime made;  // local time, to the millisecond, as its name says
};

// Why a copy could not be made, in words for the user.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const QString& why, bool damaged = false)
      : std::runtime_error(why.toStdString()), why_(why), damaged_(damaged) {}
  QString why() const { return why_; }
  // The check of the copy found the database damaged (why() gives the findings).
  bool damaged() const { return damaged_; }

 private:
  QString why_;
  bool damaged_;
};

// The folder the copies of a database file go to: `backups` beside it.
QString folderOf(const QString& databaseFile);
// The copies of the database file, newest first.
QList<Copy> copiesOf(const QString& databaseFile);
// Whether the newest copy holds the database as it last changed (it was made after the file's
// last change).
bool copyIsCurrent(const QString& databaseFile);
// How many records a copy holds; -1 when it cannot be read.
long recordsIn(const QString& copy);

// Makes a checked copy of the database the connection is open on (a file) and keeps the newest
// `keep` copies: the oldest go only once the new one has passed its check. The connection's
// progress function watches the copy and its check. Raises Failure (with damaged() when the
// check found the database damaged), or adodb::Error OperationCancelled when the progress
// function cancelled; either way nothing is left of the new copy and the others stay.
Copy makeCopy(adodb::Connection& connection, int keep);

// Before a change of many records or of the fields (a field delete on a table with values, an
// import, a conversion of the records table): makes a checked copy of the database the connection
// is open on when the newest copy is older than the database's last change, stopping a copy under
// way in the background first. Never blocks the work: a copy that cannot be made is told once,
// and the change goes on. Raises only adodb::Error OperationCancelled, when the connection's
// progress function (the user) cancels: the change is then not to be made either. With copies
// turned off (backups = 0) and on a database server it does nothing.
void beforeBigChange(adodb::Connection& connection);

// A copy that could not be made is told once, until a copy is made again: through the function
// set here (the application shows a message that does not stop the work); without one it goes to
// the log.
void setTeller(std::function<void(const QString&)> teller);
void tellOnce(const QString& why);
// A copy was made: the next failure is told again.
void copyMade();

// A moment as messages and lists give it: 2026-12-13 10:15:00.
QString shown(const QDateTime& moment);

// Puts a copy in the place of the database file. The file as it was is kept beside it, renamed
// (never deleted), with what the engine keeps beside it: Viruvezadi.damaged-<moment>.mdb when
// `damaged`, else Viruvezadi.replaced-<moment>.mdb. The copy is checked first (tick watches the
// check and may cancel it). No connection of the application may be open on the database (the
// caller closes its own); a copy under way in the background is stopped first. Returns the name
// the file is kept under. Raises Failure, changing nothing, when the copy is damaged or cannot
// be put in place; adodb::Error OperationCancelled when tick cancelled.
QString restore(const Copy& copy, const QString& databaseFile, bool damaged,
                const std::function<bool()>& tick = {});

}  // namespace backup
