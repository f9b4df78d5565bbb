// The application directory: where the executable, the hand cursor and the default database
// live. It is the directory of the executable; tests point it elsewhere.
#pragma once

#include <QString>

namespace appdir {

QString path();
void setPath(const QString& directory);  // for tests; empty goes back to the executable's
// The directory joined with a file name by the platform's separator.
QString file(const QString& name);
// True when the path names an existing file or directory; never raises.
bool exists(const QString& path);

}  // namespace appdir
