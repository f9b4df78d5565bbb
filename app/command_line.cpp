#include "command_line.h"

#include "data/access1.h"
#include "i18n/translations.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTextStream>


namespace commandLine {

namespace {

struct Words {
  Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// The toolkit's own options, which the windows take (-platform xcb, -style fusion, ...), with one
// dash or two: those followed by a value (-style and -stylesheet also as name=value), and those
// alone.
constexpr const char* kToolkitWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "style", "stylesheet", "display", "geometry", "name", "title",
    "visual", "ncols", "cmap"};
constexpr const char* kToolkitAlone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync",
                                         "testability"};

template <size_t N>
bool among(const QByteArray& name, const char* const (&names)[N]) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// What the command line asks for, read in order: the first of --help, --version or a word
// Pelmora does not know decides; the toolkit's options are left to the windows.
enum class Asked { Windows, Help, Version, Unknown };

// What was wrong, said once the translations are in: a text and the argument it names.
struct Problem {
  const char* text = nullptr;
  QByteArray arg;
  QString said() const { return Words::tr(text).arg(QString::fromLocal8Bit(arg)); }
};

Asked asked(int argc, char** argv, Problem* problem) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--help" || arg == "-h") return Asked::Help;
    if (arg == "--version") return Asked::Version;
    const QByteArray name = arg.startsWith("--")  ? arg.mid(2)
                            : arg.startsWith('-') ? arg.mid(1)
                                                  : QByteArray();
    if (among(name, kToolkitAlone)) continue;
    if (name.startsWith("style=") || name.startsWith("stylesheet=")) continue;
    if (among(name, kToolkitWithValue)) {
      if (++i < argc) continue;
      *problem = {QT_TRANSLATE_NOOP("CommandLine", "the option %1 needs a value"), arg};
      return Asked::Unknown;
    }
    *problem = {name.isEmpty() ? QT_TRANSLATE_NOOP("CommandLine", "unexpected argument %1")
                               : QT_TRANSLATE_NOOP("CommandLine", "unknown option %1"),
                arg};
    return Asked::Unknown;
  }
  return Asked::Windows;
}

void printHelp(QTextStream& out) {
  out << Words::tr("Usage: pelmora [--help] [--version]\n"
                   "\n"
                   "Pelmora: design a small database of your own and keep records in it.\n"
                   "\n"
                   "  -h, --help     show this help and end\n"
                   "  --version      show the version and end\n"
                   "\n"
                   "The database is %1.\n"
                   "It sits beside the program when it is there or when the program runs from a folder it\n"
                   "can write; an installed program keeps it in $XDG_DATA_HOME/pelmora\n"
                   "(~/.local/share/pelmora) and offers to create it on the first start.\n")
             .arg(adodb::shownAddress(Access1::defaultDatabasePath()));  // never a password
}

}  // namespace

std::optional<int> answer(int argc, char** argv) {
  Problem problem;
  const Asked what = asked(argc, argv, &problem);
  if (what == Asked::Windows) return std::nullopt;
  // No display is needed for an answer: the core application gives the program's directory.
  QCoreApplication app(argc, argv);
  i18n::install();
  if (what == Asked::Unknown) {
    QTextStream err(stderr);
    err << "pelmora: " << problem.said() << "\n\n";
    printHelp(err);
    return 2;
  }
  QTextStream out(stdout);
  if (what == Asked::Help) printHelp(out);
  else out << "Pelmora " << PELMORA_VERSION << "\n";
  return 0;
}

}  // namespace commandLine
