#include "command_line.h"

#include "data/access1.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

namespace commandLine {

namespace {

bool given(int argc, char** argv, std::initializer_list<const char*> names) {
  for (int i = 1; i < argc; ++i)
    for (const char* name : names)
      if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

void printHelp(QTextStream& out) {
  out << "Usage: pelmora [--help] [--version]\n"
         "\n"
         "Pelmora: design a small database of your own and keep records in it.\n"
         "\n"
         "  -h, --help     show this help and end\n"
         "  --version      show the version and end\n"
         "\n"
         "The database is "
      << adodb::shownAddress(Access1::defaultDatabasePath())  // never a password
      << ".\n"
         "It sits beside the program when it is there or when the program runs from a folder it\n"
         "can write; an installed program keeps it in $XDG_DATA_HOME/pelmora\n"
         "(~/.local/share/pelmora) and offers to create it on the first start.\n";
}

}  // namespace

std::optional<int> answer(int argc, char** argv) {
  const bool help = given(argc, argv, {"--help", "-h"});
  if (!help && !given(argc, argv, {"--version"})) return std::nullopt;
  // No display is needed for an answer: the core application gives the program's directory.
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  if (help) printHelp(out);
  else out << "Pelmora " << PELMORA_VERSION << "\n";
  return 0;
}

}  // namespace commandLine
