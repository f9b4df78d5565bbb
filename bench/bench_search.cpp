// The search window over a large table against its floor: a program that runs the same search
// statement through the SQLite API with a like() of its own and reads the ID of each match.
// Prints, for a search that matches every record ("v") and one that matches about one in 200
// ("Smith 2"): the time to the first rows on show, to the last, the floor's time and the ratio,
// and how far the process's memory rose during the search (its peak over the resident size
// before it).
//
//   bench_search [folder [records [text [window|floor]]]]
//
// Default: a temporary folder, 1,000,000 records x 52 fields, both texts, best of three rounds.
// With a text and "window" or "floor" it runs that one search once, for a profiler
// (valgrind --tool=callgrind --toggle-collect=... or the whole run).

#include "bench_database.h"

#include "data/appdir.h"
#include "data/statements.h"
#include "editor/form1.h"
#include "editor/main_module.h"
#include "search/form4.h"
#include "ui/listview.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

long statusMb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(int(std::strlen(key))).trimmed().split(' ').first().toLong() / 1024;
  return -1;
}

// Starts the peak resident size afresh from the present one.
void resetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// --- the floor ----------------------------------------------------------------------------------

// LIKE on ASCII letters without regard to case, '%' any run, '_' one byte: all the bench's
// texts and patterns need.
struct Lower {
  unsigned char of[256];
  Lower() {
    for (int c = 0; c < 256; ++c) of[c] = (c >= 'A' && c <= 'Z') ? c + 32 : c;
  }
};
const Lower kLower;

bool likeMatches(const unsigned char* p, const unsigned char* pEnd, const unsigned char* t,
                 const unsigned char* tEnd) {
  const unsigned char* star = nullptr;
  const unsigned char* starText = nullptr;
  while (t < tEnd) {
    if (p < pEnd && *p == '%') {
      star = ++p;
      starText = t;
    } else if (p < pEnd && (*p == '_' || kLower.of[*p] == kLower.of[*t])) {
      ++p;
      ++t;
    } else if (star) {
      p = star;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pEnd && *p == '%') ++p;
  return p == pEnd;
}

void floorLike(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return;
  const auto* pattern = sqlite3_value_text(argv[0]);
  const auto* text = sqlite3_value_text(argv[1]);
  sqlite3_result_int(context, likeMatches(pattern, pattern + sqlite3_value_bytes(argv[0]), text,
                                          text + sqlite3_value_bytes(argv[1])));
}

struct Run {
  double firstRows = -1, total = 0, memoryMb = 0;
  long rows = 0;
};

Run floorSearch(const QString& path, const QString& statement) {
  Run run;
  const long before = statusMb("VmRSS:");
  resetPeak();
  QElapsedTimer timer;
  timer.start();
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, floorLike,
                          nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &stmt, nullptr);
  std::vector<sqlite3_int64> keys;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    keys.push_back(sqlite3_column_int64(stmt, 0));
    if (run.firstRows < 0) run.firstRows = double(timer.nsecsElapsed()) / 1e9;
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  run.total = double(timer.nsecsElapsed()) / 1e9;
  run.rows = long(keys.size());
  run.memoryMb = double(statusMb("VmHWM:") - before);
  return run;
}

// --- the window ---------------------------------------------------------------------------------

// Types the text, presses Search and runs the event loop until the last rows are in.
Run windowSearch(Form1& editor, const QString& text, QString* statement = nullptr) {
  Run run;
  const long before = statusMb("VmRSS:");
  resetPeak();
  {
    Form4 window(&editor);
    window.show();
    window.Text1->setText(text);
    QElapsedTimer timer;
    QObject::connect(window.ListView1->model(), &QAbstractItemModel::rowsInserted, &window, [&] {
      if (run.firstRows < 0) run.firstRows = double(timer.nsecsElapsed()) / 1e9;
    });
    QEventLoop loop;
    QObject::connect(&window, &Form4::searchFinished, &loop, &QEventLoop::quit);
    timer.start();
    window.Check3->press();
    if (window.searching()) loop.exec();
    run.total = double(timer.nsecsElapsed()) / 1e9;
    run.rows = window.ListView1->rowCount();
    if (statement) *statement = window.statement();
    // The last rows on show, as the user would scroll to them.
    window.ListView1->scrollToBottom();
    QCoreApplication::processEvents();
  }
  run.memoryMb = double(statusMb("VmHWM:") - before);
  return run;
}

void keepBest(Run& best, const Run& run, int round) {
  if (round == 0 || run.total < best.total) best.total = run.total;
  if (round == 0 || run.firstRows < best.firstRows) best.firstRows = run.firstRows;
  best.memoryMb = std::max(best.memoryMb, run.memoryMb);
  best.rows = run.rows;
}

// Best of three rounds each, taken in turn, so that other work on the machine weighs on neither.
void compare(Form1& editor, const QString& path, const QString& text) {
  QString statement;
  Run window, floor;
  for (int round = 0; round < 3; ++round) {
    keepBest(window, windowSearch(editor, text, &statement), round);
    keepBest(floor, floorSearch(path, statement), round);
  }
  std::printf("search \"%s\": %ld rows listed, floor %ld (best of 3)\n", qPrintable(text),
              window.rows, floor.rows);
  std::printf("  first rows on show %9.4f s   floor first row %9.4f s\n", window.firstRows,
              floor.firstRows);
  std::printf("  all rows on show   %9.4f s   floor %9.4f s   ratio %.2f\n", window.total,
              floor.total, window.total / floor.total);
  std::printf("  memory growth: window %.0f MB, floor %.0f MB (peak over the size before)\n",
              window.memoryMb, floor.memoryMb);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
  const long records = argc > 2 ? std::atol(argv[2]) : 1000000;
  const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  const QString side = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("window");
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
  if (!only.isEmpty()) {
    const Run run = side == QLatin1String("floor")
                        ? floorSearch(path, sql::recordSearch(Form4(&editor).searchFields(), only))
                        : windowSearch(editor, only);
    std::printf("%s \"%s\": %ld rows, %.4f s, memory growth %.0f MB\n", qPrintable(side),
                qPrintable(only), run.rows, run.total, run.memoryMb);
    return 0;
  }
  compare(editor, path, QStringLiteral("Smith 2"));
  compare(editor, path, QStringLiteral("v"));
  return 0;
}
