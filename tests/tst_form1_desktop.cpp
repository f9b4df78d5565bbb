// The record editor as a desktop user meets it: keys that act as the buttons, a read-only page
// that can be read, controls a screen reader can name.

#include <QAccessible>
#include <QAction>
#include "app_fixture.h"

#include "ui/look.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

Form1* openThree(AppFixture& app) {
  app.addFields({text("Name"), {"Notes", "Multiline Textfield", "8", ""},
                 {"Member", "Checkbox", "8", "Yes,No"}, {"Colour", "Dropdown", "8", "Red,Green"}});
  app.addRecords({{"Ann", "first", "1", "Red"}, {"Bob", "second", "0", "Green"}, {"Cy", "", "1", ""}});
  Form1* f = app.openEditor();
  if (!f) return nullptr;
  f->activateWindow();
  return QTest::qWaitForWindowActive(f) ? f : nullptr;
}

// The strongest contrast between any pixel of the image and the colour of its background.
double textContrast(const QImage& image, const QColor& background) {
  double best = 1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      best = std::max(best, ui::contrastRatio(image.pixelColor(x, y), background));
  return best;
}

}  // namespace

class TestForm1Desktop : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void shortcutsActAsTheirButtons_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("before");  // a button pressed first, -1 for none
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("editing");
    QTest::newRow("Ctrl+End, Last") << QKeySequence("Ctrl+End") << -1 << "Record 3 of 3" << false;
    QTest::newRow("Ctrl+Home, First") << QKeySequence("Ctrl+Home") << int(Form1::cmdLast) << "Record 1 of 3" << false;
    QTest::newRow("Ctrl+PgDown, Next") << QKeySequence("Ctrl+PgDown") << -1 << "Record 2 of 3" << false;
    QTest::newRow("Ctrl+PgUp, Previous") << QKeySequence("Ctrl+PgUp") << int(Form1::cmdNext) << "Record 1 of 3" << false;
    QTest::newRow("Ctrl+E, Edit") << QKeySequence("Ctrl+E") << -1 << "Record 1 of 3" << true;
    QTest::newRow("Ctrl+N, Create") << QKeySequence("Ctrl+N") << -1 << "Record 1 of 3" << true;
    QTest::newRow("Ctrl+S, Save") << QKeySequence("Ctrl+S") << int(Form1::cmdEditRecord) << "Record 3 of 3" << false;
    QTest::newRow("Ctrl+S while browsing does nothing") << QKeySequence("Ctrl+S") << -1 << "Record 1 of 3" << false;
    QTest::newRow("Ctrl+PgDown while editing does nothing") << QKeySequence("Ctrl+PgDown") << int(Form1::cmdEditRecord) << "Record 1 of 3" << true;
  }
  void shortcutsActAsTheirButtons() {
    QFETCH(QKeySequence, keys);
    QFETCH(int, before);
    QFETCH(QString, counter);
    QFETCH(bool, editing);
    AppFixture app;
    Form1* f = openThree(app);
    QVERIFY(f);
    if (before >= 0) f->Check1[before]->press();
    QTest::keySequence(f, keys);
    QCOMPARE(f->lblRecord->text(), counter);
    QCOMPARE(f->mEditMode != 0, editing);
    QCOMPARE(f->Check1[Form1::cmdSaveRecord]->isEnabled(), editing);
  }

  // The Records menu holds the command bar: an item acts as its button, only while the button
  // can be pressed.
  void menuItemsActAsTheirButtons() {
    AppFixture app;
    Form1* f = openThree(app);
    QVERIFY(f);
    auto item = [f](int command) {
      return f->findChild<QAction*>(QStringLiteral("actionCommand%1").arg(command));
    };
    QVERIFY(item(Form1::cmdLast));
    item(Form1::cmdLast)->trigger();
    QCOMPARE(f->lblRecord->text(), QString("Record 3 of 3"));
    QVERIFY(!item(Form1::cmdSaveRecord)->isEnabled());
    item(Form1::cmdEditRecord)->trigger();
    QVERIFY(f->mEditMode);
    QVERIFY(item(Form1::cmdSaveRecord)->isEnabled());
    QVERIFY(!item(Form1::cmdFirst)->isEnabled());
    item(Form1::cmdFirst)->trigger();  // disabled: nothing moves
    QCOMPARE(f->lblRecord->text(), QString("Record 3 of 3"));
    item(Form1::cmdSaveRecord)->trigger();
    QVERIFY(!f->mEditMode);
    QVERIFY(item(Form1::cmdFirst)->isEnabled());
    // Every command button has its item.
    for (int i : f->Check1.indexes()) QVERIFY2(item(i), qPrintable(f->Check1[i]->text()));
  }

  void f5RefreshesAndCtrlFSearches() {
    AppFixture app;
    Form1* f = openThree(app);
    QVERIFY(f);
    const int builds = f->fullBuilds();
    QTest::keyClick(f, Qt::Key_F5);
    QCOMPARE(f->fullBuilds(), builds + 1);
    bool searchOpened = false;
    onNextModal([&](QWidget* w) {
      searchOpened = w->objectName() == "Form4";
      w->close();
    });
    QTest::keySequence(f, QKeySequence("Ctrl+F"));
    QVERIFY(searchOpened);
  }

  // Browsing, the page is read-only, and still readable: at least 4.5:1 between a control's
  // text and its background.
  void readOnlyValuesAreLegible() {
    AppFixture app;
    Form1* f = openThree(app);
    QVERIFY(f);
    const QList<QWidget*> controls = {f->Text1[0], f->Text2[0], f->Check2[0], f->Combo1[0]};
    for (QWidget* control : controls) {
      QVERIFY(!control->isEnabled());
      const QImage image = control->grab().toImage();
      // The background as drawn: the middle of the right-hand part, where no text reaches.
      QColor background = control->palette().color(QPalette::Disabled, QPalette::Base);
      if (control == f->Combo1[0])
        background = control->palette().color(QPalette::Disabled, QPalette::Button);
      const double contrast = textContrast(image, background);
      QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(control->objectName()).arg(contrast)));
    }
  }

  void controlsCarryTheirNames() {
    AppFixture app;
    Form1* f = openThree(app);
    QVERIFY(f);
    const QStringList captions = {"Name", "Notes", "Member", "Colour"};
    for (int k = 0; k < captions.size(); ++k) {
      QCOMPARE(f->mControls[k]->accessibleName(), captions[k]);
      QCOMPARE(f->Label1[k]->buddy(), f->mControls[k]);
    }
    for (int i : f->Check1.indexes())
      QCOMPARE(f->Check1[i]->accessibleName(), f->Check1[i]->text().trimmed());
  }

  // While editing, the screen says how editing ends: on Save Record and on the counter, and to
  // a screen reader as Save Record's description.
  void editingSaysThatEscapeCancels() {
    AppFixture app;
    Form1* f = openThree(app);
    QVERIFY(f);
    f->Check1[Form1::cmdEditRecord]->press();
    ui::PushCheck* save = f->Check1[Form1::cmdSaveRecord];
    QVERIFY(save->isEnabled());
    for (QWidget* w : {static_cast<QWidget*>(save), static_cast<QWidget*>(f->lblRecord)})
      QVERIFY2(w->toolTip().contains("Escape") && w->toolTip().contains("Save Record"),
               qPrintable(w->toolTip()));
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(save);
    QVERIFY(button->text(QAccessible::Description).contains("Escape"));
  }

  void loadingLabelShowsItsLastDot() {
    AppFixture app;
    Form1* f = openThree(app);
    QVERIFY(f);
    const QLabel* label = f->Label2;
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    QVERIFY(label->geometry().right() < f->width());
  }
};

QTEST_MAIN(TestForm1Desktop)
#include "tst_form1_desktop.moc"
