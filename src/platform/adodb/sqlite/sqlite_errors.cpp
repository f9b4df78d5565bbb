// What the file engine says when it fails: the layer's errors for the engine's result codes, with
// descriptions that name the file as the connection string gave it, and opening a file.
#include "sqlite_p.h"

#include <QFileInfo>

namespace adodb {

namespace {

long errorNumber(int rc, const QString& message) {
  switch (rc & 0xff) {
    case SQLITE_ERROR:
      return message.startsWith(QLatin1String("no such table")) ? errors::NoTable
                                                                 : errors::CommandError;
    case SQLITE_CONSTRAINT:
      return errors::IntegrityViolation;
    case SQLITE_INTERRUPT:  // only the progress handler interrupts
      return errors::OperationCancelled;
    default:
      return errors::Unspecified;
  }
}

QString damagedFile(const QString& path, const QString& message) {
  return FileEngine::tr("The database file '%1' is damaged (%2).").arg(path, message);
}

int collectInsertTargets(void* targets, int action, const char* table, const char*, const char*,
                         const char*) {
  if (action == SQLITE_INSERT && table)
    static_cast<QStringList*>(targets)->append(QString::fromUtf8(table));
  return SQLITE_OK;
}

// The tables the statement sql inserts into, as the engine reads it.
QStringList insertTargets(sqlite3* db, const QString& sql) {
  QStringList targets;
  sqlite3_set_authorizer(db, collectInsertTargets, &targets);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
  sqlite3_finalize(stmt);
  sqlite3_set_authorizer(db, nullptr, nullptr);
  return targets;
}

// Whether sql failed because a table numbering its records upwards has given out its largest
// number: the engine reports that as a full disk.
bool recordNumbersUsedUp(sqlite3* db, const QString& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_sequence WHERE name = ?1 AND seq >= 9223372036854775807",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return false;  // no table of the file numbers its records so
  }
  bool usedUp = false;
  for (const QString& table : insertTargets(db, sql)) {
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    usedUp = usedUp || sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  return usedUp;
}

// The description of an engine error: a damaged file and a file locked by another program name
// the file; records numbers given out are told apart from a full disk.
QString engineDescription(sqlite3* db, const QString& path, int rc, const QString& message,
                          const QString& sql) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return damagedFile(path, message);
    case SQLITE_BUSY:
      return FileEngine::tr("Another program is using the database file '%1' (%2).").arg(path, message);
    case SQLITE_INTERRUPT:
      return FileEngine::tr("The operation was cancelled.");
    case SQLITE_FULL:
      if (!sql.isEmpty() && recordNumbersUsedUp(db, sql))
        return FileEngine::tr(
            "The largest record number has been reached; no more records can "
            "be added.");
      return message;
    default:
      return message;
  }
}

}  // namespace

void raiseEngineMessage(sqlite3* db, const QString& path, int rc, const QString& message,
                        const QString& sql) {
  throw Error(errorNumber(rc, message), engineDescription(db, path, rc, message, sql), sql);
}

int onProgress(void* progress) { return static_cast<Progress*>(progress)->goOn() ? 0 : 1; }

void raiseEngineError(sqlite3* db, const QString& path, int rc, const QString& sql) {
  const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
  raiseEngineMessage(db, path, rc, message, sql);
}

// Refuses what the engine would misreport: a missing file (it must not be created), a folder,
// a file that cannot be read.
void checkDatabaseFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) raise(errors::Unspecified, FileEngine::tr("Could not find file '%1'.").arg(path));
  if (info.isDir())
    raise(errors::Unspecified, FileEngine::tr("'%1' is a folder, not a database file.").arg(path));
  if (!info.isReadable())
    raise(errors::Unspecified, FileEngine::tr("Could not read '%1': permission denied.").arg(path));
}

namespace {

QString openFailure(int rc, const QString& path, const QString& message) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
      return FileEngine::tr("Unrecognized database format '%1' (%2).").arg(path, message);
    case SQLITE_CORRUPT:
      return damagedFile(path, message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return FileEngine::tr("Another program is using the database file '%1' (file already in use).")
          .arg(path);
    default:
      return FileEngine::tr("Could not open '%1': %2.").arg(path, message);
  }
}

}  // namespace

// Opens the file and reads its catalogue at once, so a bad or locked file shows up here.
sqlite3* openDatabase(const QString& path, bool readOnly) {
  sqlite3* db = nullptr;
  // A connection is used by one thread at a time, so the engine's own locking is only cost.
  const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, Connection::busyTimeoutMs());
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    raise(errors::Unspecified, openFailure(rc, path, message));
  }
  return db;
}

}  // namespace adodb
