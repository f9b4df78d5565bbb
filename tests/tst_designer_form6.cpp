// The field list window: layout, the list, how it opens the field editor for an update, and what
// closing does to the record editor. Deleting a field: tst_designer_delete.

#include "field_list_fixture.h"
#include "odd_files.h"

#include "ui/pointer.h"
#include "ui/progress.h"

#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>

using namespace designer_test;

// Registers Field with Qt's meta-type system, so QTest::addColumn<Field> and QFETCH can carry a
// whole stored definition as one data column in updateFillsTheFieldEditor.
Q_DECLARE_METATYPE(Field)

class TestDesignerForm6 : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this once before the first slot, so the store check in the macro guards every
  // test below; each slot then builds its own fixture.
  void initTestCase() { PELMORA_NEED_STORE(); }

  // One row per control: object name, caption, and the expected rectangle in twips as left, top,
  // width, height. The three action buttons share top 120 and width 2160, so each starts 120 twips
  // after the last ends (120 + 2160 + 120 = 2400, 2400 + 2160 + 120 = 4680).
  void layout_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRectF>("twips");
    auto add = [](const char* name, const char* caption, double l, double t, double w, double h) {
      QTest::newRow(name) << QString(name) << QString(caption) << QRectF(l, t, w, h);
    };
    add("Check2", "Create New Field", 120, 120, 2160, 400);
    add("Check3", "Delete Selected Field", 2400, 120, 2160, 400);
    add("Check5", "Update Selected Field", 4680, 120, 2160, 400);
    add("ListView1", "", 120, 630, 6700, 3660);
    add("Check1", "Close", 120, 4400, 6720, 400);
  }
  void layout() {
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QRectF, twips);
    Form6 form(nullptr);
    // Controls are found by object name, so renaming one in the form breaks its row here before
    // any geometry is compared.
    auto* w = form.findChild<QWidget*>(control);
    QVERIFY(w);
    QCOMPARE(ui::twipsGeometry(w), twips);
    // Caption and white button colour are checked only when the control casts to ui::PushCheck, so
    // the list view row's empty caption is not compared unless that cast succeeds.
    if (auto* b = qobject_cast<ui::PushCheck*>(w)) {
      QCOMPARE(b->text(), caption);
      QCOMPARE(b->palette().color(QPalette::Button), QColor(Qt::white));
    }
  }

  void windowAndList() {
    Form6 form(nullptr);
    QCOMPARE(form.windowTitle(), QString("Setup Fields"));
    QCOMPARE(form.size(), QSize(ui::toPixels(6945), ui::toPixels(4905)));
    // Equal minimum and maximum sizes leave the window no room to be resized.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    // Masking with Qt::WindowType_Mask strips the hint bits, so this compares only the window
    // type, which must be a plain top-level window.
    QCOMPARE(form.windowFlags() & Qt::WindowType_Mask, Qt::Window);  // in the taskbar
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(form.font().family(), QString("Arial"));
    QCOMPARE(form.font().pointSizeF(), 9.0);
    QVERIFY(form.font().bold());
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    // Expected focus order: the three action buttons left to right, then the list, then Close
    // last.
    QCOMPARE(tabChain(form.Check2),
             (QList<QWidget*>{form.Check2, form.Check3, form.Check5, form.ListView1, form.Check1}));

    ui::ListView* list = form.ListView1;
    QCOMPARE(list->toolTip(), QString("Double click to edit"));
    const QStringList headers = {"Field Caption", "Field Type", "Field Size", "Field Values"};
    // Column widths are in twips and go through ui::toPixels before comparison; together they span
    // 6500 twips inside a 6700-twip list.
    const double widths[] = {1500, 1500, 1500, 2000};
    QCOMPARE(list->columnCount(), 4);
    for (int c = 0; c < 4; ++c) {
      QCOMPARE(list->list()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
      QCOMPARE(list->columnWidth(c), ui::toPixels(widths[c]));
    }
  }

  void loadListsTheCatalogueInOrder() {
    // installHandCursor is called before the form opens, so the mouse icon checked below must be
    // picked up while the form is being created.
    FieldListFixture app;
    app.installHandCursor();
    app.addFields(kThreeFields);
    Form6* list = app.open();
    // Rows must come back in the order the fields were added, one row per field.
    QCOMPARE(listRows(list), (QList<QStringList>{row(kThreeFields[0]), row(kThreeFields[1]),
                                                 row(kThreeFields[2])}));
    QCOMPARE(list->ListView1->selectedRow(), 0);
    // The form's connection is expected to stay open while the list is shown; closing gives it up.
    QCOMPARE(list->mConnection.State(), adodb::adStateOpen);
    QVERIFY(list->pointer()->hasMouseIcon());
  }

  // A pelmora.conf written while Pelmora runs (the server steps followed with Pelmora open) does
  // not send field changes elsewhere: the field list works on the editor's database.
  void settingsWrittenWhileRunningChangeNothing() {
    FieldListFixture app;
    app.addFields(kThreeFields);
    Form1* editor = app.openEditor();
    QVERIFY(editor);
    // The editor's data source is captured before the config file is rewritten, so it is the
    // baseline the field list must match.
    const QString source = editor->mConnection.DataSource();
    QFile conf(QDir(app.path()).filePath(Access1::kConfigFileName));
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A different database URL: if the field list read the config on opening, its DataSource would
    // no longer equal the editor's.
    conf.write("database = postgresql://nobody@127.0.0.1:1/elsewhere\n");
    conf.close();
    Form6* list = app.open();
    QCOMPARE(list->mConnection.State(), adodb::adStateOpen);
    QCOMPARE(list->mConnection.DataSource(), source);
    QCOMPARE(listRows(list).size(), 3);
  }

  void emptyCatalogueOffersNothing_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("update") << "update";
    QTest::newRow("delete") << "delete";
    QTest::newRow("double click") << "double click";
  }
  void emptyCatalogueOffersNothing() {
    QFETCH(QString, action);
    FieldListFixture app;
    Form6* list = app.open();
    // No fields are stored, so each action below has no row to act on.
    QCOMPARE(list->ListView1->rowCount(), 0);
    auto opened = closeAnyModal();
    if (action == "update") list->Check5->press();
    else if (action == "delete") list->Check3->press();
    else QTest::mouseDClick(list->ListView1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // The press is handled: what it may have queued runs now, and a window it opens is counted.
    QCoreApplication::processEvents();
    // No window of any kind, message boxes included, may open for any of the three actions, and
    // the fields-changed flag stays false.
    QCOMPARE(*opened, 0);
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
  }

  void noSelectionSaysSoAndDoesNothing_data() {
    QTest::addColumn<bool>("deleting");
    QTest::newRow("update") << false;
    QTest::newRow("delete") << true;
  }
  void noSelectionSaysSoAndDoesNothing() {
    QFETCH(bool, deleting);
    FieldListFixture app;
    app.addFields(kThreeFields);
    Form6* list = app.open();
    // Rows exist but none is selected, so the check is about selection rather than an empty list.
    list->ListView1->selectRow(-1);
    // The answer is armed before the press because the message box appears during the press
    // itself; seen is read straight afterwards with no event processing.
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    (deleting ? list->Check3 : list->Check5)->press();
    QVERIFY(seen->seen);
    QCOMPARE(seen->text, QString("Select a field in the list first."));
    QCOMPARE(seen->title, QString("Pelmora"));
    QCOMPARE(listRows(list).size(), 3);
    // ID plus the three fields makes four columns: nothing was deleted.
    QCOMPARE(columns(app).size(), 4);
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
  }

  void failedListReadIsReported() {
    FieldListFixture app;
    // Dropping the definitions table makes reading the list fail while the form opens.
    ADO_VERIFY(app.connect().Execute("DROP TABLE FieldControl"));
    // Armed before open, since the failure is reported while the list is being read.
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    Form6* list = app.open();
    QVERIFY(seen->seen);
    QCOMPARE(seen->icon, QMessageBox::Critical);
    QCOMPARE(list->ListView1->rowCount(), 0);
    // The error is reported but the window still appears, empty.
    QVERIFY(list->isVisible());
  }

  void fieldEditorThatCannotConnectIsReported() {
    PELMORA_FILE_ONLY("the file is moved away");
    FieldListFixture app;
    Form6* list = app.open();
    // The list is already open, so the moved file only affects the connection made after Create
    // New is pressed.
    QVERIFY(QFile::rename(app.databasePath(), app.databasePath() + ".moved"));
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    list->Check2->press();
    QVERIFY(seen->seen);
    QCOMPARE(seen->icon, QMessageBox::Critical);
    // The report must name the database file; the full text is printed if it does not.
    QVERIFY2(seen->text.contains("Viruvezadi.mdb"), qPrintable(seen->text));
    QVERIFY(list->isVisible());
  }

  // What the update hands to the field editor, read back from its controls.
  void updateFillsTheFieldEditor_data() {
    // typeIndex is the expected type combo index, -1 when the stored type matches none of the
    // choices.
    QTest::addColumn<Field>("stored");
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("sizeEnabled");
    QTest::addColumn<bool>("valuesEnabled");
    // A bracketed item keeps its brackets in the values list, and only drop-down and check box
    // enable the values box.
    QTest::newRow("drop-down, one bracketed")
        << Field{"Colour", "Dropdown", "8", "Red,[Green],Blue"} << 1
        << QStringList{"Red", "[Green]", "Blue"} << false << true;
    QTest::newRow("check box") << Field{"Ok", "Checkbox", "8", "[Yes],No"} << 0
                               << QStringList{"[Yes]", "No"} << false << true;
    // A size that is not a number is shown exactly as stored.
    QTest::newRow("text, odd size") << Field{"Name", "Textfield", "abc", ""} << 2 << QStringList{}
                                    << true << false;
    QTest::newRow("multi-line") << Field{"Notes", "Multiline Textfield", "5", ""} << 3
                                << QStringList{} << true << false;
    // The type is matched without regard to case: "textfield" still selects index 2.
    QTest::newRow("type in another case") << Field{"Lower", "textfield", "3", ""} << 2
                                          << QStringList{} << true << false;
    // An unknown type selects nothing and disables both size and values, yet its values are still
    // loaded into the list.
    QTest::newRow("unknown type") << Field{"Odd", "Slider", "3", "a,b"} << -1
                                  << QStringList{"a", "b"} << false << false;
    QTest::newRow("caption longer than typing allows")
        << Field{"A caption of twenty", "Textfield", "8", ""} << 2 << QStringList{} << true
        << false;
  }
  void updateFillsTheFieldEditor() {
    QFETCH(Field, stored);
    QFETCH(int, typeIndex);
    QFETCH(QStringList, items);
    QFETCH(bool, sizeEnabled);
    QFETCH(bool, valuesEnabled);
    FieldListFixture app;
    app.addFields({text("First"), stored});
    Form6* list = app.open();
    list->ListView1->selectRow(1);
    QString title, caption, size;
    // -2 is a sentinel that no combo returns, so a value never read cannot pass as the expected
    // -1.
    int type = -2, current = -2;
    QStringList shown;
    bool captionEnabled = true, sizeOn = false, valuesOn = false, typeFocused = false;
    // Everything is read inside the callback, while the field editor is still open.
    QVERIFY(withFieldEditor(list->Check5, [&](Form2* d) {
      typeFocused = d->focusWidget() == d->cboFieldType;  // the caption box is locked
      title = d->windowTitle();
      caption = d->Text1->text();
      captionEnabled = d->Text1->isEnabled();
      type = d->cboFieldType->currentIndex();
      size = d->Text2->text();
      sizeOn = d->Text2->isEnabled();
      shown = designer_test::items(d->cboFieldValues);
      current = d->cboFieldValues->currentIndex();
      valuesOn = d->cboFieldValues->isEnabled();
    }));
    QCOMPARE(title, QString("Update Field"));
    QCOMPARE(caption, stored.caption);
    QVERIFY(!captionEnabled);
    QVERIFY(typeFocused);
    QCOMPARE(type, typeIndex);
    QCOMPARE(size, stored.size);
    QCOMPARE(sizeOn, sizeEnabled);
    QCOMPARE(shown, items);
    // No values item is preselected, not even the bracketed one.
    QCOMPARE(current, -1);
    QCOMPARE(valuesOn, valuesEnabled);
    QCOMPARE(listRows(list)[1], row(stored));  // opening changes nothing
  }

  void doubleClickOpensTheUpdate() {
    FieldListFixture app;
    app.addFields({text("First"), text("Second")});
    Form6* list = app.open();
    // Rectangle of row 1, column 0, in viewport coordinates, so both clicks land on the second
    // field.
    const QRect second = list->ListView1->visualRect(list->ListView1->list()->index(1, 0));
    QString caption, title;
    bool opened = false;
    // The handler closes whatever window opens, so an unexpected modal window cannot leave the
    // test hanging.
    onNextModal([&](QWidget* w) {
      if (auto* d = qobject_cast<Form2*>(w)) {
        opened = true;
        caption = d->Text1->text();
        title = d->windowTitle();
      }
      w->close();
    });
    // A single click comes first, as with a real mouse, and selects row 1 before the double click.
    QTest::mouseClick(list->ListView1->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->ListView1->viewport(), Qt::LeftButton, {}, second.center());
    // QTRY_VERIFY keeps processing events until opened turns true or the wait times out.
    QTRY_VERIFY(opened);
    QCOMPARE(caption, QString("Second"));
    QCOMPARE(title, QString("Update Field"));
  }

  // Closing empties the record editor's controls only after a change; every way of closing
  // lets the connection go.
  void closing_data() {
    // Three ways of closing, each with and without a change: six rows.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("changed");
    for (bool changed : {false, true}) {
      const char* c = changed ? "after a change" : "unchanged";
      QTest::addRow("Close button, %s", c) << "button" << changed;
      QTest::addRow("close box, %s", c) << "close box" << changed;
      QTest::addRow("Escape, %s", c) << "escape" << changed;
    }
  }
  void closing() {
    QFETCH(QString, how);
    QFETCH(bool, changed);
    FieldListFixture app;
    app.addFields({text("Name")});
    Form6* list = app.open();
    Form1* editor = app.plainEditor();
    // Typed text acts as a marker: it survives only when nothing was changed.
    editor->Text1[0]->setText("typed");
    // Deleting the only field is the change that sets the flag.
    if (changed) pressDelete(list);
    if (how == "button") list->Check1->press();
    else if (how == "close box") list->close();
    else QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QCOMPARE(editor->Text1[0]->text(), changed ? QString() : QString("typed"));
    QCOMPARE(Globals::gFieldsChanged, changed ? Globals::vbTrue : Globals::vbFalse);
    // Every way of closing must leave the form's connection closed.
    QCOMPARE(list->mConnection.State(), adodb::adStateClosed);
  }

  void buttonsFollowThePressProtocol() {
    FieldListFixture app;
    Form6* list = app.open();
    // Setting the value to 0 is not a press and must leave the window open.
    list->Check1->setValue(0);
    QVERIFY(list->isVisible());
    // Setting the value to 1 acts as a press: the button resets itself to 0 and the window closes.
    list->Check1->setValue(1);
    QCOMPARE(list->Check1->value(), 0);
    QVERIFY(!list->isVisible());
  }

  void hover() {
    FieldListFixture app;
    app.installHandCursor();
    app.addFields({text("Name")});
    Form6* list = app.open();
    for (ui::PushCheck* b : {list->Check1, list->Check2, list->Check3, list->Check5}) {
      moveOver(b);
      // Over each button the pointer is 99; over the list it goes back to 0, checked after every
      // button so no state carries over.
      QCOMPARE(list->pointer()->mousePointer(), 99);
      moveOver(list->ListView1->viewport());
      QCOMPARE(list->pointer()->mousePointer(), 0);
    }
    moveOver(list->Check2);
    // A point 2 pixels inside the form's bottom-left corner, on the form itself, so leaving a
    // button for bare form must also reset the pointer.
    moveOver(list, QPoint(2, list->height() - 2));
    QCOMPARE(list->pointer()->mousePointer(), 0);
  }
};

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestDesignerForm6)
#include "tst_designer_form6.moc"
