// The search window as it opens: its frame, controls in twips, tab order, the hidden ID column,
// and no hand cursor or hover feedback.

#include "search_fixture.h"

#include "ui/pointer.h"
#include "ui/twips.h"

class TestSearchLayout : public QObject {
  Q_OBJECT
 private slots:
  void window() {
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      QCOMPARE(w->windowTitle(), QString("Search"));
      // The outer size is 7815 by 4635 twips turned into pixels; equal minimum and maximum sizes
      // mean the window cannot be resized.
      QCOMPARE(w->size(), QSize(ui::toPixels(7815), ui::toPixels(4635)));
      QCOMPARE(w->minimumSize(), w->maximumSize());
      const Qt::WindowFlags flags = w->windowFlags();
      QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
      QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
      QVERIFY(flags & Qt::WindowCloseButtonHint);
      QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
      QCOMPARE(w->font().family(), QString("Arial"));
      QCOMPARE(w->font().pointSizeF(), 9.75);
      QCOMPARE(w->font().weight(), QFont::Bold);
      QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
      QCOMPARE(w->Text1->palette().color(QPalette::Base), QColor(Qt::white));
      // Freshly loaded: nothing typed, nothing listed, the text box ready for typing.
      QCOMPARE(w->Text1->text(), QString());
      QCOMPARE(w->ListView1->columnCount(), 0);
      QCOMPARE(w->ListView1->rowCount(), 0);
      // Focus is waited for, up to two seconds, because it reaches the text box only once the
      // shown window has been activated.
      QVERIFY(QTest::qWaitFor([w] { return w->Text1->hasFocus(); }, 2000));
    });
  }

  // It opens in the middle of the screen, its frame (title bar included) centred.
  void openedCentred() {
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      const QRect screen = w->screen()->geometry();
      QVERIFY(QTest::qWaitFor([&] {
        // Up to one pixel of difference is allowed on each axis, since halving an odd leftover
        // size cannot centre exactly.
        return qAbs(w->frameGeometry().center().y() - screen.center().y()) <= 1 &&
               qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 1;
      }));
      // A frame taller than the client area shows that the title bar is counted, so centring the
      // frame is not the same as centring the client area.
      QVERIFY(w->frameGeometry().height() > w->height());  // the frame is there to be centred
    });
  }

  // Each rectangle is left, top, width and height in twips. The list and the Cancel button share a
  // right edge: 120 + 7575 = 3960 + 3735 = 7695.
  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRectF>("twips");
    QTest::newRow("Text1") << "Text1" << "" << QRectF(120, 120, 5835, 400);
    QTest::newRow("Check3") << "Check3" << "Search" << QRectF(6000, 120, 1665, 400);
    QTest::newRow("ListView1") << "ListView1" << "" << QRectF(120, 600, 7575, 3390);
    QTest::newRow("Check1") << "Check1" << "OK" << QRectF(120, 4080, 3735, 400);
    QTest::newRow("Check2") << "Check2" << "Cancel" << QRectF(3960, 4080, 3735, 400);
  }
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRectF, twips);
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      QWidget* control = w->findChild<QWidget*>(name);
      QVERIFY(control);
      QCOMPARE(ui::twipsGeometry(control), twips);
      // Only buttons have their caption checked. None may be a default button, so Enter in the
      // text box reaches no button.
      if (auto* button = qobject_cast<ui::PushCheck*>(control)) {
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isDefault() && !button->autoDefault());
      }
    });
  }

  void tabOrder() {
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      QVERIFY(QTest::qWaitFor([w] { return w->Text1->hasFocus(); }, 2000));
      // The order starts after the text box and ends on it again, so Tab goes round the whole
      // cycle.
      const QList<QWidget*> order{w->Check3, w->ListView1, w->Check1, w->Check2, w->Text1};
      for (QWidget* next : order) {
        // Tab goes to whichever widget has focus, so each step relies on the step before it
        // landing on the right widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
      }
    });
  }

  void idColumnTakesNoRoom() {
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      // The ID column is one twip wide but never less than one pixel, even where one twip rounds
      // to zero pixels.
      QCOMPARE(w->ListView1->columnWidth(0), qMax(1, ui::toPixels(1)));
      QVERIFY(w->ListView1->columnWidth(1) > 10);
    });
  }

  // The editor shows the hand over its buttons; the search window never does.
  void noHandCursor() {
    AppFixture app;
    // The editor gets the hand as its mouse icon and shows it before the search opens, so a hand
    // carried into the search window would be caught below.
    app.installHandCursor();
    Form1* f = openPeople(app);
    QVERIFY(f);
    QVERIFY(f->pointer()->hasMouseIcon());
    f->pointer()->hover(ui::vbCustom);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      QList<QWidget*> all = w->findChildren<QWidget*>();
      all << w;
      for (QWidget* button : {w->Check1, w->Check2, w->Check3}) {
        QTest::mouseMove(button);
        // After each hover, the window and all its children are checked; a bitmap shape would be
        // the hand.
        for (QWidget* c : all)
          QVERIFY2(c->cursor().shape() != Qt::BitmapCursor, qPrintable(c->objectName()));
      }
    });
  }
};

QTEST_MAIN(TestSearchLayout)
#include "tst_search_layout.moc"
