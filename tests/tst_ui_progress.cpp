// Long work: the progress dialog comes only when the work takes long, the window takes no press
// meanwhile, and Cancel is seen by the work.

#include "ui/progress.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

class TestProgress : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { ui::Progress::setDelayMs(500); }

  void quickWorkShowsNothing() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ui::Progress progress(&window, "Working...", 10);
    for (int i = 0; i < 10; ++i) QVERIFY(progress.step(i));
    QVERIFY(!progress.shown());
    QVERIFY(window.findChildren<QProgressDialog*>().isEmpty());
  }

  void longWorkShowsTheDialogAndBlocksTheWindow() {
    QWidget window;
    auto* button = new QPushButton("Next", &window);
    int presses = 0;
    connect(button, &QPushButton::clicked, [&] { ++presses; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ui::Progress::setDelayMs(0);
    ui::Progress progress(&window, "Deleting the field...", 100);
    progress.refuseClosing();
    QVERIFY(QTest::qWaitFor([&] {
      progress.step(50);
      return progress.shown();
    }));
    auto* dialog = window.findChild<QProgressDialog*>();
    QVERIFY(dialog);
    QCOMPARE(dialog->labelText(), QString("Deleting the field..."));
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(presses, 0);
    // Closing the window waits for the work; the dialog says what is done now.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    progress.setWhat("Finishing...");
    QCOMPARE(dialog->labelText(), QString("Finishing..."));
    // Cancel is seen by the work at its next step.
    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !progress.step(60); }));
    QVERIFY(progress.cancelled());
  }
};

QTEST_MAIN(TestProgress)
#include "tst_ui_progress.moc"
