// The search window over a large table: how soon the first matches are on show, how long the
// whole search takes against the sqlite3 shell running the same statement on the same file, and
// what the results cost in memory.
//
//   bench_search [folder [records]]      (default: a temporary folder, 1,000,000 records x 52 fields)
//
// "Smith 2" matches a few thousand records (in the first field), "v1" about one in nine (in every
// field but the first, from the second on).

#include "bench_database.h"

#include "data/appdir.h"
#include "editor/form1.h"
#include "editor/main_module.h"
#include "search/form4.h"
#include "ui/listview.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

long currentRssMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
  return -1;
}

double shell(const QString& path, const QString& statement) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path, statement});
  process.waitForFinished(-1);
  return double(timer.nsecsElapsed()) / 1e9;
}

struct Timing {
  double firstRows = -1, total = 0;
  int rows = 0;
  QString statement;
};

// Types the text, presses Search and runs the event loop until the last rows are in.
Timing searchThroughWindow(Form1& editor, const QString& text) {
  Form4 window(&editor);
  window.show();
  window.Text1->setText(text);
  Timing t;
  QElapsedTimer timer;
  QObject::connect(window.ListView1->model(), &QAbstractItemModel::rowsInserted, &window, [&] {
    if (t.firstRows < 0) t.firstRows = double(timer.nsecsElapsed()) / 1e9;
  });
  QEventLoop loop;
  QObject::connect(&window, &Form4::searchFinished, &loop, &QEventLoop::quit);
  timer.start();
  window.Check3->press();
  if (window.searching()) loop.exec();
  t.total = double(timer.nsecsElapsed()) / 1e9;
  t.rows = window.ListView1->rowCount();
  t.statement = window.statement();
  return t;
}

// Best of three rounds each, taken in turn, so that other work on the machine weighs on neither.
void compare(Form1& editor, const QString& path, const QString& text) {
  const long before = currentRssMb();
  Timing best;
  long with = 0;
  double theirs = 0;
  for (int round = 0; round < 3; ++round) {
    const Timing t = searchThroughWindow(editor, text);
    with = std::max(with, currentRssMb());
    const double shellTime = shell(path, t.statement);
    if (round == 0 || t.total < best.total) best = t;
    if (round == 0 || t.firstRows < best.firstRows) best.firstRows = t.firstRows;
    if (round == 0 || shellTime < theirs) theirs = shellTime;
  }
  std::printf("search \"%s\": %d rows (best of 3)\n", qPrintable(text), best.rows);
  std::printf("  first rows on show %9.4f s\n", best.firstRows);
  std::printf("  all rows on show   %9.4f s   sqlite3 shell %9.4f s   ratio %.2f\n", best.total,
              theirs, best.total / theirs);
  std::printf("  RSS %ld MB before, %ld MB with the rows listed, peak %ld MB\n", before, with,
              bench::peakRssMb());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
  const long records = argc > 2 ? std::atol(argv[2]) : 1000000;
  const QString path = bench::ensureDatabase(folder, records, 52);
  bench::useFolder(folder);

  Form1 editor;
  bool built = false;
  bench::timed("record editor: load, show, first build", [&] {
    editor.Form_Load();
    editor.show();
    built = QTest::qWaitFor([&] { return editor.activations() > 0 && !editor.mBuilding; }, 600000);
  });
  if (!built) return 1;
  compare(editor, path, QStringLiteral("Smith 2"));
  compare(editor, path, QStringLiteral("v1"));

  // The same statement read whole, as one snapshot, for the memory the steps save.
  Form4 window(&editor);
  const QString statement = sql::recordSearch(window.searchFields(), QStringLiteral("v1"));
  long count = 0;
  const long before = currentRssMb();
  bench::timed("the \"v1\" statement as one snapshot (no window)", [&] {
    adodb::Connection c = Access1::openConnection();
    adodb::Recordset rs;
    rs.Open(statement, c, adodb::adOpenStatic, adodb::adLockReadOnly);
    count = rs.RecordCount();
    std::printf("  RSS %ld MB before, %ld MB with the snapshot open\n", before, currentRssMb());
  });
  std::printf("  %ld rows\n", count);
  return 0;
}
