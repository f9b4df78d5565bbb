// Every window for a keyboard and a screen reader: what Qt's accessibility interface tells of the
// buttons, the boxes and the lists, and the keys people press everywhere (Return on a button,
// Escape, Home and End in a list).

#include "desktop_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QKeyEvent>

using namespace desktop_test;

namespace {

QAccessibleInterface* accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

QString accessibleName(QWidget* w) {
  QAccessibleInterface* i = accessible(w);
  return i ? i->text(QAccessible::Name) : QString();
}

// The labels a screen reader is told name the widget.
QStringList labelledBy(QWidget* w) {
  QStringList labels;
  if (QAccessibleInterface* i = accessible(w))
    for (const auto& [label, relation] : i->relations(QAccessible::Label))
      labels << label->text(QAccessible::Name);
  return labels;
}

}  // namespace

class TestDesktopKeys : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // --- screen readers ----------------------------------------------------------------------

  // A command button is a push button to a screen reader, never an unchecked check box: its
  // role, no check state, its caption as its name, and a press action that presses it once.
  void commandButtonsArePushButtons_data() {
    QTest::addColumn<int>("window");
    for (const auto& [name, which] : kWindows)
      if (which != Window::EditorEditing) QTest::newRow(name) << int(which);
  }
  void commandButtonsArePushButtons() {
    QFETCH(int, window);
    int buttons = 0;
    withWindow(Window(window), [&](QWidget* w) {
      for (ui::PushCheck* b : w->findChildren<ui::PushCheck*>()) {
        QAccessibleInterface* i = accessible(b);
        QVERIFY(i);
        QCOMPARE(i->role(), QAccessible::Button);
        QVERIFY2(!i->state().checkable && !i->state().checked, qPrintable(b->text()));
        QCOMPARE(i->text(QAccessible::Name), b->text().trimmed());
        QVERIFY(i->actionInterface());
        QVERIFY(i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        ++buttons;
      }
    });
    QVERIFY(buttons >= 3);
  }

  void pressActionPressesOnce() {
    withWindow(Window::EditorBrowsing, [](QWidget* w) {
      auto* f = static_cast<Form1*>(w);
      int presses = 0;
      connect(f->Check1[Form1::cmdLast], &ui::PushCheck::Click, f, [&] { ++presses; });
      accessible(f->Check1[Form1::cmdLast])->actionInterface()->doAction(
          QAccessibleActionInterface::pressAction());
      QCOMPARE(presses, 1);
      QCOMPARE(f->lblRecord->text(), QString("Record 2 of 2"));
      QCOMPARE(f->Check1[Form1::cmdLast]->value(), 0);
    });
  }

  // Each box of the field editor is named by the label beside it, the values list too (not by
  // its frame's title).
  void fieldEditorBoxesAreNamedByTheirLabels() {
    FieldListFixture app;
    app.addFields({text("Name")});
    Form6* list = app.open();
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    QVERIFY(designer_test::withFieldEditor(list->Check2, [](Form2* d) {
      d->selectType(Form2::typeDropdown);  // the values list enabled, and empty
      const QList<std::pair<QWidget*, QString>> boxes = {
          {d->Text1, "Field Caption:"}, {d->cboFieldType, "Field Type:"},
          {d->Text2, "Field Size:"}, {d->cboFieldValues, "Field Values:"}};
      for (const auto& [box, label] : boxes) {
        QVERIFY2(labelledBy(box).contains(label), qPrintable(labelledBy(box).join(',')));
        // A text box, and a list showing no entry, take the label's words as their name (a list
        // showing an entry is named by it, and labelled by the label).
        if (box != d->cboFieldType) QCOMPARE(accessibleName(box), label);
      }
    }));
  }

  void listsAndSearchTextAreNamed() {
    FieldListFixture designer;
    designer.addFields({text("Name")});
    Form6* list = designer.open();
    QCOMPARE(accessibleName(list->ListView1), QString("Fields"));

    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [](Form4* w) {
      QCOMPARE(accessibleName(w->Text1), QString("Search text"));
      QCOMPARE(accessibleName(w->ListView1), QString("Search results"));
    });
  }

  // --- keys ------------------------------------------------------------------------------------

  // Return (and the keypad's Enter) on a focused button presses it, once, as Space does; a held
  // key does not press it again.
  void returnPressesTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
  }
  void returnPressesTheFocusedButton() {
    QFETCH(int, key);
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    withWindow(Window::EditorBrowsing, [&](QWidget* w) {
      auto* f = static_cast<Form1*>(w);
      ui::PushCheck* last = f->Check1[Form1::cmdLast];
      last->setFocus();
      QTest::keyClick(last, Qt::Key(key), modifiers);
      QCOMPARE(f->lblRecord->text(), QString("Record 2 of 2"));
      QCOMPARE(last->value(), 0);

      ui::PushCheck* previous = f->Check1[Form1::cmdPrevious];
      previous->setFocus();
      QKeyEvent held(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), true);
      QApplication::sendEvent(previous, &held);
      QCOMPARE(f->lblRecord->text(), QString("Record 2 of 2"));

      // In the search window, where Return in the text box searches too: one search a press.
      withSearchWindow(f, [&](Form4* search) {
        search->Text1->setText("A");
        search->Check3->setFocus();
        QTest::keyClick(search->Check3, Qt::Key(key), modifiers);
        QVERIFY(QTest::qWaitFor([search] { return !search->searching(); }));
        QCOMPARE(search->searches(), 1);
        search->Check2->setFocus();
        QTest::keyClick(search->Check2, Qt::Key(key), modifiers);
        QVERIFY(!search->isVisible());
        QCOMPARE(search->result(), int(QDialog::Rejected));
      });
    });
  }

  void returnOnCloseClosesTheFieldList() {
    withWindow(Window::FieldList, [](QWidget* w) {
      auto* list = static_cast<Form6*>(w);
      list->Check1->setFocus();
      QTest::keyClick(list->Check1, Qt::Key_Return);
      QVERIFY(!list->isVisible());
    });
  }

  // Escape closes the search window as it closes the other windows, choosing nothing.
  void escapeClosesTheSearchWindow() {
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    const int builds = f->fullBuilds();
    bool closed = false;
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      QTest::keyClick(w->ListView1, Qt::Key_Escape);
      closed = !w->isVisible();
      QCOMPARE(w->result(), int(QDialog::Rejected));
      QCOMPARE(w->choices(), 0);
    });
    QVERIFY(closed);
    // Nothing was chosen: the editor builds again, as after Cancel.
    QCOMPARE(f->fullBuilds(), builds + 1);
  }

  // Home and End go to the first and the last row, as in the lists people know, keeping the
  // column on show.
  void homeAndEndGoToTheFirstAndLastRow_data() {
    QTest::addColumn<bool>("search");
    QTest::newRow("field list") << false;
    QTest::newRow("search results") << true;
  }
  void homeAndEndGoToTheFirstAndLastRow() {
    QFETCH(bool, search);
    auto check = [](ui::ListView* list) {
      QVERIFY(list->rowCount() >= 3);
      list->setFocus();
      list->selectRow(1);
      const int column = list->currentIndex().column();
      QTest::keyClick(list, Qt::Key_End);
      QCOMPARE(list->selectedRow(), list->rowCount() - 1);
      QCOMPARE(list->currentIndex().column(), column);
      QTest::keyClick(list, Qt::Key_Home);
      QCOMPARE(list->selectedRow(), 0);
      QCOMPARE(list->currentIndex().column(), column);
    };
    if (!search) {
      withWindow(Window::FieldList, [&](QWidget* w) { check(static_cast<Form6*>(w)->ListView1); });
      return;
    }
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "S");
      check(w->ListView1);
    });
  }
};

QTEST_MAIN(TestDesktopKeys)
#include "tst_desktop_keys.moc"
