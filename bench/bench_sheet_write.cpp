// The spreadsheet writer alone, driven the way the report drives it (a value per cell, an
// AutoFit after each), against bare libxlsxwriter writing the same cells in constant-memory
// mode. The cell texts are made before the clock starts, so only the writing is timed.
//
//   bench_sheet_write [ROWS [floor|bytes|text|all]]   (default 100000 rows, all)
//
// bytes: texts handed over as UTF-8 (as the report does); text: as QStrings. Resident memory is
// shown after a tenth of the rows and at the end: the two should be close, since rows are
// streamed. For counts of instructions run one mode under callgrind with --collect-atstart=no:
// only the writing is counted.
#include "platform/sheet/sheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <valgrind/callgrind.h>
#include <xlsxwriter.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 26;
constexpr int kDistinctRows = 1000;

long residentKb() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The cells of kDistinctRows rows, reused in turn; every 29th is Null.
struct Cells {
  std::vector<std::string> utf8;
  std::vector<QString> texts;
  Cells() {
    for (int r = 0; r < kDistinctRows; ++r)
      for (int j = 0; j < kColumns; ++j) {
        const QString text = (r + j) % 29 == 0 ? QString()
                             : (r + j) % 31 == 0 ? QStringLiteral("O'Brien, Grüße aus Köln %1").arg(r)
                                                 : QStringLiteral("v%1-%2 text").arg(r * 7 % 9973).arg(j);
        texts.push_back(text);
        utf8.push_back(text.toStdString());
      }
  }
  int at(int row, int column) const { return (row % kDistinctRows) * kColumns + column; }
};

// Runs a fill of the rows and tells how long it took and what memory it held.
void timed(const char* mode, int rows, const std::function<void(const std::function<void(int)>&)>& fill) {
  QElapsedTimer timer;
  long tenth = 0;
  timer.start();
  CALLGRIND_TOGGLE_COLLECT;
  fill([&](int row) {
    if (row == rows / 10) tenth = residentKb();
  });
  CALLGRIND_TOGGLE_COLLECT;
  std::printf("%-6s %d rows x %d columns: %8.3f s   resident after a tenth %ld KB, at the end %ld KB\n",
              mode, rows, kColumns, timer.nsecsElapsed() / 1e9, tenth, residentKb());
  std::fflush(stdout);
}

void floor(const Cells& cells, int rows, const QString& folder) {
  const QByteArray file = QFile::encodeName(QDir(folder).filePath(QStringLiteral("floor.xlsx")));
  const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
  timed("floor", rows, [&](const std::function<void(int)>& rowDone) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Reports");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    for (int j = 0; j < kColumns; ++j)
      worksheet_write_string(sheet, 0, lxw_col_t(j), QStringLiteral("Column %1").arg(j + 1).toUtf8().constData(), bold);
    for (int r = 1; r <= rows; ++r) {
      for (int j = 0; j < kColumns; ++j) {
        const std::string& text = cells.utf8[size_t(cells.at(r, j))];
        if (!text.empty()) worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(j), text.c_str(), nullptr);
      }
      rowDone(r);
    }
    workbook_close(book);
  });
}

void throughTheModel(const char* mode, const Cells& cells, int rows, bool bytes) {
  timed(mode, rows, [&](const std::function<void(int)>& rowDone) {
    sheet::Application app;
    app.Workbooks().Add();
    for (int i = 0; i < 2; ++i) app.Sheets().Item(2).Delete();
    sheet::Worksheet& ws = app.Sheets().Item(1);
    ws.setName("Reports");
    for (int j = 1; j <= kColumns; ++j) {
      ws.Cells(1, j).setValue(QStringLiteral("Column %1").arg(j));
      ws.Cells(1, j).Font().setBold(true);
    }
    for (int r = 1; r <= rows; ++r) {
      for (int j = 1; j <= kColumns; ++j) {
        const int at = cells.at(r, j - 1);
        if (bytes) {
          const std::string& text = cells.utf8[size_t(at)];
          ws.Cells(r + 1, j).setValue(sheet::Utf8(text.empty() ? QByteArrayView() : QByteArrayView(text)));
        } else {
          ws.Cells(r + 1, j).setValue(cells.texts[size_t(at)]);
        }
        ws.Columns(j).AutoFit();
      }
      rowDone(r);
    }
    app.setVisible(true);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
  const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("all");
  QTemporaryDir dir;
  sheet::setOutputDirectory(dir.path());
  sheet::setOpener([](const QString&) { return true; });
  const Cells cells;
  const bool all = mode == QLatin1String("all");
  if (all || mode == QLatin1String("floor")) floor(cells, rows, dir.path());
  if (all || mode == QLatin1String("bytes")) throughTheModel("bytes", cells, rows, true);
  if (all || mode == QLatin1String("text")) throughTheModel("text", cells, rows, false);
  for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
    std::printf("%s: %lld bytes\n", qPrintable(name),
                static_cast<long long>(QFileInfo(QDir(dir.path()).filePath(name)).size()));
  return 0;
}
