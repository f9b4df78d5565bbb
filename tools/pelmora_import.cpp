// pelmora-import DATABASE SOURCE [--table NAME | --sheet NAME] [--delimiter C] [--encoding NAME]
//                [--dry-run]
// Imports a table of an Access database, a sheet of a workbook or a CSV file into a Pelmora
// database by the import window's rules: each column into the field of its caption, a new field
// for every other column, every row appended as a new record, all in one transaction. Given a
// DATABASE file that does not exist yet and an Access database, makes the new database from it
// (Pelmora's own two tables when the Access file holds them, else the tables named by --table).

#include "data/access1.h"
#include "data/field_types.h"
#include "i18n/translations.h"
#include "data/schema.h"
#include "import/convert.h"
#include "import/plan.h"
#include "import/run.h"
#include "tool_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

// Gives the helpers below a static tr() with the context PelmoraImport, so every message is looked
// up among the translations that i18n::install loads in main.
struct Words {
  Q_DECLARE_TR_FUNCTIONS(PelmoraImport)
};

// Printed for --help and -h, and after any problem parse reports, in which case main exits with 2.
QString usage() {
  return Words::tr(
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
      "  --version         show the version and end\n");
}

// The parsed command line: tables gathers the names of both --table and --sheet in the order
// given, and options carries the CSV delimiter and encoding on to import::openSource.
struct Arguments {
  QString database, source;
  QStringList tables;
  import::Options options;
  bool dryRun = false;
};

// Each error main catches is reported through this, so the message always ends by saying the
// database was left as it was.
QString nothingChanged(const QString& why) { return Words::tr("%1 Nothing was changed.").arg(why); }

// Reads the arguments; returns a problem for the usage line, or empty.
QString parse(QStringList args, Arguments* a) {
  // Options and the two positional arguments may come in any order; whatever is not an option
  // lands here.
  QStringList positional;
  while (!args.isEmpty()) {
    const QString arg = args.takeFirst();
    // Takes the next argument as the option's value; false when none is left, so a trailing
    // "--table" becomes a usage problem instead of reading past the end.
    const auto value = [&](QString* out) {
      if (args.isEmpty()) return false;
      *out = args.takeFirst();
      return true;
    };
    QString v;
    if (arg == QLatin1String("--dry-run")) {
      a->dryRun = true;
    } else if (arg == QLatin1String("--table") || arg == QLatin1String("--sheet")) {
      if (!value(&v)) return Words::tr("%1 needs a name").arg(arg);
      a->tables << v;
    } else if (arg == QLatin1String("--delimiter")) {
      if (!value(&v)) return Words::tr("--delimiter needs a character");
      // "tab" and the two characters backslash-t both become a real tab before the length check,
      // so "--delimiter tab" passes while "--delimiter ;;" fails with size 2.
      if (v == QLatin1String("tab") || v == QLatin1String("\\t")) v = QStringLiteral("\t");
      if (v.size() != 1) return Words::tr("--delimiter takes one character, not \"%1\"").arg(v);
      a->options.delimiter = v.front();
    } else if (arg == QLatin1String("--encoding")) {
      if (!value(&v)) return Words::tr("--encoding needs a name");
      a->options.encoding = v;
    } else if (arg.startsWith(u'-') && arg.size() > 1) {
      return Words::tr("unknown option %1").arg(arg);
    } else {
      positional << arg;
    }
  }
  // Exactly two are needed: "db.pel a.csv b.csv" gives three and is refused before anything is
  // opened.
  if (positional.size() != 2) return Words::tr("DATABASE and SOURCE are needed");
  a->database = positional[0];
  a->source = positional[1];
  return QString();
}

