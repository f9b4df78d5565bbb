// pelmora-import DATABASE SOURCE [--table NAME | --sheet NAME] [--delimiter C] [--encoding NAME]
//                [--dry-run]
// Imports a table of an Access database, a sheet of a workbook or a CSV file into a Pelmora
// database by the import window's rules: each column into the field of its caption, a new field
// for every other column, every row appended as a new record, all in one transaction. Given a
// DATABASE file that does not exist yet and an Access database, makes the new database from it
// (Pelmora's own two tables when the Access file holds them, else the tables named by --table).

#include "data/access1.h"
#include "data/schema.h"
#include "import/convert.h"
#include "import/plan.h"
#include "import/run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

const char* const kUsage =
    "usage: pelmora-import DATABASE SOURCE [--table NAME | --sheet NAME] [--delimiter C]\n"
    "                      [--encoding NAME] [--dry-run]\n"
    "Imports SOURCE (an Access database .mdb/.accdb, a workbook .xlsx/.ods, or a CSV file\n"
    ".csv/.tsv/.txt) into the Pelmora database DATABASE (a file, or postgresql://USER@HOST/DB):\n"
    "each column goes into the field of its caption (any case), every other column into a new\n"
    "field, and every row becomes a new record, all in one transaction.\n"
    "When DATABASE is a file that does not exist yet and SOURCE an Access database, it is made\n"
    "from it: Pelmora's tables FieldControl and CustomTable when SOURCE holds them (fields and\n"
    "record numbers kept), else the tables named by --table.\n"
    "  --table NAME      the table to import (may be given more than once for a new database)\n"
    "  --sheet NAME      the sheet of a workbook to import\n"
    "  --delimiter C     CSV: the separator (one character, or \"tab\"); sniffed when not given\n"
    "  --encoding NAME   CSV: the encoding (UTF-8, Windows-1252...); found when not given\n"
    "  --dry-run         read everything and say what would be done, changing nothing\n"
    "  -h, --help        show this help and end\n"
    "  --version         show the version and end\n";

struct Arguments {
  QString database, source;
  QStringList tables;
  import::Options options;
  bool dryRun = false;
};

// Reads the arguments; returns a problem for the usage line, or empty.
QString parse(QStringList args, Arguments* a) {
  QStringList positional;
  while (!args.isEmpty()) {
    const QString arg = args.takeFirst();
    const auto value = [&](QString* out) {
      if (args.isEmpty()) return false;
      *out = args.takeFirst();
      return true;
    };
    QString v;
    if (arg == QLatin1String("--dry-run")) {
      a->dryRun = true;
    } else if (arg == QLatin1String("--table") || arg == QLatin1String("--sheet")) {
      if (!value(&v)) return QStringLiteral("%1 needs a name").arg(arg);
      a->tables << v;
    } else if (arg == QLatin1String("--delimiter")) {
      if (!value(&v)) return QStringLiteral("--delimiter needs a character");
      if (v == QLatin1String("tab") || v == QLatin1String("\\t")) v = QStringLiteral("\t");
      if (v.size() != 1) return QStringLiteral("--delimiter takes one character, not \"%1\"").arg(v);
      a->options.delimiter = v.front();
    } else if (arg == QLatin1String("--encoding")) {
      if (!value(&v)) return QStringLiteral("--encoding needs a name");
      a->options.encoding = v;
    } else if (arg.startsWith(u'-') && arg.size() > 1) {
      return QStringLiteral("unknown option %1").arg(arg);
    } else {
      positional << arg;
    }
  }
  if (positional.size() != 2) return QStringLiteral("DATABASE and SOURCE are needed");
  a->database = positional[0];
  a->source = positional[1];
  return QString();
}

class Report {
 public:
  explicit Report(QTextStream& out) : out_(out) {}
  void problems(const import::Problems& p, bool dry) {
    if (p.isEmpty()) return;
    out_ << (dry ? "values that would not be imported exactly: " : "values not imported exactly: ")
         << p.count << "\n";
    for (const import::Problem& problem : p.listed) out_ << "  " << import::describe(problem) << "\n";
    if (p.count > p.listed.size()) out_ << "  ... and " << (p.count - p.listed.size()) << " more\n";
  }
  void renamed(const QStringList& lines) {
    for (const QString& line : lines) out_ << "renamed: " << line << "\n";
  }

 private:
  QTextStream& out_;
};

QStringList renamedColumns(const import::Plan& plan) {
  QStringList out;
  for (const import::ColumnPlan& c : plan.columns)
    if (c.target == import::Target::NewField && !c.renamed.isEmpty())
      out << QStringLiteral("column \"%1\" is the field \"%2\": %3").arg(c.name, c.caption, c.renamed);
  return out;
}

QString planLine(const import::ColumnPlan& c) {
  switch (c.target) {
    case import::Target::Skip: return QStringLiteral("column \"%1\": skipped").arg(c.name);
    case import::Target::Existing: return QStringLiteral("column \"%1\" -> field \"%2\"").arg(c.name, c.caption);
    case import::Target::RecordId: return QStringLiteral("column \"%1\" -> the records' numbers").arg(c.name);
    case import::Target::NewField:
      return QStringLiteral("column \"%1\" -> new field \"%2\" (%3)").arg(c.name, c.caption, c.type);
  }
  return QString();
}

