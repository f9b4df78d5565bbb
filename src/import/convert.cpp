/*
 * Makes a new database from an Access file, or imports Access tables into an open connection.
 * convertToNewDatabase opens the source and chooses between the application's two tables and the
 * named tables. It fills a NewDatabase held in a hidden working file beside the target, then
 * closes the source and commits. NewDatabase deletes its working file unless commit succeeded.
 * Each table's plan comes from planFor, which reads the destination through the same connection
 * the rows then go into.
 */
#include "import/convert.h"

#include "data/access1.h"
#include "data/catalogue.h"
#include "data/schema.h"
#include "data/statements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace import {

namespace {
// Gives the messages below a translation context through tr().
struct Convert {
  Q_DECLARE_TR_FUNCTIONS(Convert)
};
}  // namespace

bool holdsApplicationTables(const Source& source) {
  // Both must be found; a source with only one of them counts as holding neither.
  return !tableNamed(source, kCatalogueTable).isEmpty() && !tableNamed(source, kRecordsTable).isEmpty();
}

QString tableNamed(const Source& source, const QString& name) {
  // The first case-insensitive match in tableNames() order wins. An empty string means none
  // matched.
  for (const QString& t : source.tableNames())
    if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
  return QString();
}

namespace {

void noteRenamed(const Plan& plan, QStringList& renamed) {
  // Only columns going into a new field that carry a reason in `renamed` add a line for the user.
  for (const ColumnPlan& c : plan.columns)
    if (c.target == Target::NewField && !c.renamed.isEmpty())
      renamed << Convert::tr("column \"%1\" is the field \"%2\": %3").arg(c.name, c.caption, c.renamed);
}

// The window's plan for a table. A column that would give the records their numbers is read
// through first: when it holds anything else it goes into a field, so nothing of it is lost.
Plan planFor(adodb::Connection& connection, Source& source, const QString& name, const Watch& watch) {
  std::unique_ptr<Table> table = source.table(name);
  const Destination destination = readDestination(connection);
  Plan plan = propose(table->columns(), destination);
  // Without a column for record numbers, the proposal stands and the table is not read through at
  // all.
  if (!plan.hasRecordId()) return plan;
  settle(plan, survey(*table, watch).facts, destination);
  return plan;
}

// The catalogue's rows as the Access file holds them, its columns taken by name.
std::vector<schema::FieldDefinition> readCatalogue(Source& source) {
  std::unique_ptr<Table> table = source.table(tableNamed(source, kCatalogueTable));
  const QList<Column> columns = table->columns();
  // Throws when a column is absent, so a catalogue lacking any of the four stops the conversion
  // before any row is read.
  const auto at = [&](const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    throw Error(Convert::tr("The table FieldControl has no column %1.").arg(name));
  };
  const int caption = at(QStringLiteral("fieldname")), type = at(QStringLiteral("FieldType")),
            size = at(QStringLiteral("FieldLength")), values = at(QStringLiteral("FieldValues"));
  std::vector<schema::FieldDefinition> fields;
  QList<Value> row;
  QString rowProblem;
  while (table->next(&row, &rowProblem)) {
    // An unreadable value in any column of the row stops everything, even in a column not among
    // the four used.
    for (const Value& v : row)
      if (!v.problem.isEmpty())
        throw Error(Convert::tr("A field definition cannot be read: %1").arg(v.problem));
    fields.push_back({row[caption].text, row[type].text, row[size].text, row[values].text});
  }
  return fields;
}

}  // namespace

Conversion convertApplicationTables(adodb::Connection& connection, Source& source,
                                    const Watch& watch,
                                    const std::function<bool(const Problems&)>& accept) {
  Conversion done;
  // readCatalogue returns every row before the first is written, so an unreadable definition
  // throws with nothing yet added.
  for (const schema::FieldDefinition& field : readCatalogue(source)) {
    // A definition without a caption names no column; it is kept as the catalogue held it.
    if (field.caption.isEmpty())
      connection.Execute(sql::definitionInsert(field.caption, field.type, field.size, field.values));
    else
      schema::addField(connection, field);
    done.fields << field.caption;
  }
  const QString records = tableNamed(source, kRecordsTable);
  const Plan plan = planFor(connection, source, records, watch);
  noteRenamed(plan, done.renamed);
  // A fresh table, because the one planFor surveyed may have been read through.
  std::unique_ptr<Table> table = source.table(records);
  const Outcome outcome = run(connection, *table, plan, watch, accept);
  // Fields made for unmatched columns come after the catalogue's captions.
  done.fields << outcome.fieldsMade;
  done.records = outcome.records;
  done.problems = outcome.problems;
  return done;
}

Conversion importTable(adodb::Connection& connection, Source& source, const QString& name,
                       const Watch& watch, const std::function<bool(const Problems&)>& accept) {
  const Plan plan = planFor(connection, source, name, watch);
  std::unique_ptr<Table> table = source.table(name);
  Conversion done;
  noteRenamed(plan, done.renamed);
  const Outcome outcome = run(connection, *table, plan, watch, accept);
  done.fields = outcome.fieldsMade;
  done.records = outcome.records;
  done.problems = outcome.problems;
  return done;
}

