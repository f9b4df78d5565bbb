// What pelmora answers from its command line alone, before any window and without a display.
#pragma once

#include <optional>

namespace commandLine {

// --help (-h) and --version print on standard output and give exit status 0; any other
// argument is left to the toolkit, and nothing is returned.
std::optional<int> answer(int argc, char** argv);

}  // namespace commandLine