// The table to read: the one named, the only one, or CustomTable.
QString chooseTable(const import::Source& source, const QStringList& named) {
  const QStringList tables = source.tableNames();
  if (named.size() > 1) throw import::Error(QStringLiteral("Name one table or sheet to import into an existing database."));
  if (named.size() == 1) {
    for (const QString& t : tables)
      if (t == named.front()) return t;
    for (const QString& t : tables)
      if (t.compare(named.front(), Qt::CaseInsensitive) == 0) return t;
    throw import::Error(QStringLiteral("There is no table or sheet \"%1\" (there are: %2).").arg(named.front(), tables.join(QStringLiteral(", "))));
  }
  if (tables.size() == 1) return tables.front();
  const QString records = import::tableNamed(source, import::kRecordsTable);
  if (!records.isEmpty()) return records;
  if (tables.isEmpty()) throw import::Error(QStringLiteral("The file holds no table."));
  throw import::Error(QStringLiteral("Name the table to import with --table (there are: %1).").arg(tables.join(QStringLiteral(", "))));
}

int dryRun(QTextStream& out, adodb::Connection* connection, import::Source& source, const QString& name) {
  std::unique_ptr<import::Table> table = source.table(name);
  import::Destination destination;
  if (connection) destination = import::readDestination(*connection);
  const import::Survey survey = import::survey(*table);
  const import::Plan plan = import::propose(table->columns(), destination, survey.facts);
  out << "would import " << survey.rows << " rows of \"" << name << "\"\n";
  for (const import::ColumnPlan& c : plan.columns) out << "  " << planLine(c) << "\n";
  Report report(out);
  report.renamed(renamedColumns(plan));
  report.problems(survey.problems, true);
  return 0;
}

int importInto(QTextStream& out, const Arguments& a) {
  std::unique_ptr<import::Source> source = import::openSource(a.source, a.options);
  const QString name = chooseTable(*source, a.tables);
  adodb::Connection connection;
  connection.Open(Access1::buildConnectionString(a.database));
  if (a.dryRun) return dryRun(out, &connection, *source, name);
  const import::Conversion done = import::importTable(connection, *source, name);
  connection.Close();
  Report report(out);
  for (const QString& f : done.fields) out << "made field \"" << f << "\"\n";
  report.renamed(done.renamed);
  report.problems(done.problems, false);
  out << "added " << done.records << " records to " << a.database << "\n";
  return 0;
}

int makeNew(QTextStream& out, const Arguments& a) {
  if (a.dryRun) {
    std::unique_ptr<import::Source> source = import::openSource(a.source, a.options);
    if (a.tables.isEmpty() && import::holdsApplicationTables(*source)) {
      out << "would make " << a.database << " from Pelmora's tables FieldControl and CustomTable\n";
      return dryRun(out, nullptr, *source, import::tableNamed(*source, import::kRecordsTable));
    }
    for (const QString& t : a.tables.isEmpty() ? QStringList{chooseTable(*source, {})} : a.tables) dryRun(out, nullptr, *source, t);
    return 0;
  }
  QStringList tables = a.tables;
  if (tables.isEmpty()) {
    std::unique_ptr<import::Source> source = import::openSource(a.source, a.options);
    if (!import::holdsApplicationTables(*source)) tables << chooseTable(*source, {});
  }
  QString kept;
  const import::Conversion done = import::convertToNewDatabase(a.source, a.database, tables, &kept);
  Report report(out);
  for (const QString& f : done.fields) out << "made field \"" << f << "\"\n";
  report.renamed(done.renamed);
  report.problems(done.problems, false);
  out << "made " << a.database << " with " << done.records << " records\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    out << kUsage;
    return 0;
  }
  if (args.contains(QStringLiteral("--version"))) {
    out << "pelmora-import " << PELMORA_VERSION << "\n";
    return 0;
  }
  Arguments a;
  const QString problem = parse(args, &a);
  if (!problem.isEmpty()) {
    err << "pelmora-import: " << problem << "\n" << kUsage;
    return 2;
  }
  try {
    // A new database file is made from an Access database only; anything else goes into one
    // that exists.
    const bool newFile = adodb::isDatabaseFile(a.database) && !QFileInfo::exists(a.database);
    if (newFile && import::isAccessDatabase(a.source)) return makeNew(out, a);
    if (newFile) {
      if (a.dryRun) {
        std::unique_ptr<import::Source> source = import::openSource(a.source, a.options);
        out << "would make " << a.database << "\n";
        return dryRun(out, nullptr, *source, chooseTable(*source, a.tables));
      }
      schema::createDatabase(a.database).Close();
      try {
        return importInto(out, a);
      } catch (...) {
        QFile::remove(a.database);
        throw;
      }
    }
    return importInto(out, a);
  } catch (const adodb::Error& e) {
    err << "pelmora-import: " << e.Description() << " Nothing was changed.\n";
  } catch (const import::Error& e) {
    err << "pelmora-import: " << e.description() << " Nothing was changed.\n";
  } catch (const std::exception& e) {
    err << "pelmora-import: " << QString::fromLocal8Bit(e.what()) << " Nothing was changed.\n";
  }
  return 1;
}