// Writes to a stream it borrows, so the stream must outlive the Report.
class Report {
 public:
  explicit Report(QTextStream& out) : out_(out) {}
  // Prints nothing when there are no problems; count can exceed listed, and the rest are summed
  // up: count 12 with 10 listed prints ten lines and then "... and 2 more".
  void problems(const import::Problems& p, bool dry) {
    if (p.isEmpty()) return;
    out_ << (dry ? Words::tr("values that would not be imported exactly: %1")
                 : Words::tr("values not imported exactly: %1"))
                .arg(p.count)
         << "\n";
    for (const import::Problem& problem : p.listed) out_ << "  " << import::describe(problem) << "\n";
    if (p.count > p.listed.size())
      out_ << "  " << Words::tr("... and %n more", nullptr, int(p.count - p.listed.size())) << "\n";
  }
  void renamed(const QStringList& lines) {
    for (const QString& line : lines) out_ << Words::tr("renamed: %1").arg(line) << "\n";
  }

 private:
  QTextStream& out_;
};

// Only new fields whose caption differs from the column's name carry a renamed text, so other
// columns add no line.
QStringList renamedColumns(const import::Plan& plan) {
  QStringList out;
  for (const import::ColumnPlan& c : plan.columns)
    if (c.target == import::Target::NewField && !c.renamed.isEmpty())
      out << Words::tr("column \"%1\" is the field \"%2\": %3").arg(c.name, c.caption, c.renamed);
  return out;
}

// One line of the dry-run plan per column; the empty string after the switch covers any value
// outside the four cases.
QString planLine(const import::ColumnPlan& c) {
  switch (c.target) {
    case import::Target::Skip: return Words::tr("column \"%1\": skipped").arg(c.name);
    case import::Target::Existing: return Words::tr("column \"%1\" -> field \"%2\"").arg(c.name, c.caption);
    case import::Target::RecordId: return Words::tr("column \"%1\" -> the records' numbers").arg(c.name);
    case import::Target::NewField:
      return Words::tr("column \"%1\" -> new field \"%2\" (%3)").arg(c.name, c.caption, fieldtypes::shown(c.type));
  }
  return QString();
}

// The table to read: the one named, the only one, or CustomTable.
QString chooseTable(const import::Source& source, const QStringList& named) {
  const QStringList tables = source.tableNames();
  // An existing database takes one table, so two or more names are refused here; an exact match
  // wins over a case-insensitive one, so "Sheet1" is preferred to "sheet1" when both exist.
  if (named.size() > 1) throw import::Error(Words::tr("Name one table or sheet to import into an existing database."));
  if (named.size() == 1) {
    for (const QString& t : tables)
      if (t == named.front()) return t;
    for (const QString& t : tables)
      if (t.compare(named.front(), Qt::CaseInsensitive) == 0) return t;
    throw import::Error(Words::tr("There is no table or sheet \"%1\" (there are: %2).").arg(named.front(), tables.join(QStringLiteral(", "))));
  }
  // With no name given: a single table is taken, else the records table when present, else an
  // error that lists the choices.
  if (tables.size() == 1) return tables.front();
  const QString records = import::tableNamed(source, import::kRecordsTable);
  if (!records.isEmpty()) return records;
  if (tables.isEmpty()) throw import::Error(Words::tr("The file holds no table."));
  throw import::Error(Words::tr("Name the table to import with --table (there are: %1).").arg(tables.join(QStringLiteral(", "))));
}

// A null connection stands for a database not made yet, so the destination stays
// default-constructed and the plan is proposed against it; reads everything through survey and
// writes nothing.
int dryRun(QTextStream& out, adodb::Connection* connection, import::Source& source, const QString& name) {
  std::unique_ptr<import::Table> table = source.table(name);
  import::Destination destination;
  if (connection) destination = import::readDestination(*connection);
  const import::Survey survey = import::survey(*table);
  const import::Plan plan = import::propose(table->columns(), destination, survey.facts);
  out << Words::tr("would import %n row(s) of \"%1\"", nullptr, int(survey.rows)).arg(name) << "\n";
  for (const import::ColumnPlan& c : plan.columns) out << "  " << planLine(c) << "\n";
  Report report(out);
  report.renamed(renamedColumns(plan));
  report.problems(survey.problems, true);
  return 0;
}

