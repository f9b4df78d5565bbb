// Where the application finds its files.
//
// The program directory holds the executable. Run from its own folder (the layout ./run makes),
// it also holds the hand cursor and the database. Installed (executable in <prefix>/bin), the
// read-only files are in <prefix>/share/pelmora and the database in the user's data directory,
// $XDG_DATA_HOME/pelmora. Tests point all of it at one folder with setPath.
#pragma once

#include <QString>

namespace appdir {

// The program directory: the executable's, or the one a test set.
QString path();
// For tests: one directory holds the program, the cursor and the database. Empty goes back to
// the executable's directory and the rules below.
void setPath(const QString& directory);
// For tests: as if the executable were in that directory; the data directory and the shared
// files follow the rules below. Empty goes back to the executable's directory.
void setProgramPath(const QString& directory);

// Where the read-only files of an installed program are: <program>/../share/pelmora.
QString sharedPath();
// $XDG_DATA_HOME/pelmora, or ~/.local/share/pelmora when that is unset or not absolute.
QString userDataPath();
// Where the database lives: the program directory when the database is there, or when the
// program is not installed and its directory can be written; otherwise userDataPath().
QString dataPath();

// An application file of that name: in the program directory, the data directory or the shared
// directory, the first that has it; where it is not found, in the data directory.
QString file(const QString& name);
// True when the path names an existing file or directory; never raises.
bool exists(const QString& path);

}  // namespace appdir
