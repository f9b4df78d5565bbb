// What pelmora answers from its command line alone, before any window and without a display.
#pragma once

#include <optional>

namespace commandLine {

// --help (-h) and --version print on standard output and give exit status 0; an option or
// argument neither Pelmora nor the toolkit knows prints what is wrong and the usage on standard
// error and gives exit status 2. The toolkit's own options (-platform, -style, ...) are left to
// it, and then nothing is returned.
std::optional<int> answer(int argc, char** argv);

}  // namespace commandLine
