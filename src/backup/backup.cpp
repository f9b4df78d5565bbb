/*
 * Makes dated copies of a database file in a "backups" folder beside it, lists and rotates them,
 * and puts a chosen copy back in the database's place. makeCopy writes to a ".partial" name,
 * checks it, then renames it, so copiesOf, which matches whole names against copyPattern, sees
 * only finished, checked copies. beforeBigChange and restore both hold a Foreground and call
 * stopBackgroundCopy before touching files. Failures before a change are reported through
 * tellOnce, which speaks once until copyMade clears its flag. restore checks the copy, writes its
 * bytes beside the database, moves the old file aside under a kept name, then renames the new
 * bytes in.
 */
#include "backup/backup.h"

#include "backup/backup_p.h"
#include "data/access1.h"
#include "data/statements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace backup {

namespace {

// Exists only so that Backup::tr gives the messages below a translation context.
struct Backup {
  Q_DECLARE_TR_FUNCTIONS(Backup)
};

const QString kFolder = QStringLiteral("backups");
// Year, month, day, six digits of time and milliseconds; copyPattern's capture group mirrors this
// exact shape, so both must change together.
const QString kStampFormat = QStringLiteral("yyyy-MM-dd-HHmmss-zzz");
const QString kPartial = QStringLiteral(".partial");
// A partial copy this old was left by a run that ended while it was written.
constexpr qint64 kLeftoverSeconds = 3600;

// Counts live Foreground objects, so nested ones keep active() true until the outermost ends.
int s_foreground = 0;
// Set by tellOnce and cleared by copyMade, so repeated failures give one message until a copy
// succeeds.
bool s_told = false;
std::function<void(const QString&)> s_teller;

// The name of a copy made at that moment: the database's name with the moment before its ending.
QString copyName(const QFileInfo& database, const QDateTime& made) {
  // suffix() is what follows the last dot: "club.accdb" gives "club-<stamp>.accdb", and a name
  // without a dot gets no ending.
  const QString suffix = database.suffix();
  return database.completeBaseName() + QLatin1Char('-') + made.toString(kStampFormat) +
         (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// Anchored at both ends, so a name with ".partial" after it never matches, and other databases
// whose names only start alike are left out.
QRegularExpression copyPattern(const QFileInfo& database) {
  const QString suffix = database.suffix();
  return QRegularExpression(
      QLatin1Char('^') + QRegularExpression::escape(database.completeBaseName()) +
      QStringLiteral("-(\\d{4}-\\d\\d-\\d\\d-\\d{6}-\\d{3})") +
      (suffix.isEmpty() ? QString() : QRegularExpression::escape(QLatin1Char('.') + suffix)) +
      QLatin1Char('$'));
}

QString databaseOf(const QString& databaseFile) { return QFileInfo(databaseFile).absoluteFilePath(); }

// A moment no copy of the database has taken yet.
Copy newCopy(const QFileInfo& database) {
  const QDir folder(folderOf(database.absoluteFilePath()));
  for (;;) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString path = folder.filePath(copyName(database, now));
    // Both the finished name and its partial form must be free; otherwise the loop waits a
    // millisecond so the stamp moves on.
    if (!QFileInfo::exists(path) && !QFileInfo::exists(path + kPartial)) return {path, now};
    QThread::msleep(1);
  }
}

// Partial copies a run left when it ended in the middle of one.
void removeLeftovers(const QFileInfo& database) {
  const QDir folder(folderOf(database.absoluteFilePath()));
  const QRegularExpression pattern = copyPattern(database);
  const QDateTime old = QDateTime::currentDateTime().addSecs(-kLeftoverSeconds);
  for (const QFileInfo& file : folder.entryInfoList({QLatin1Char('*') + kPartial}, QDir::Files)) {
    const QString name = file.fileName().chopped(kPartial.size());
    // Younger partials are kept, since another run may still be writing them.
    if (pattern.match(name).hasMatch() && file.lastModified() < old) QFile::remove(file.filePath());
  }
}

// The copies beyond the newest `keep` go.
void rotate(const QString& database, int keep) {
  const QList<Copy> copies = copiesOf(database);
  // copiesOf sorts newest first, so with keep 3 and five copies the loop removes the fourth and
  // fifth.
  for (qsizetype i = keep; i < copies.size(); ++i) QFile::remove(copies[i].path);
}

adodb::Connection openReadOnly(const QString& path) {
  adodb::Connection connection;
  // The mode is set before Open so the connection never opens for writing.
  connection.setMode(adodb::adModeRead);
  connection.Open(Access1::buildConnectionString(path));
  return connection;
}

}  // namespace

Foreground::Foreground() { ++s_foreground; }
Foreground::~Foreground() { --s_foreground; }
bool Foreground::active() { return s_foreground > 0; }

QString folderOf(const QString& databaseFile) {
  return QFileInfo(databaseOf(databaseFile)).dir().filePath(kFolder);
}

QList<Copy> copiesOf(const QString& databaseFile) {
  const QFileInfo database(databaseOf(databaseFile));
  const QRegularExpression pattern = copyPattern(database);
  QList<Copy> copies;
  for (const QFileInfo& file : QDir(folderOf(database.absoluteFilePath())).entryInfoList(QDir::Files)) {
    const QRegularExpressionMatch match = pattern.match(file.fileName());
    if (!match.hasMatch()) continue;
    const QDateTime made = QDateTime::fromString(match.captured(1), kStampFormat);
    // A stamp that matches the pattern but names no real moment is skipped.
    if (made.isValid()) copies.append({file.absoluteFilePath(), made});
  }
  // Newest first; rotate and copyIsCurrent both depend on this order.
  std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.made > b.made; });
  return copies;
}

