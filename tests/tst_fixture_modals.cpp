// The window tests' helpers that answer modal windows (app_fixture.h, modal_watch.h): they act on
// a window once it is the active window, and a window that does not come, or comes late, fails
// the test loudly instead of leaving it waiting until its time limit. The failing cases run in a
// child process of this program, whose output is read.

#include "app_fixture.h"

#include <QProcess>

namespace {

// Set in the child process: there the cases that must fail run.
const char kChild[] = "PELMORA_MODAL_WATCH_CHILD";
bool inChild() { return qEnvironmentVariableIsSet(kChild); }

// A press that opens a message box after `ms`: shown modal from the event loop.
void showBoxAfter(int ms, const QString& text) {
  QTimer::singleShot(ms, [text] {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Pelmora"), text, QMessageBox::Ok);
    box.exec();
  });
}

struct ChildRun {
  bool finished = false;
  int exitCode = -1;
  QString output;
};

// Runs one test function of this program in a child process, for at most 30 s.
ChildRun runChild(const QString& function) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kChild), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {function});
  ChildRun run;
  run.finished = child.waitForFinished(30000);
  if (!run.finished) {
    child.kill();
    child.waitForFinished();
  }
  run.exitCode = child.exitCode();
  run.output = QString::fromLocal8Bit(child.readAll());
  return run;
}

}  // namespace

class TestFixtureModals : public QObject {
  Q_OBJECT
 private slots:
  void actsOnceTheWindowIsActive() {
    if (inChild()) QSKIP("the parent's case");
    bool acted = false, active = false;
    onNextModal([&](QWidget* w) {
      acted = true;
      active = w->isActiveWindow();
      w->close();
    });
    showBoxAfter(0, QStringLiteral("Now"));
    QVERIFY(QTest::qWaitFor([&] { return acted; }, 10000));
    QVERIFY(active);
  }

  // A window the test waits for that never comes, or comes after the test stopped waiting: the
  // child's test fails saying so, and ends rather than hanging.
  void aWindowThatDoesNotComeFailsTheTest_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("none comes") << "childNoWindowComes"
                                << QStringList{"No modal window came within 200 ms"};
    QTest::newRow("one comes late")
        << "childWindowComesLate"
        << QStringList{"No QMessageBox came within 200 ms",
                       "QMessageBox \"Pelmora\" saying \"Late\" came after the test stopped "
                       "waiting for it; it was closed"};
  }
  void aWindowThatDoesNotComeFailsTheTest() {
    if (inChild()) QSKIP("the parent's case");
    QFETCH(QString, function);
    QFETCH(QStringList, said);
    const ChildRun run = runChild(function);
    QVERIFY2(run.finished, "the child's test hung");
    QVERIFY2(run.exitCode != 0, qPrintable(run.output));
    for (const QString& s : said) QVERIFY2(run.output.contains(s), qPrintable(run.output));
  }

  // --- run in the child process only --------------------------------------------------------

  void childNoWindowComes() {
    if (!inChild()) QSKIP("run in a child process by aWindowThatDoesNotComeFailsTheTest");
    onNextModal([](QWidget* w) { w->close(); }, 200);
    QVERIFY(QTest::qWaitFor([] { return QTest::currentTestFailed(); }, 5000));
  }

  void childWindowComesLate() {
    if (!inChild()) QSKIP("run in a child process by aWindowThatDoesNotComeFailsTheTest");
    bool shown = false;
    onNextModalOf<QMessageBox>([](QMessageBox* box) { box->close(); }, 200);
    QTimer::singleShot(600, [&] {
      QMessageBox box(QMessageBox::Information, QStringLiteral("Pelmora"), QStringLiteral("Late"),
                      QMessageBox::Ok);
      box.exec();
      shown = true;
    });
    QVERIFY(QTest::qWaitFor([&] { return shown; }, 10000));
  }
};

QTEST_MAIN(TestFixtureModals)
#include "tst_fixture_modals.moc"
