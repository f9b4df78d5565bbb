// Writes a report of 100,000 rows by 26 columns the way the report code does (a value per cell,
// an AutoFit per cell) and prints the time taken and the peak memory. Peak memory is also taken
// after the first tenth of the rows: the two figures should be close, since rows are streamed.
//
// Usage: bench_sheet_write [rows]
#include "platform/sheet/sheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
  const int columns = 26;
  QTemporaryDir dir;
  sheet::setOutputDirectory(dir.path());
  sheet::setOpener([](const QString&) { return true; });

  std::printf("before: peak RSS %ld KB\n", peakRssKb());
  QElapsedTimer timer;
  timer.start();
  QString path;
  {
    sheet::Application app;
    app.Workbooks().Add();
    for (int i = 0; i < 2; ++i) app.Sheets().Item(2).Delete();
    sheet::Worksheet& ws = app.Sheets().Item(1);
    ws.setName("Reports");
    for (int j = 1; j <= columns; ++j) {
      ws.Cells(1, j).setValue(QStringLiteral("Column %1").arg(j));
      ws.Cells(1, j).Font().setBold(true);
    }
    for (int r = 2; r <= rows + 1; ++r) {
      for (int j = 1; j <= columns; ++j) {
        ws.Cells(r, j).setValue(QStringLiteral("Row %1, field %2: some text").arg(r).arg(j));
        ws.Columns(j).AutoFit();
      }
      if (r == rows / 10 + 1)
        std::printf("after %d rows: %lld ms, peak RSS %ld KB\n", rows / 10,
                    static_cast<long long>(timer.elapsed()), peakRssKb());
    }
    const qint64 filled = timer.elapsed();
    app.setVisible(true);
    path = app.fileName();
    std::printf("after %d rows: %lld ms filling, %lld ms finishing the file\n", rows,
                static_cast<long long>(filled), static_cast<long long>(timer.elapsed() - filled));
  }
  std::printf("total %lld ms, peak RSS %ld KB, file %lld bytes\n",
              static_cast<long long>(timer.elapsed()), peakRssKb(),
              static_cast<long long>(QFileInfo(path).size()));
  return 0;
}
