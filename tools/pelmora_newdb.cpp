// pelmora-newdb PATH [--sample]
// pelmora-newdb postgresql://USER@HOST:PORT/DATABASE [--sample]
// Creates a database file with the field catalogue, the record table and the two tables of
// deleted records and fields, and nothing else; or those tables in a database on a PostgreSQL
// server.
// With --sample it also adds a few example fields and records.

#include "data/schema.h"
#include "i18n/translations.h"
#include "tool_options.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

struct Words {
  Q_DECLARE_TR_FUNCTIONS(PelmoraNewdb)
};

QString usage() {
  return Words::tr(
      "usage: pelmora-newdb PATH [--sample]\n"
      "       pelmora-newdb postgresql://USER@HOST:PORT/DATABASE [--sample]\n"
      "Creates a new Pelmora database at PATH (refuses an existing file), or Pelmora's tables in\n"
      "an existing database on a PostgreSQL server (refuses one that holds any table; the\n"
      "password comes from ~/.pgpass or PGPASSWORD, never from the address).\n"
      "  --sample    add a few example fields and records\n"
      "  -h, --help  show this help and end\n"
      "  --version   show the version and end\n");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  i18n::install();
  QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (tools::answeredHelpOrVersion(args, "pelmora-newdb", usage(), out)) return 0;
  const bool sample = args.removeAll(QStringLiteral("--sample")) > 0;
  if (args.size() != 1 || args.first().startsWith(u'-')) {
    err << usage();
    return 2;
  }
  try {
    adodb::Connection connection = schema::createDatabase(args.first());
    if (sample) schema::addSample(connection);
    connection.Close();
  } catch (const adodb::Error& e) {
    err << "pelmora-newdb: " << e.Description() << "\n";
    return 1;
  }
  out << (sample ? Words::tr("created %1 with sample fields and records") : Words::tr("created %1"))
             .arg(args.first())
      << "\n";
  return 0;
}