QString keptAccessPath(const QString& path) {
  const QFileInfo info(path);
  // For example, "/d/Data.mdb" gives "/d/Data (Access).mdb", then "/d/Data (Access 2).mdb" when
  // that is taken. A name without a suffix gets none.
  const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
  for (int n = 1;; ++n) {
    const QString label = n == 1 ? QStringLiteral("Access") : QStringLiteral("Access %1").arg(n);
    const QString kept = info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(info.completeBaseName(), label, suffix));
    if (!QFileInfo::exists(kept)) return kept;
  }
}

namespace {

// A free name beside the target for the database being made.
QString workingPath(const QString& target) {
  // The dot-prefixed pattern yields a unique hidden name in the target's folder. Opening it shows
  // the folder can take a file.
  QTemporaryFile file(QFileInfo(target).absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.converting").arg(QFileInfo(target).fileName())));
  if (!file.open())
    throw Error(Convert::tr("No new database can be made in %1: %2.")
                    .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), file.errorString()));
  const QString name = file.fileName();
  // The placeholder is removed so that createDatabase makes the file itself under that name.
  file.remove();
  return name;
}

void removeDatabaseFile(const QString& path) {
  // Also removes the journal and write-ahead side files that may sit beside the database under the
  // same name.
  for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
    QFile::remove(path + suffix);
}

bool renameFile(const QString& from, const QString& to) {
  // Callers read errno right after a failure to explain it.
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

// target_ is declared before working_, so it is set first. If workingPath throws, no connection is
// made.
NewDatabase::NewDatabase(const QString& target) : target_(target), working_(workingPath(target)) {
  connection_ = schema::createDatabase(working_);
}

NewDatabase::~NewDatabase() {
  // After commit the file is the target itself and must stay.
  if (committed_) return;
  connection_.Close();
  removeDatabaseFile(working_);
}

QString NewDatabase::commit(const QString& access) {
  // Closed first, so the database is complete on disk before it is moved.
  connection_.Close();
  const bool inPlace = QFileInfo(access).absoluteFilePath() == QFileInfo(target_).absoluteFilePath();
  const QString kept = inPlace ? keptAccessPath(access) : access;
  // Moving the Access file aside first frees the target's name for the new database.
  if (inPlace && !renameFile(access, kept))
    throw Error(Convert::tr("The Access file %1 cannot be renamed to %2: %3.")
                    .arg(QDir::toNativeSeparators(access), QDir::toNativeSeparators(kept),
                         QString::fromLocal8Bit(std::strerror(errno))));
  // Checked again because a file may have appeared at the target since convertToNewDatabase
  // looked.
  if (!inPlace && QFileInfo::exists(target_))
    throw Error(Convert::tr("The file %1 already exists; it is left as it is.").arg(QDir::toNativeSeparators(target_)));
  if (!renameFile(working_, target_)) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    // Puts the Access file back under its name; whether that rename succeeds is not checked.
    if (inPlace) renameFile(kept, access);
    throw Error(Convert::tr("The new database cannot be put at %1: %2.").arg(QDir::toNativeSeparators(target_), reason));
  }
  committed_ = true;
  return kept;
}

Conversion convertToNewDatabase(const QString& access, const QString& target,
                                const QStringList& tables, QString* keptAt, const Watch& watch,
                                const std::function<bool(const Problems&)>& accept) {
  const bool inPlace = QFileInfo(access).absoluteFilePath() == QFileInfo(target).absoluteFilePath();
  // Checked before the source is opened, so nothing is read when the target is taken.
  if (!inPlace && QFileInfo::exists(target))
    throw Error(Convert::tr("The file %1 already exists; it is left as it is.").arg(QDir::toNativeSeparators(target)));
  std::unique_ptr<Source> source = openSource(access);
  // Naming tables overrides the application tables even when the file holds them.
  const bool application = tables.isEmpty() && holdsApplicationTables(*source);
  if (!application && tables.isEmpty())
    throw Error(Convert::tr("%1 does not hold Pelmora's tables FieldControl and CustomTable; name "
                               "the table that holds the records (its tables: %2).")
                    .arg(QDir::toNativeSeparators(access), source->tableNames().join(QStringLiteral(", "))));
  NewDatabase made(target);
  Conversion done;
  if (application) {
    done = convertApplicationTables(made.connection(), *source, watch, accept);
  } else {
    for (const QString& table : tables) {
      Conversion one = importTable(made.connection(), *source, table, watch, accept);
      done.fields << one.fields;
      done.records += one.records;
      done.renamed << one.renamed;
      // Problems are added one by one into the combined list.
      for (const Problem& p : one.problems.listed) done.problems.add(p);
    }
  }
  // Closing the source releases the Access file before commit may rename it.
  source.reset();
  const QString kept = made.commit(access);
  if (keptAt) *keptAt = kept;
  return done;
}

}  // namespace import
