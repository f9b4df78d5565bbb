// "Generate Reports" over a table of 26 fields: the time one export takes and the peak memory,
// for 10,000 and for 100,000 records. Each size runs in a process of its own, after its database
// is built, so that its peak memory is the export's (with the record editor open) and nothing
// else's. Peak memory should be about the same for both sizes: rows are written as they are read.
//
//   bench_report [folder]              (default: a temporary folder)
//   bench_report --one records folder  (one size, in a database already built there)

#include "bench_database.h"

#include "data/appdir.h"
#include "editor/form1.h"
#include "editor/main_module.h"
#include "platform/sheet/sheet.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kFields = 26;

int exportOnce(long records, const QString& folder) {
  bench::ensureDatabase(folder, records, kFields);
  bench::useFolder(folder);
  QTemporaryDir out;
  sheet::setOutputDirectory(out.path());
  QString opened;
  sheet::setOpener([&](const QString& path) {
    opened = path;
    return true;
  });

  Form1 form;
  form.Form_Load();
  form.show();
  if (!QTest::qWaitFor([&] { return form.activations() > 0 && !form.mBuilding; }, 60000)) {
    std::printf("%ld records: the record editor did not finish its first build\n", records);
    return 1;
  }
  std::printf("%ld records: editor open, peak RSS %ld MB\n", records, bench::peakRssMb());
  bench::timed("  Generate Reports", [&] { form.Check1[Form1::cmdGenerateReports]->press(); });
  std::printf("  file %s, %lld bytes\n", qPrintable(QFileInfo(opened).fileName()),
              static_cast<long long>(QFileInfo(opened).size()));
  return opened.isEmpty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == QLatin1String("--one"))
    return exportOnce(args[2].toLong(), args[3]);

  QTemporaryDir temporary;
  const QString folder = args.size() > 1 ? args[1] : temporary.path();
  int failed = 0;
  for (long records : {10000L, 100000L}) {
    const QString sub = QDir(folder).filePath(QString::number(records));
    QDir().mkpath(sub);
    bench::ensureDatabase(sub, records, kFields);
    QProcess one;
    one.setProcessChannelMode(QProcess::ForwardedChannels);
    one.start(app.applicationFilePath(), {"--one", QString::number(records), sub});
    one.waitForFinished(-1);
    failed += one.exitCode() != 0;
  }
  return failed;
}
