#pragma once

namespace Main {

// Loads the record editor and runs the application; returns the exit status. A database that
// cannot be opened is named in a message box and ends the application with status 1.
int run();

}  // namespace Main
