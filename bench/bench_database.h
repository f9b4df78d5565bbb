// A large database for the benches, built once in a folder and reused while it has the same shape:
// `fields` text fields named Name, City, F3, F4... and `records` records of short texts.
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

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace bench {

inline long peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

inline double timed(const char* what, const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  std::printf("%-56s %9.4f s   peak RSS %5ld MB\n", what, seconds, peakRssMb());
  std::fflush(stdout);
  return seconds;
}

inline QString fieldName(int i) {
  if (i == 0) return QStringLiteral("Name");
  if (i == 1) return QStringLiteral("City");
  return QStringLiteral("F%1").arg(i + 1);
}

// A value that varies with the record and the column; every 20th Name begins with "Sm".
inline QString value(long record, int column) {
  if (column == 0)
    return (record % 20 == 0 ? QStringLiteral("Smith ") : QStringLiteral("Jones ")) +
           QString::number(record);
  return QStringLiteral("v%1-%2 text").arg(record % 9973).arg(column);
}

inline long recordsIn(const QString& path) {
  if (!QFile::exists(path)) return -1;
  try {
    adodb::Connection c;
    c.Open(Access1::buildConnectionString(path));
    adodb::Recordset rs;
    rs.Open(QStringLiteral("select count(*) from CustomTable"), c, adodb::adOpenStatic,
            adodb::adLockReadOnly);
    return rs.Fields(0).Value().toLongLong();
  } catch (const adodb::Error&) {
    return -1;
  }
}

// Builds folder/Viruvezadi.mdb unless it already holds that many records; returns its path.
inline QString ensureDatabase(const QString& folder, long records, int fields) {
  const QString path = QDir(folder).filePath(Access1::kDatabaseFileName);
  if (recordsIn(path) == records) return path;
  QFile::remove(path);
  timed("build the database", [&] {
    adodb::Connection c = schema::createDatabase(path);
    for (int i = 0; i < fields; ++i)
      schema::addField(c, {fieldName(i), QStringLiteral("Textfield"), QStringLiteral("4"), QString()});
    QStringList columns;
    for (int i = 0; i < fields; ++i) columns << u'[' + fieldName(i) + u']';
    const QString head =
        QStringLiteral("insert into CustomTable (") + columns.join(u',') + QStringLiteral(") values (");
    adodb::Transaction t(c);
    for (long r = 1; r <= records; ++r) {
      QStringList values;
      for (int i = 0; i < fields; ++i) values << sql::quoteText(value(r, i));
      c.Execute(head + values.join(u',') + u')');
    }
    t.commit();
  });
  return path;
}

// Points the application at the bench's folder, and keeps the home page shut.
inline void useFolder(const QString& folder) {
  appdir::setPath(folder);
  Main::setHomePageOpener([](const QUrl&) {});
}

}  // namespace bench