bool copyIsCurrent(const QString& databaseFile) {
  const QList<Copy> copies = copiesOf(databaseFile);
  // With no copies the answer is false; a restored database counts as current because placeBeside
  // dates it exactly as its copy.
  return !copies.isEmpty() && copies.front().made >= QFileInfo(databaseOf(databaseFile)).lastModified();
}

long recordsIn(const QString& copy) {
  try {
    adodb::Connection connection = openReadOnly(copy);
    adodb::Recordset count;
    count.Open(sql::kRecordCount, connection, adodb::adOpenStatic, adodb::adLockReadOnly);
    return long(count.Fields(0).Value().toLongLong());
  } catch (const adodb::Error&) {
    // -1 stands for an unreadable copy, kept apart from a true count of 0.
    return -1;
  }
}

QString shown(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

Copy makeCopy(adodb::Connection& connection, int keep) {
  const QFileInfo database(databaseOf(connection.DatabaseFile()));
  const QString folder = folderOf(database.absoluteFilePath());
  if (!QDir().mkpath(folder))
    throw Failure(Backup::tr("The folder %1 cannot be made.").arg(folder));
  // Cleared before naming the new copy, only for this database's pattern.
  removeLeftovers(database);
  const Copy copy = newCopy(database);
  const QString partial = copy.path + kPartial;
  QString findings;
  try {
    // The check reads the partial file, so a damaged copy never gets a name copiesOf would list.
    connection.CopyTo(partial);
    findings = connection.CheckIntegrity(partial);
  } catch (const adodb::Error& e) {
    QFile::remove(partial);
    // A cancel is rethrown as it is, so callers can tell it from a failure and pass it on.
    if (e.Number() == adodb::errors::OperationCancelled) throw;
    throw Failure(e.Description());
  }
  if (!findings.isEmpty()) {
    QFile::remove(partial);
    // The true flag marks findings as damage, which beforeBigChange reports with its own wording.
    throw Failure(findings, true);
  }
  if (!QFile::rename(partial, copy.path)) {
    QFile::remove(partial);
    throw Failure(Backup::tr("The copy %1 could not be given its name.").arg(copy.path));
  }
  // At least 1 is kept, so a keep of 0 or less cannot remove the copy just made.
  rotate(database.absoluteFilePath(), std::max(keep, 1));
  return copy;
}

void beforeBigChange(adodb::Connection& connection) {
  const int keep = Access1::settings().backups;
  QString database;
  try {
    database = connection.DatabaseFile();
  } catch (const adodb::Error&) {
    return;  // a closed connection: the change will say so itself
  }
  // A backups setting of 0 or less turns copies off; a current copy makes another unneeded.
  if (keep <= 0 || database.isEmpty() || copyIsCurrent(database)) return;
  const Foreground foreground;
  stopBackgroundCopy();
  try {
    makeCopy(connection, keep);
    copyMade();
  } catch (const Failure& failure) {
    // Failures are told, not thrown, so the change still goes ahead; only a cancel ends it.
    tellOnce(failure.damaged()
                 ? Backup::tr("The check of the copy made before this change found the database "
                              "damaged (%1). Restore from Backup in the File menu brings back "
                              "the newest good copy.")
                       .arg(failure.why())
                 : failure.why());
  } catch (const adodb::Error& e) {
    if (e.Number() == adodb::errors::OperationCancelled) throw;
    tellOnce(e.Description());
  }
}

void setTeller(std::function<void(const QString&)> teller) { s_teller = std::move(teller); }

void tellOnce(const QString& why) {
  if (s_told) return;
  // The flag is set before the teller runs, so a teller that causes another failure is not called
  // again.
  s_told = true;
  if (s_teller)
    s_teller(why);
  else
    qWarning("No copy of the database could be made: %s", qPrintable(why));
}

void copyMade() { s_told = false; }

namespace {

// Where the database file goes when a copy takes its place: beside it, never over anything.
QString keptName(const QFileInfo& database, bool damaged) {
  const QString suffix = database.suffix();
  const QString base = database.dir().filePath(
      database.completeBaseName() +
      (damaged ? QStringLiteral(".damaged-") : QStringLiteral(".replaced-")) +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
  const QString ending = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  QString name = base + ending;
  // QFileInfo::exists is false for a dangling symbolic link, so isSymLink is checked too; taken
  // names get -2, -3 and so on before the ending.
  for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
    name = base + QLatin1Char('-') + QString::number(n) + ending;
  return name;
}

// The copy is read again in full before anything is moved.
void checkCopy(const Copy& copy, const std::function<bool()>& tick) {
  QString findings;
  try {
    adodb::Connection connection = openReadOnly(copy.path);
    connection.setProgress(tick);
    findings = connection.CheckIntegrity();
  } catch (const adodb::Error& e) {
    if (e.Number() == adodb::errors::OperationCancelled) throw;
    // Any other error counts as a finding, so an unreadable copy is treated as damaged.
    findings = e.Description();
  }
  if (!findings.isEmpty())
    throw Failure(Backup::tr("The copy made %1 is damaged too (%2).").arg(shown(copy.made), findings),
                  true);
}

// The copy's bytes beside the database, under a name of their own, dated as the copy.
QString placeBeside(const Copy& copy, const QString& database) {
  const QString placing = database + QStringLiteral(".restoring");
  // QFile::copy does not overwrite, so a placing file left by an earlier run is removed first.
  QFile::remove(placing);
  QFile source(copy.path);
  if (!source.copy(placing)) {
    QFile::remove(placing);
    throw Failure(Backup::tr("The copy %1 could not be written beside the database (%2).")
                      .arg(copy.path, source.errorString()));
  }
  // Dated as the copy: the database is the copy as it was made, not a change made now.
  QFile placed(placing);
  // copyIsCurrent then compares this time with the copy's stamp and finds them equal.
  if (placed.open(QIODevice::ReadWrite)) placed.setFileTime(copy.made, QFileDevice::FileModificationTime);
  return placing;
}

}  // namespace

QString restore(const Copy& copy, const QString& databaseFile, bool damaged,
                const std::function<bool()>& tick) {
  const Foreground foreground;
  stopBackgroundCopy();
  const QFileInfo database(databaseOf(databaseFile));
  // Checked before anything moves: a damaged copy leaves the database untouched.
  checkCopy(copy, tick);
  const QString placing = placeBeside(copy, database.absoluteFilePath());
  QString kept;
  // With no database file, kept stays empty and the copy simply takes the path.
  if (database.exists()) {
    kept = keptName(database, damaged);
    try {
      adodb::renameDatabaseFile(database.absoluteFilePath(), kept);
    } catch (const adodb::Error& e) {
      QFile::remove(placing);
      throw Failure(e.Description());
    }
  }
  if (!QFile::rename(placing, database.absoluteFilePath())) {
    try {
      // The old file is moved back so the database path is not left empty.
      if (!kept.isEmpty()) adodb::renameDatabaseFile(kept, database.absoluteFilePath());
    } catch (const adodb::Error&) {
      // The file stays kept under its new name, which the message below cannot name better.
    }
    QFile::remove(placing);
    throw Failure(Backup::tr("The copy could not take the place of %1.").arg(database.absoluteFilePath()));
  }
  // Empty when there was no database file to move aside.
  return kept;
}

}  // namespace backup
