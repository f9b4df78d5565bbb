// What the big-values bench (bench_values) shares with the application's set-up: the database
// routines, and the application pointed at a folder of the bench's with the home page kept shut.
#pragma once

#include "data/access1.h"
#include "data/appdir.h"
#include "data/schema.h"
#include "data/statements.h"
#include "editor/main_module.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace bench {

// Points the application at the bench's folder, and keeps the home page shut.
inline void useFolder(const QString& folder) {
  appdir::setPath(folder);
  Main::setHomePageOpener([](const QUrl&) {});
}

}  // namespace bench
