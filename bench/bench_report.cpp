// "Generate Reports" against its floor: a bare program on the SQLite and libxlsxwriter APIs that
// reads the columns of page 1 and writes the same cells (header in bold, texts, landscape, C5
// selected) in constant-memory mode, with nothing around it (no column widths, no checks, no
// window). Every run is a child process of its own, so that its peak memory is its own; the
// report's includes the record editor it is pressed in.
//
//   bench_report FOLDER [RECORDS [FIELDS [ROUNDS]]]   (default 100000 records, 26 fields, 1 round)
//   bench_report --one report|floor DATABASE_FOLDER [OUTPUT_FOLDER]
//                                   (one run, on a database already built; the file it writes is
//                                   kept in OUTPUT_FOLDER when one is given)
//
// The database is built once in FOLDER/<records>x<fields> and kept for the next run: texts of
// 10 to 30 characters, some Null, some with quotes and letters beyond ASCII. Page 1 shows the
// first 26 fields, so the report has at most 26 columns however wide the table is.
//
// Wall times on a shared machine wander; instructions do not. Under callgrind only the work
// itself is counted (from the press, or from the floor's first call, to the file written):
//   valgrind --tool=callgrind --collect-atstart=no bench_report --one report FOLDER/20000x26

#include "data/access1.h"
#include "data/appdir.h"
#include "data/schema.h"
#include "editor/form1.h"
#include "editor/main_module.h"
#include "platform/sheet/sheet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>
#include <valgrind/callgrind.h>
#include <xlsxwriter.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPageFields = 26;

long peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

QString fieldName(int i) { return i == 0 ? QStringLiteral("Name") : QStringLiteral("F%1").arg(i + 1); }

// The value of column c (from 0) in record i, as an SQL expression over i.
QString valueExpression(int c) {
  if (c == 0)
    return QStringLiteral("(CASE WHEN i % 20 = 0 THEN 'Smith ' ELSE 'Jones ' END) || i");
  return QStringLiteral(
             "CASE WHEN (i + %1) % 29 = 0 THEN NULL "
             "WHEN (i + %1) % 31 = 0 THEN 'O''Brien, Grüße aus Köln ' || i "
             "WHEN (i + %1) % 37 = 0 THEN 'said \"yes\" to ' || (i % 101) "
             "ELSE 'v' || (i % 9973) || '-' || %1 || ' text' END")
      .arg(c);
}

long recordsIn(const QString& path) {
  if (!QFile::exists(path)) return -1;
  sqlite3* db = nullptr;
  long records = -1;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "select count(*) from CustomTable", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      records = long(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
  }
  sqlite3_close(db);
  return records;
}

// Builds folder's database unless it already holds that many records.
void ensureDatabase(const QString& folder, long records, int fields) {
  const QString path = QDir(folder).filePath(Access1::kDatabaseFileName);
  if (recordsIn(path) == records) return;
  QDir().mkpath(folder);
  QFile::remove(path);
  QElapsedTimer timer;
  timer.start();
  adodb::Connection c = schema::createDatabase(path);
  QStringList columns, values;
  for (int i = 0; i < fields; ++i) {
    schema::addField(c, {fieldName(i), QStringLiteral("Textfield"), QStringLiteral("4"), QString()});
    columns << u'[' + fieldName(i) + u']';
    values << valueExpression(i);
  }
  c.Execute(QStringLiteral("insert into CustomTable (%1) with recursive n(i) as "
                           "(select 1 union all select i + 1 from n where i < %2) select %3 from n")
                .arg(columns.join(u','))
                .arg(records)
                .arg(values.join(u',')));
  std::printf("built %ld records x %d fields in %.1f s\n", records, fields, timer.elapsed() / 1000.0);
}

// --- the floor

lxw_error writeFloor(sqlite3* db, const char* file, const char* tmpdir) {
  sqlite3_stmt* all = nullptr;
  sqlite3_prepare_v2(db, "select * from CustomTable limit 0", -1, &all, nullptr);
  const int n = std::min(kPageFields, sqlite3_column_count(all) - 1);
  QByteArray select = "select ";
  for (int j = 1; j <= n; ++j)
    select += QByteArray(j > 1 ? "," : "") + '[' + sqlite3_column_name(all, j) + ']';
  select += " from CustomTable";

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = const_cast<char*>(tmpdir);
  lxw_workbook* book = workbook_new_opt(file, &options);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Reports");
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  worksheet_set_landscape(sheet);
  for (int j = 0; j < n; ++j) worksheet_write_string(sheet, 0, lxw_col_t(j), sqlite3_column_name(all, j + 1), bold);
  sqlite3_finalize(all);

  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db, select.constData(), -1, &rows, nullptr);
  for (lxw_row_t r = 1; sqlite3_step(rows) == SQLITE_ROW; ++r)
    for (int j = 0; j < n; ++j)
      if (sqlite3_column_type(rows, j) != SQLITE_NULL)
        worksheet_write_string(sheet, r, lxw_col_t(j),
                               reinterpret_cast<const char*>(sqlite3_column_text(rows, j)), nullptr);
  sqlite3_finalize(rows);
  worksheet_set_selection(sheet, 4, 2, 4, 2);
  return workbook_close(book);
}

