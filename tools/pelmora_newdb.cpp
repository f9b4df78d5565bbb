// pelmora-newdb PATH [--sample]
// Creates a database file with the field catalogue and the record table, and nothing else.
// With --sample it also adds a few example fields and records.

#include "data/schema.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool sample = args.removeAll(QStringLiteral("--sample")) > 0;
  QTextStream err(stderr);
  if (args.size() != 1 || args.first().startsWith(u'-')) {
    err << "usage: pelmora-newdb PATH [--sample]\n"
           "Creates a new Pelmora database at PATH (refuses an existing file).\n";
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
  QTextStream(stdout) << "created " << args.first() << (sample ? " with sample fields and records" : "")
                      << "\n";
  return 0;
}