// The source is opened and its table chosen before the database is opened, so a bad source or
// table name fails without touching the database.
int importInto(QTextStream& out, const Arguments& a) {
  std::unique_ptr<import::Source> source = import::openSource(a.source, a.options);
  const QString name = chooseTable(*source, a.tables);
  adodb::Connection connection;
  connection.Open(Access1::buildConnectionString(a.database));
  // A dry run returns here with the connection open and nothing imported.
  if (a.dryRun) return dryRun(out, &connection, *source, name);
  const import::Conversion done = import::importTable(connection, *source, name);
  connection.Close();
  Report report(out);
  for (const QString& f : done.fields) out << Words::tr("made field \"%1\"").arg(f) << "\n";
  report.renamed(done.renamed);
  report.problems(done.problems, false);
  out << Words::tr("added %n record(s) to %1", nullptr, int(done.records)).arg(a.database) << "\n";
  return 0;
}

// Handles a new file made from an Access database; the dry run describes the work and calls
// nothing that writes.
int makeNew(QTextStream& out, const Arguments& a) {
  if (a.dryRun) {
    std::unique_ptr<import::Source> source = import::openSource(a.source, a.options);
    if (a.tables.isEmpty() && import::holdsApplicationTables(*source)) {
      out << Words::tr("would make %1 from Pelmora's tables FieldControl and CustomTable").arg(a.database)
          << "\n";
      // With no --table and both application tables present, only the records table is surveyed.
      return dryRun(out, nullptr, *source, import::tableNamed(*source, import::kRecordsTable));
    }
    // Each named table is surveyed in turn and their return values are ignored; with no names,
    // chooseTable picks one or throws.
    for (const QString& t : a.tables.isEmpty() ? QStringList{chooseTable(*source, {})} : a.tables) dryRun(out, nullptr, *source, t);
    return 0;
  }
  QStringList tables = a.tables;
  // tables stays empty when the source holds the application tables; otherwise the single chosen
  // table is passed on.
  if (tables.isEmpty()) {
    std::unique_ptr<import::Source> source = import::openSource(a.source, a.options);
    if (!import::holdsApplicationTables(*source)) tables << chooseTable(*source, {});
  }
  QString kept;
  const import::Conversion done = import::convertToNewDatabase(a.source, a.database, tables, &kept);
  Report report(out);
  for (const QString& f : done.fields) out << Words::tr("made field \"%1\"").arg(f) << "\n";
  report.renamed(done.renamed);
  report.problems(done.problems, false);
  out << Words::tr("made %1 with %n record(s)", nullptr, int(done.records)).arg(a.database) << "\n";
  return 0;
}

}  // namespace

// Exit codes: 0 for help, version or success, 2 for a usage problem, 1 for any caught error.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  i18n::install();
  const QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (tools::answeredHelpOrVersion(args, "pelmora-import", usage(), out)) return 0;
  Arguments a;
  const QString problem = parse(args, &a);
  if (!problem.isEmpty()) {
    err << "pelmora-import: " << problem << "\n" << usage();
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
        out << Words::tr("would make %1").arg(a.database) << "\n";
        return dryRun(out, nullptr, *source, chooseTable(*source, a.tables));
      }
      // The empty database is made and closed first; importInto then opens it again by its path.
      schema::createDatabase(a.database).Close();
      try {
        return importInto(out, a);
      } catch (...) {
        // Any failure while importing removes the file just made, then rethrows so the outer
        // handlers report it and main returns 1.
        QFile::remove(a.database);
        throw;
      }
    }
    return importInto(out, a);
  } catch (const adodb::Error& e) {
    err << "pelmora-import: " << nothingChanged(e.Description()) << "\n";
  } catch (const import::Error& e) {
    err << "pelmora-import: " << nothingChanged(e.description()) << "\n";
  } catch (const std::exception& e) {
    err << "pelmora-import: " << nothingChanged(QString::fromLocal8Bit(e.what())) << "\n";
  }
  return 1;
}
