// What all windows share: text conversions, the push-button press protocol, twips, the cursor.

#include "ui/controls.h"
#include "ui/pointer.h"
#include "ui/pushcheck.h"
#include "ui/twips.h"
#include "ui/vbtext.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Each private slot is a test. A slot named x_data supplies rows that QFETCH reads in slot x, and
// x runs once for each row.
class TestUiBasics : public QObject {
  Q_OBJECT
 private slots:
  // Val reads the leading number and ignores the rest: "12abc" gives 12, while "abc" and "" give
  // 0. Blanks, tabs and line feeds are skipped even between digits, so " 1 2" gives 12. A comma
  // ends the number. &H and &O read hex and octal: "&H1F" is 1×16+15 = 31, and "&O17" is 1×8+7 =
  // 15.
  void val_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("integer") << "8" << 8.0;
    QTest::newRow("decimal") << "2.5" << 2.5;
    QTest::newRow("trailing letters") << "12abc" << 12.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks anywhere") << " 1 2" << 12.0;
    QTest::newRow("tab and line feed") << "\t1\n.5" << 1.5;
    QTest::newRow("one point oh") << "1.0" << 1.0;
    QTest::newRow("negative") << "-1" << -1.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // D serves as an exponent letter like E, so 2D2 is 2×10² = 200. A dangling "3e" keeps just 3.
    QTest::newRow("D exponent") << "2D2" << 200.0;
    QTest::newRow("dangling exponent") << "3e" << 3.0;
    QTest::newRow("comma stops") << "1,5" << 1.0;
    QTest::newRow("hex") << "&H1F" << 31.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("yes") << "yes" << 0.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    // The carriage return is not among the skipped characters, so reading stops before the digit
    // and gives 0.
    QTest::newRow("carriage return is not skipped") << "\r1" << 0.0;
  }
  void val() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(ui::Val(text), expected);
  }

  // IsNumeric is stricter than Val: the whole text, apart from blanks around it, must be a number.
  // "12abc" fails here where Val gives 12. A trailing sign and thousands commas pass, but a lone
  // sign or a second point does not.
  void isNumeric_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("year") << "2024" << true;
    QTest::newRow("blanks around") << " 12 " << true;
    QTest::newRow("decimal") << "2.5" << true;
    QTest::newRow("exponent") << "1e3" << true;
    QTest::newRow("signed") << "-5" << true;
    QTest::newRow("trailing sign") << "5-" << true;
    QTest::newRow("thousands") << "1,000" << true;
    QTest::newRow("hex") << "&HFF" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("sign only") << "-" << false;
    QTest::newRow("letters after") << "12abc" << false;
    QTest::newRow("underscore prefix") << "_12" << false;
    QTest::newRow("word") << "Phone" << false;
    QTest::newRow("two points") << "1.2.3" << false;
  }
  void isNumeric() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(ui::IsNumeric(text), expected);
  }

  // Trim strips space characters only, so tabs and line feeds stay, and an all-blank text comes
  // back empty.
  void trimRemovesSpacesOnly() {
    QCOMPARE(ui::Trim("  a b  "), QString("a b"));
    QCOMPARE(ui::Trim("\ta\n"), QString("\ta\n"));
    QCOMPARE(ui::Trim("   "), QString());
  }

  // One press by mouse, keyboard or code runs the action once and leaves the button raised.
  void pressRunsActionOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("space key") << "key";
    QTest::newRow("value set to 1 from code") << "value";
    QTest::newRow("press from code") << "press";
  }
  // All four ways of pressing go through the one Click signal. The lambda records value() while
  // the action runs.
  void pressRunsActionOnce() {
    QFETCH(QString, how);
    QWidget window;
    auto* button = new ui::PushCheck("Go", &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int actions = 0, valueDuringAction = -1;
    connect(button, &ui::PushCheck::Click, [&] {
      ++actions;
      valueDuringAction = button->value();
    });
    if (how == "mouse") QTest::mouseClick(button, Qt::LeftButton);
    else if (how == "key") {
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Space);
    } else if (how == "value") button->setValue(1);
    else button->press();
    QCOMPARE(actions, 1);
    QCOMPARE(valueDuringAction, 0);  // raised before the work is done
    QCOMPARE(button->value(), 0);
    QVERIFY(!button->isChecked());
  }

  // Unlike setValue(1), setting 0 from code is no press, and a handleClick after it still runs no
  // action.
  void valueZeroFromCodeDoesNothing() {
    ui::PushCheck button("Go");
    int actions = 0;
    connect(&button, &ui::PushCheck::Click, [&] { ++actions; });
    button.setValue(0);
    button.handleClick();
    QCOMPARE(actions, 0);
  }

  // Twips are kept as given, fractions included, so 1000.5 comes back unrounded. The pixel x is
  // toPixels of the twips. Setting the width alone leaves left, top and height as they were.
  void twipsKeepWhatWasGiven() {
    QWidget w;
    ui::place(&w, 6500, 315, 1000.5, 225);
    QCOMPARE(ui::left(&w), 6500.0);
    QCOMPARE(ui::width(&w), 1000.5);
    QCOMPARE(w.x(), ui::toPixels(6500));
    ui::setWidth(&w, 3200);
    QCOMPARE(ui::twipsGeometry(&w), QRectF(6500, 315, 3200, 225));
  }

  // A .CUR file loads as a 32×32 pixmap with its hot spot near the top. A missing file or plain
  // text gives an empty optional.
  void cursorFile() {
    const auto hand = ui::loadCursorFile(PELMORA_SOURCE_DIR "/resources/HAND-M.CUR");
    QVERIFY(hand.has_value());
    QCOMPARE(hand->pixmap().size(), QSize(32, 32));
    QVERIFY(hand->hotSpot().y() < 8);  // the fingertip
    QTemporaryDir dir;
    QVERIFY(!ui::loadCursorFile(dir.filePath("missing.cur")).has_value());
    QFile junk(dir.filePath("junk.cur"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a cursor at all, just text that is long enough");
    junk.close();
    QVERIFY(!ui::loadCursorFile(junk.fileName()).has_value());
  }

  // showText selects an exactly matching entry. Text not in the list is added as one extra entry,
  // so " Red" is added too. Showing a listed entry, or setting index -1, removes the extra and the
  // count goes back to 2.
  void comboShowsUnknownValueAsExtraEntry() {
    ui::ListCombo combo;
    combo.addItems({"Red", "Green"});
    combo.showText("Green");
    QCOMPARE(combo.currentIndex(), 1);
    combo.showText("Purple");
    QCOMPARE(combo.currentText(), QString("Purple"));
    QCOMPARE(combo.count(), 3);
    combo.showText("Red");  // the extra entry goes again
    QCOMPARE(combo.count(), 2);
    combo.showText(" Red");  // exact match only
    QCOMPARE(combo.currentText(), QString(" Red"));
    combo.setListIndex(-1);
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.currentIndex(), -1);
  }

  // A value of 2 is held as the greyed state. A click from there goes to 0, and the next click
  // goes to 1.
  void checkBoxValues() {
    ui::ValueCheckBox box;
    box.setValue(2);
    QCOMPARE(box.value(), 2);
    box.click();  // a greyed box clears
    QCOMPARE(box.value(), 0);
    box.click();
    QCOMPARE(box.value(), 1);
  }
};

// QTEST_MAIN creates the application and runs the slots. The .moc include supplies the Q_OBJECT
// code for this class, which is declared in the .cpp.
QTEST_MAIN(TestUiBasics)
#include "tst_ui_basics.moc"
