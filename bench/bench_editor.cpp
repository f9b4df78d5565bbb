// The record editor over a large table: how soon the first record is on show, and what one
// First / Next / Last and one page change cost.
//
//   bench_editor [folder [records]]      (default: a temporary folder, 1,000,000 records x 52 fields)

#include "bench_database.h"

#include "data/appdir.h"
#include "editor/form1.h"
#include "editor/main_module.h"

#include <QApplication>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv) {
  // Set before QApplication is made, so the form runs without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
  // atol gives 0 for an argument that is not a number.
  const long records = argc > 2 ? std::atol(argv[2]) : 1000000;
  bench::ensureDatabase(folder, records, 52);
  bench::useFolder(folder);

  Form1 form;
  bench::timed("load, show, first build, first record on show", [&] {
    form.Form_Load();
    form.show();
    // Waits up to 60 s for the form's first activation and the end of its build; the timing goes
    // on even if it never comes.
    if (!QTest::qWaitFor([&] { return form.activations() > 0 && !form.mBuilding; }, 60000))
      std::printf("the first build did not end\n");
  });
  std::printf("  counter: %s\n", qPrintable(form.lblRecord->text()));
  const int rounds = 200;
  // Presses the command's button 200 times and prints the mean: 0.4 s over 200 presses prints
  // 2.000 ms.
  auto perPress = [&](const char* what, int command) {
    const double s = bench::timed(what, [&] {
      for (int i = 0; i < rounds; ++i) form.Check1[command]->press();
    });
    std::printf("  %.3f ms a press\n", s * 1000 / rounds);
  };
  perPress("Next x200", Form1::cmdNext);
  perPress("Last x200", Form1::cmdLast);
  perPress("First x200", Form1::cmdFirst);
  const double paging = bench::timed("page change x20 (browsing: full build)", [&] {
    // 1 - tab() flips between the first two pages, 0 to 1 and back, so each of the 20 turns is a
    // real page change.
    for (int i = 0; i < 20; ++i) form.SSTab1->bar()->setCurrentIndex(1 - form.SSTab1->tab());
  });
  std::printf("  %.3f ms a page change\n", paging * 1000 / 20);
  // Pressing Edit Record before the next loop makes the same page changes run in editing mode.
  form.Check1[Form1::cmdEditRecord]->press();
  const double editPaging = bench::timed("page change x20 (editing: store, update, page build)", [&] {
    for (int i = 0; i < 20; ++i) form.SSTab1->bar()->setCurrentIndex(1 - form.SSTab1->tab());
  });
  std::printf("  %.3f ms a page change\n", editPaging * 1000 / 20);
  std::printf("  counter: %s\n", qPrintable(form.lblRecord->text()));
  return 0;
}
