// Keeping the records safe: the Connection's calls that copy, check and convert a database. The
// file engine does the work (sqlite_safekeeping.cpp); a server keeps its own records.
#include "adodb_p.h"

namespace adodb {

void Engine::copyTo(const QString&) {
  raise(errors::Unspecified, Adodb::tr("The records on the database server %1 are the server's to back up "
                                       "(pg_dump); no copy is made here.")
                                 .arg(source()));
}

QString Connection::DatabaseFile() const { return d->handle().file(); }

QStringList Connection::ColumnsChangingText(const QString& table) {
  Engine& engine = d->handle();
  const std::shared_ptr<ConnectionData> running = d;
  return engine.columnsChangingText(table);
}

void Connection::KeepTextInColumns(const QString& table) {
  Engine& engine = d->handle();
  // The progress function may let go of this Connection object; the work keeps its own.
  const std::shared_ptr<ConnectionData> running = d;
  engine.keepTextInColumns(table);
}

void Connection::CopyTo(const QString& path) {
  Engine& engine = d->handle();
  const std::shared_ptr<ConnectionData> running = d;
  engine.copyTo(path);
}

QString Connection::CheckIntegrity(const QString& path) {
  Engine& engine = d->handle();
  const std::shared_ptr<ConnectionData> running = d;
  return engine.checkIntegrity(path);
}

}  // namespace adodb
