// Hover feedback on the record editor: the hand over buttons, the ordinary pointer elsewhere.

#include "app_fixture.h"

#include "ui/pointer.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Sends a mouse move straight to w at the local point given, (3, 3) by default. The handler runs
// before sendEvent returns, and no enter or leave events are produced.
void moveOver(QWidget* w, QPoint at = QPoint(3, 3)) {
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

// Delivers a left-button press at (3, 3) in the same way, for fields that act on a press rather
// than a move.
void pressOn(QWidget* w) {
  const QPoint at(3, 3);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

}  // namespace

class TestForm1Hover : public QObject {
  Q_OBJECT

  std::unique_ptr<AppFixture> app_;
  Form1* f_ = nullptr;

  // The form's pointer value, which the hover handlers switch between 0 and 99.
  int pointer() const { return f_->pointer()->mousePointer(); }

 private slots:
  // Each test gets a fresh fixture with the hand cursor installed and six fields, two of them
  // multiline, so that Text2[1] and Label1[4] exist. cleanup drops the fixture together with its
  // form.
  void init() {
    app_ = std::make_unique<AppFixture>();
    app_->installHandCursor();
    app_->addFields({text("Name"), {"Ok", "Checkbox", "8", ""}, {"C", "Dropdown", "8", "a"},
                     {"Notes", "Multiline Textfield", "8", ""}, text("Second"),
                     {"More", "Multiline Textfield", "8", ""}});
    app_->addRecords({{"x"}});
    f_ = app_->openEditor();
    QVERIFY(f_);
    QVERIFY(f_->pointer()->hasMouseIcon());
  }
  void cleanup() { app_.reset(); }

  void handOverButtonsDefaultOverAreas() {
    // Moving over a button sets 99 and, with the hand cursor installed, a bitmap cursor.
    // Checkboxes, dropdowns and the counter leave the value as it is, while text boxes, labels and
    // the background reset it to 0. Each reset check moves over a button first, so a 0 left over
    // from before cannot pass.
    moveOver(f_->Check1[Form1::cmdNext]);
    QCOMPARE(pointer(), 99);
    QCOMPARE(f_->cursor().shape(), Qt::BitmapCursor);
    moveOver(f_->Check2[0]);  // no handler: the hand stays
    QCOMPARE(pointer(), 99);
    moveOver(f_->Combo1[0]);
    QCOMPARE(pointer(), 99);
    moveOver(f_->lblRecord);
    QCOMPARE(pointer(), 99);
    moveOver(f_->Text1[0]);
    QCOMPARE(pointer(), 0);
    moveOver(f_->Check1[Form1::cmdFirst]);
    moveOver(f_->clientArea, QPoint(2, f_->clientArea->height() - 2));  // the window background
    QCOMPARE(pointer(), 0);
    moveOver(f_->Check1[Form1::cmdFirst]);
    moveOver(f_->Label1[0]);
    QCOMPARE(pointer(), 0);
    // Elements loaded at run time have the handlers of their array.
    moveOver(f_->Check1[Form1::cmdFirst]);
    moveOver(f_->Label1[4]);
    QCOMPARE(pointer(), 0);
    f_->Check1[Form1::cmdEditRecord]->press();
    moveOver(f_->Check1[Form1::cmdSaveRecord]);
    moveOver(f_->Text1[1]);
    QCOMPARE(pointer(), 0);
    moveOver(f_->Check1[Form1::cmdSaveRecord]);
    // A multiline viewport leaves 99 on a move, and only a press on it resets the value to 0.
    moveOver(f_->Text2[1]->viewport());
    QCOMPARE(pointer(), 99);
    pressOn(f_->Text2[1]->viewport());
    QCOMPARE(pointer(), 0);
    moveOver(f_->Check1[Form1::cmdFirst]);
    moveOver(f_->Frame1, QPoint(f_->Frame1->width() - 5, f_->Frame1->height() - 5));
    QCOMPARE(pointer(), 0);
  }

  void multilineFieldActsOnPressOnly() {
    f_->Check1[Form1::cmdEditRecord]->press();  // a disabled field passes the mouse to its frame
    moveOver(f_->Check1[Form1::cmdSaveRecord]);
    moveOver(f_->Text2[0]->viewport());
    QCOMPARE(pointer(), 99);
    pressOn(f_->Text2[0]->viewport());
    QCOMPARE(pointer(), 0);
  }

  void handCoversTextBoxesToo() {
    moveOver(f_->Check1[Form1::cmdNext]);
    // The text box shows the bitmap cursor too while the hand is on, and gets its I-beam back once
    // the pointer is reset.
    QCOMPARE(f_->Text1[0]->cursor().shape(), Qt::BitmapCursor);
    moveOver(f_->Frame1, QPoint(f_->Frame1->width() - 5, f_->Frame1->height() - 5));
    QCOMPARE(f_->Text1[0]->cursor().shape(), Qt::IBeamCursor);
  }

  void busyPointerIsLeftAlone() {
    // A pointer value other than 0 or 99 survives moves over both buttons and text boxes. It is
    // set back to 0 at the end.
    f_->pointer()->setMousePointer(11);
    moveOver(f_->Check1[Form1::cmdNext]);
    QCOMPARE(pointer(), 11);
    moveOver(f_->Text1[0]);
    QCOMPARE(pointer(), 11);
    f_->pointer()->setMousePointer(0);
  }

  void noCursorFileMeansOrdinaryPointer() {
    // A second fixture with no hand cursor installed: the value still becomes 99, but the cursor
    // stays the arrow.
    AppFixture plain;
    Form1* f = plain.openEditor();
    QVERIFY(f);
    moveOver(f->Check1[Form1::cmdNext]);
    QCOMPARE(f->pointer()->mousePointer(), 99);
    QCOMPARE(f->cursor().shape(), Qt::ArrowCursor);
  }
};

QTEST_MAIN(TestForm1Hover)
#include "tst_form1_hover.moc"
