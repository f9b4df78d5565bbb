// A long search: its progress dialog with Cancel, the window taking no press while it is up, and
// a Cancel that leaves the list as it was before the search began.

#include "search_fixture.h"

#include "ui/progress.h"

#include <QProgressDialog>
#include <QPushButton>

namespace {

// More records than the first two steps of a search read, however fast they run: the first step
// covers 2,048 keys and the next at most eight times as many.
constexpr int kLongRows = 20000;

// Runs act once on the search window's progress dialog, as soon as it is shown (queued, so the
// dialog is laid out and the search is between two of its steps).
class WhenProgressShows : public QObject {
 public:
  WhenProgressShows(Form4* window, std::function<void(QProgressDialog*)> act)
      : window_(window), act_(std::move(act)) {
    qApp->installEventFilter(this);
  }
  ~WhenProgressShows() override { qApp->removeEventFilter(this); }
  bool seen() const { return seen_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QProgressDialog*>(watched);
    if (event->type() == QEvent::Show && dialog && !seen_ && dialog->parent() == window_) {
      seen_ = true;
      QTimer::singleShot(0, dialog, [this, dialog] { act_(dialog); });
    }
    return false;
  }

 private:
  Form4* window_;
  std::function<void(QProgressDialog*)> act_;
  bool seen_ = false;
};

void pressCancel(QProgressDialog* dialog) {
  QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
}

bool progressOnShow(const Form4* window) {
  for (const QProgressDialog* dialog : window->findChildren<QProgressDialog*>())
    if (dialog->isVisible()) return true;
  return false;
}

}  // namespace

class TestSearchProgress : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void cleanup() { ui::Progress::setDelayMs(500); }

  // While the dialog is up it says what is searched and how far, and the window takes no press;
  // once the search is done every row is listed, the dialog is gone and the window takes input.
  void longSearchShowsProgressAndTakesNoPress() {
    AppFixture app;
    Form1* f = openManyRows(app, kLongRows);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      ui::Progress::setDelayMs(0);
      QString label;
      int value = -1, maximum = -1;
      WhenProgressShows shown(w, [&](QProgressDialog* dialog) {
        label = dialog->labelText();
        value = dialog->value();
        maximum = dialog->maximum();
        QTest::mouseClick(w->Check1, Qt::LeftButton);     // OK
        QTest::keyClick(w->Text1, Qt::Key_Return);        // a search again
        QTest::mouseClick(w->Check2, Qt::LeftButton);     // the window's Cancel
      });
      searchFor(w, "Row");
      QVERIFY(shown.seen());
      QVERIFY2(label.contains("\"Row\""), qPrintable(label));
      QVERIFY(value > 0 && value <= maximum);
      QCOMPARE(w->searches(), 1);
      QCOMPARE(w->choices(), 0);
      QVERIFY(w->isVisible());
      QCOMPARE(w->ListView1->rowCount(), kLongRows);
      QCOMPARE(rowCells(w, kLongRows - 1),
               (QStringList{QString::number(kLongRows), QStringLiteral("Row %1").arg(kLongRows), "x"}));
      QVERIFY(!progressOnShow(w));
      // The window takes presses again.
      QTest::keyClicks(w->Text1, " 7");
      QCOMPARE(w->Text1->text(), QString("Row 7"));
    });
  }

  // Cancel: the columns, rows, selection and statement of before the search, nothing chosen.
  void cancelLeavesTheListAsItWas_data() {
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QStringList>("headersBefore");
    QTest::addColumn<QStringList>("idsBefore");
    QTest::newRow("no search before") << QString() << QStringList() << QStringList();
    QTest::newRow("a search before")
        << "Row 2000" << QStringList{"ID", "Name", "City"} << QStringList{"2000", "20000"};
  }
  void cancelLeavesTheListAsItWas() {
    QFETCH(QString, earlier);
    QFETCH(QStringList, headersBefore);
    QFETCH(QStringList, idsBefore);
    AppFixture app;
    Form1* f = openManyRows(app, kLongRows);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      if (!earlier.isEmpty()) {
        searchFor(w, earlier);
        w->ListView1->selectRow(1);
      }
      const QString statement = w->statement();
      const int selected = w->ListView1->selectedRow();
      ui::Progress::setDelayMs(0);
      WhenProgressShows shown(w, pressCancel);
      searchFor(w, "Row");
      QVERIFY(shown.seen());
      QCOMPARE(headers(w), headersBefore);
      QCOMPARE(rowIds(w), idsBefore);
      QCOMPARE(w->ListView1->selectedRow(), selected);
      QCOMPARE(w->statement(), statement);
      if (!earlier.isEmpty())
        QCOMPARE(rowCells(w, 1), (QStringList{"20000", "Row 20000", "x"}));  // read again
      QVERIFY(!progressOnShow(w));
      QCOMPARE(w->choices(), 0);
      QVERIFY(w->isVisible());
    });
    QCOMPARE(Globals::gSkipRebuild, Globals::vbFalse);
  }

  // The close box while the dialog is up ends the search in the middle of its step.
  void closingWhileTheProgressShowsEndsTheSearch() {
    AppFixture app;
    Form1* f = openManyRows(app, kLongRows);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      ui::Progress::setDelayMs(0);
      WhenProgressShows shown(w, [w](QProgressDialog*) { w->close(); });
      startSearch(w, "Row");
      QVERIFY(QTest::qWaitFor([w] { return !w->isVisible(); }, 20000));
      QVERIFY(shown.seen());
      QVERIFY(!w->searching());
      QCOMPARE(w->choices(), 0);
    });
    QCOMPARE(Globals::gSkipRebuild, Globals::vbFalse);
  }

  // The close box while the first step still waits for the database server (its wait dialog is
  // up): the search ends there and never goes on in the closed window.
  void closingWhileTheFirstStepWaitsEndsTheSearch() {
    if (!onServer()) QSKIP("a wait on the database server");
    AppFixture app;
    Form1* f = openManyRows(app, kLongRows);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      ui::Progress::setDelayMs(0);
      fixture::ProgressInterval often(0);  // the wait is looked at, and its dialog shown, at once
      WhenProgressShows shown(w, [w](QProgressDialog*) { w->close(); });
      startSearch(w, "Row");
      QVERIFY(QTest::qWaitFor([w] { return !w->isVisible(); }, 20000));
      QVERIFY(shown.seen());
      QVERIFY(!w->searching());
      QCOMPARE(w->ListView1->rowCount(), 0);
      QCOMPARE(w->choices(), 0);
    });
    QCOMPARE(Globals::gSkipRebuild, Globals::vbFalse);
  }
};

QTEST_MAIN(TestSearchProgress)
#include "tst_search_progress.moc"
