// What both command-line tools answer before anything else: --help (-h) and --version.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace tools {

// Prints the usage or the version when args ask for one and returns true (the tool then ends
// with 0); false when they ask for neither.
inline bool answeredHelpOrVersion(const QStringList& args, const char* name, const QString& usage,
                                  QTextStream& out) {
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    out << usage;
    return true;
  }
  if (args.contains(QStringLiteral("--version"))) {
    out << name << " " << PELMORA_VERSION << "\n";
    return true;
  }
  return false;
}

}  // namespace tools