double floorOnce(const QString& folder, const QString& out) {
  sqlite3* db = nullptr;
  // One thread: no locking of the connection around each call, as the data layer opens it.
  sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath(Access1::kDatabaseFileName)).constData(),
                  &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  const QByteArray file = QFile::encodeName(QDir(out).filePath(QStringLiteral("floor.xlsx")));
  const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
  QElapsedTimer timer;
  timer.start();
  CALLGRIND_TOGGLE_COLLECT;
  const lxw_error error = writeFloor(db, file.constData(), tmpdir.constData());
  CALLGRIND_TOGGLE_COLLECT;
  const double seconds = timer.nsecsElapsed() / 1e9;
  sqlite3_close(db);
  if (error != LXW_NO_ERROR) std::printf("floor: %s\n", lxw_strerror(error));
  return error == LXW_NO_ERROR ? seconds : -1;
}

// --- the report, pressed in the record editor

double reportOnce(const QString& folder, const QString& out) {
  appdir::setPath(folder);
  Main::setHomePageOpener([](const QUrl&) {});
  sheet::setOutputDirectory(out);
  QString opened;
  sheet::setOpener([&](const QString& path) {
    opened = path;
    return true;
  });
  Form1 form;
  form.Form_Load();
  form.show();
  if (!QTest::qWaitFor([&] { return form.activations() > 0 && !form.mBuilding; }, 120000)) {
    std::printf("report: the record editor did not finish its first build\n");
    return -1;
  }
  // A message (texts cut to fit, say) is printed and answered, so that the run goes on.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::printf("message: %s\n", qPrintable(box->text()));
      box->buttons().first()->click();
    }
  });
  answer.start(50);
  QElapsedTimer timer;
  timer.start();
  CALLGRIND_TOGGLE_COLLECT;
  form.Check1[Form1::cmdGenerateReports]->press();
  CALLGRIND_TOGGLE_COLLECT;
  const double seconds = timer.nsecsElapsed() / 1e9;
  return opened.isEmpty() ? -1 : seconds;
}

int runOne(const QString& what, const QString& folder, const QString& kept) {
  QTemporaryDir temporary;
  const QString out = kept.isEmpty() ? temporary.path() : kept;
  const double seconds = what == QLatin1String("floor") ? floorOnce(folder, out)
                                                        : reportOnce(folder, out);
  const QStringList files = QDir(out).entryList(QDir::Files);
  const qint64 bytes = files.isEmpty() ? 0 : QFileInfo(QDir(out).filePath(files.first())).size();
  std::printf("RESULT %s %.3f s %ld MB %lld bytes\n", qPrintable(what), seconds, peakRssMb(),
              static_cast<long long>(bytes));
  return seconds < 0 ? 1 : 0;
}

struct Result {
  double seconds = -1;
  long rssMb = 0;
};

Result runChild(const QString& program, const QString& what, const QString& folder) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(program, {QStringLiteral("--one"), what, folder});
  child.waitForFinished(-1);
  const QString output = QString::fromUtf8(child.readAllStandardOutput());
  static const QRegularExpression line(QStringLiteral("RESULT \\w+ ([0-9.-]+) s (\\d+) MB"));
  const QRegularExpressionMatch match = line.match(output);
  if (!match.hasMatch()) {
    std::printf("%s failed:\n%s\n", qPrintable(what), qPrintable(output));
    return {};
  }
  return {match.captured(1).toDouble(), match.captured(2).toLong()};
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 4 && args[1] == QLatin1String("--one"))
    return runOne(args[2], args[3], args.value(4));
  if (args.size() < 2) {
    std::printf("usage: bench_report FOLDER [RECORDS [FIELDS [ROUNDS]]]\n");
    return 2;
  }
  const long records = args.size() > 2 ? args[2].toLong() : 100000;
  const int fields = args.size() > 3 ? args[3].toInt() : kPageFields;
  const int rounds = args.size() > 4 ? args[4].toInt() : 1;
  const QString folder = QDir(args[1]).filePath(QStringLiteral("%1x%2").arg(records).arg(fields));
  ensureDatabase(folder, records, fields);

  Result floor, report;
  for (int round = 1; round <= rounds; ++round) {
    // Alternated, so that a spell of load on the machine falls on both.
    for (auto [what, best] : {std::pair{"floor", &floor}, std::pair{"report", &report}}) {
      const Result one = runChild(app.applicationFilePath(), QLatin1String(what), folder);
      std::printf("round %d  %-6s %8.2f s  peak RSS %4ld MB\n", round, what, one.seconds, one.rssMb);
      std::fflush(stdout);
      if (one.seconds < 0) return 1;
      if (best->seconds < 0 || one.seconds < best->seconds) *best = one;
    }
  }
  std::printf("%ld records x %d fields (report of %d columns): best report %.2f s, floor %.2f s, "
              "ratio %.2f; peak RSS %ld MB and %ld MB\n",
              records, fields, std::min(fields, kPageFields), report.seconds, floor.seconds,
              report.seconds / floor.seconds, report.rssMb, floor.rssMb);
  return 0;
}
