// The field editor: layout, the type rules, the values, the caption and size rules, OK's checks,
// and how it opens and closes. What adding and updating a field write: tst_designer_save.

#include "designer_fixture.h"

#include "ui/pointer.h"

#include <QGroupBox>

using namespace designer_test;

// Each private slot runs as a test, in declaration order, and a slot ending in _data supplies the
// rows for the slot of the same name; every test builds its own FieldListFixture and opens the
// field editor from the list's Check2 through withFieldEditor.
class TestDesignerForm2 : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before any test slot, so the macro applies to every test below.
  void initTestCase() { PELMORA_NEED_STORE(); }

  // --- layout -----------------------------------------------------------------------------

  void layout_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("caption");
    // Position and size are in twips and are compared with ui::twipsGeometry of the widget; a
    // width of 0 marks a control sized to its caption, whose size is left unchecked at the
    // comparison below.
    QTest::addColumn<QRectF>("twips");  // width 0: sized to its caption
    QTest::addColumn<bool>("enabled");
    auto add = [](const char* name, int index, const char* container, const char* caption,
                  QRectF twips, bool enabled) {
      // The tag joins name, index and caption, e.g. "Label1(1) Field Type:" or "Check2(-1) OK", so
      // rows for the three Label1 controls stay distinct.
      QTest::addRow("%s(%d) %s", name, index, caption)
          << QString(name) << index << QString(container) << QString(caption) << twips << enabled;
    };
    // The three Label1 rows carry indexes 0 to 2 into the d->Label1 array; every other row has -1
    // and is found by object name.
    add("Label1", 0, "Form2", "Field Caption:", {180, 270, 0, 0}, true);
    add("Text1", -1, "Form2", "", {1440, 180, 3135, 375}, true);
    add("Label1", 1, "Form2", "Field Type:", {180, 765, 0, 0}, true);
    // The type list opens on Textfield, which is why the frame's controls below start disabled and
    // the size box enabled, as in the Textfield row of typeRules.
    add("cboFieldType", -1, "Form2", "Textfield", {1440, 720, 3135, 345}, true);
    add("Label1", 2, "Form2", "Field Size:", {180, 1260, 0, 0}, true);
    add("Text2", -1, "Form2", "8", {1440, 1215, 3135, 375}, true);
    add("Frame1", -1, "Form2", "If Field Type is Dropdown", {120, 1680, 4455, 1215}, true);
    // The frame's controls carry small offsets and Frame1 as container, checked against the parent
    // widget's object name; all four start disabled.
    add("lblValues", -1, "Frame1", "Field Values:", {120, 360, 0, 0}, false);
    add("cboFieldValues", -1, "Frame1", "", {1380, 360, 2925, 345}, false);
    add("Check1", -1, "Frame1", "Add Values", {1380, 720, 1395, 375}, false);
    add("Check4", -1, "Frame1", "Clear", {2880, 720, 1395, 375}, false);
    add("Check2", -1, "Form2", "OK", {120, 3000, 2250, 375}, true);
    add("Check3", -1, "Form2", "Cancel", {2430, 3000, 2130, 375}, true);
  }
  void layout() {
    QFETCH(QString, control);
    QFETCH(int, index);
    QFETCH(QString, container);
    QFETCH(QString, caption);
    QFETCH(QRectF, twips);
    QFETCH(bool, enabled);
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      // The labels share one object name, so findChild by name could return any of them; the array
      // index picks the intended one.
      QWidget* w = index >= 0 ? d->Label1[index] : d->findChild<QWidget*>(control);
      QVERIFY(w);
      QCOMPARE(w->objectName(), control);
      QCOMPARE(w->parentWidget()->objectName(), container);
      const QRectF at = ui::twipsGeometry(w);
      // Only the top-left corner is compared for caption-sized controls, since their width and
      // height follow the font's text metrics.
      if (twips.width() == 0) QCOMPARE(at.topLeft(), twips.topLeft());
      else QCOMPARE(at, twips);
      QCOMPARE(w->isEnabled(), enabled);
      // The caption is read according to the widget's kind: button or label text, group box title,
      // line edit contents or the combo's current text. An empty caption on Text1 or
      // cboFieldValues thus means an empty box or no current item; a widget of no listed kind has
      // no caption check.
      if (auto* b = qobject_cast<QAbstractButton*>(w)) QCOMPARE(b->text(), caption);
      else if (auto* l = qobject_cast<QLabel*>(w)) QCOMPARE(l->text(), caption);
      else if (auto* g = qobject_cast<QGroupBox*>(w)) QCOMPARE(g->title(), caption);
      else if (auto* t = qobject_cast<QLineEdit*>(w)) QCOMPARE(t->text(), caption);
      else if (auto* c = qobject_cast<QComboBox*>(w)) QCOMPARE(c->currentText(), caption);
    }));
  }

  void windowAfterLoad() {
    FieldListFixture app;
    app.installHandCursor();
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      QCOMPARE(d->windowTitle(), QString("Add Field"));
      QVERIFY(d->isAddMode());
      // 4695 by 3495 twips, converted with ui::toPixels; equal minimum and maximum sizes on the
      // next line mean the window cannot be resized.
      QCOMPARE(d->size(), QSize(ui::toPixels(4695), ui::toPixels(3495)));
      QCOMPARE(d->minimumSize(), d->maximumSize());
      QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);
      QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
      QCOMPARE(d->font().family(), QString("Arial"));
      QVERIFY(d->font().bold());
      QCOMPARE(d->palette().color(QPalette::Window), QColor(Qt::white));
      QCOMPARE(d->Text1->palette().color(QPalette::Base), QColor(Qt::white));
      QCOMPARE(d->Text1->maxLength(), 15);
      // The four field types in list order; the index values 0 to 3 used in typeRules follow this
      // order.
      QCOMPARE(items(d->cboFieldType), (QStringList{kTypes[0], kTypes[1], kTypes[2], kTypes[3]}));
      QCOMPARE(d->cboFieldValues->count(), 0);
      // The editor has its own open connection while shown; leavingWithoutOkSavesNothing checks
      // that it is closed on every way out.
      QCOMPARE(d->mConnection.State(), adodb::adStateOpen);
      QVERIFY(d->pointer()->hasMouseIcon());
      QCOMPARE(d->focusWidget(), d->Text1);
      // Tab goes from the caption box through type, size, OK and Cancel before reaching the
      // frame's three controls.
      QCOMPARE(tabChain(d->Text1),
               (QList<QWidget*>{d->Text1, d->cboFieldType, d->Text2, d->Check2, d->Check3,
                                d->cboFieldValues, d->Check1, d->Check4}));
    }));
  }

  // --- type and values ----------------------------------------------------------------------

  void typeRules_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("listEnabled");
    QTest::addColumn<bool>("buttonsEnabled");
    QTest::addColumn<bool>("sizeEnabled");
    // Checkbox fills the values with Yes and No and enables the list but not Add Values or Clear;
    // only Dropdown enables both buttons; the two text types disable the values and enable the
    // size box.
    QTest::newRow("Checkbox") << 0 << QStringList{"Yes", "No"} << true << false << false;
    QTest::newRow("Dropdown") << 1 << QStringList{} << true << true << false;
    QTest::newRow("Textfield") << 2 << QStringList{} << false << false << true;
    QTest::newRow("Multiline Textfield") << 3 << QStringList{} << false << false << true;
  }
  void typeRules() {
    QFETCH(int, type);
    QFETCH(QStringList, items);
    QFETCH(bool, listEnabled);
    QFETCH(bool, buttonsEnabled);
    QFETCH(bool, sizeEnabled);
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      // Choosing another type first makes the next line a real change of index, so the type-change
      // handler runs even for the index already shown; Checkbox (0) starts from 1, the others from
      // 0.
      d->cboFieldType->setCurrentIndex(type == 0 ? 1 : 0);  // start from another type
      d->cboFieldType->setCurrentIndex(type);
      QCOMPARE(designer_test::items(d->cboFieldValues), items);
      // Even the Yes/No list of a Checkbox has no item picked.
      QCOMPARE(d->cboFieldValues->currentIndex(), -1);
      QCOMPARE(d->cboFieldValues->isEnabled(), listEnabled);
      QCOMPARE(d->lblValues->isEnabled(), listEnabled);
      QCOMPARE(d->Check1->isEnabled(), buttonsEnabled);
      QCOMPARE(d->Check4->isEnabled(), buttonsEnabled);
      QCOMPARE(d->Text2->isEnabled(), sizeEnabled);
    }));
  }

  void everyChangeOfTypeEmptiesTheValues() {
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->cboFieldType->setCurrentIndex(Form2::typeDropdown);
      addValue(d, "Red");
      addValue(d, "Blue");
      d->cboFieldValues->setCurrentIndex(1);
      d->cboFieldType->setCurrentIndex(Form2::typeTextfield);
      d->cboFieldType->setCurrentIndex(Form2::typeDropdown);
      QCOMPARE(d->cboFieldValues->count(), 0);
      d->cboFieldType->setCurrentIndex(Form2::typeCheckbox);
      // Picks "No" from the Checkbox's Yes/No list, so the check after the next change shows that
      // filled values are emptied too, not only typed ones.
      d->cboFieldValues->setCurrentIndex(1);
      d->cboFieldType->setCurrentIndex(Form2::typeDropdown);
      QCOMPARE(d->cboFieldValues->count(), 0);
    }));
  }

  void addValuesAsksForOneValue() {
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->cboFieldType->setCurrentIndex(Form2::typeDropdown);
      // The next input box is answered with this text; the list then shows it unchanged, leading
      // and trailing blanks included.
      auto seen = answerNextInputBox("  Red ");
      d->Check1->press();
      QVERIFY(seen->seen);
      QCOMPARE(seen->title, QString("Input combobox default values"));
      QCOMPARE(seen->prompt, QString("Enter value: "));
      QCOMPARE(items(d->cboFieldValues), QStringList{"  Red "});  // kept as typed
      QCOMPARE(d->cboFieldValues->currentIndex(), -1);             // nothing picked yet
      // An answer of blanks only is not added: the list checked below has no such item.
      addValue(d, "   ");
      // The false argument cancels the box, so "Green" never reaches the list.
      answerNextInputBox("Green", false);  // cancelled
      d->Check1->press();
      d->cboFieldValues->setCurrentIndex(0);
      addValue(d, "Red");  // duplicates and commas are let through
      addValue(d, "a,b");
      QCOMPARE(items(d->cboFieldValues), (QStringList{"  Red ", "Red", "a,b"}));
      QCOMPARE(d->cboFieldValues->currentIndex(), 0);  // the pick survives an addition
      // Check4 acts only when its value becomes 1, then sets itself back to 0; setting 0 leaves
      // the three values in place.
      d->Check4->setValue(0);  // a change that does not leave it pressed does nothing
      QCOMPARE(d->cboFieldValues->count(), 3);
      d->Check4->setValue(1);
      QCOMPARE(d->Check4->value(), 0);
      QCOMPARE(d->cboFieldValues->count(), 0);
    }));
  }

  // --- caption and size rules ---------------------------------------------------------------

  void captionRuleOnLeaving_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    // Rows show the rule when leaving the caption box: a caption that is a number, with blanks or
    // a decimal point, gets a leading underscore; one already prefixed or holding letters is kept
    // as typed.
    QTest::newRow("year") << "2024" << "_2024";
    QTest::newRow("already prefixed") << "_2024" << "_2024";
    QTest::newRow("word") << "Phone" << "Phone";
    QTest::newRow("number with blanks") << " 12 " << "_ 12 ";
    QTest::newRow("decimal") << "2.5" << "_2.5";
    QTest::newRow("digits then letters") << "12abc" << "12abc";
    // The result has 16 characters, one more than the typing limit of 15 allows, and none of the
    // digits is lost.
    QTest::newRow("fifteen digits keep all") << "123456789012345" << "_123456789012345";
  }
  void captionRuleOnLeaving() {
    QFETCH(QString, typed);
    QFETCH(QString, after);
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setFocus();
      QTest::keyClicks(d->Text1, typed);
      QTest::keyClick(d->Text1, Qt::Key_Tab);
      // Tab follows the tab chain to the type list, which is what makes the caption box lose focus
      // and the rule run.
      QCOMPARE(d->focusWidget(), d->cboFieldType);
      QCOMPARE(d->Text1->text(), after);
      d->Text1->setFocus();
      // "_2024" now counts as already prefixed, so a second pass adds no second underscore.
      QTest::keyClick(d->Text1, Qt::Key_Tab);  // leaving again changes nothing more
      QCOMPARE(d->Text1->text(), after);
    }));
  }

  void captionTypingStopsAtFifteen() {
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setFocus();
      // Seventeen letters are typed; only the first fifteen stay, matching the maxLength of 15
      // checked in windowAfterLoad.
      QTest::keyClicks(d->Text1, "abcdefghijklmnopq");
      QCOMPARE(d->Text1->text(), QString("abcdefghijklmno"));
    }));
  }

  // The size rule runs before OK acts, whether OK is clicked or pressed while the size box still
  // holds the focus.
  void sizeRuleBeforeOk_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("saved");
    // Rows show the rule's effect: "50" and "9x" are saved as 8, while "8", "abc", "0", "-3" and
    // an empty size are saved as typed.
    QTest::newRow("50 clicked") << "50" << true << "8";
    QTest::newRow("50 pressed") << "50" << false << "8";
    QTest::newRow("9 and letters") << "9x" << false << "8";
    QTest::newRow("8") << "8" << false << "8";
    QTest::newRow("abc") << "abc" << false << "abc";
    QTest::newRow("0") << "0" << true << "0";
    QTest::newRow("negative") << "-3" << false << "-3";
    QTest::newRow("empty") << "" << false << "";
  }
  void sizeRuleBeforeOk() {
    QFETCH(QString, typed);
    QFETCH(bool, click);
    QFETCH(QString, saved);
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setText("Size");
      d->Text2->setFocus();
      d->Text2->clear();
      QTest::keyClicks(d->Text2, typed);
      // A mouse click takes the focus from the size box before OK acts, a press does not; both
      // rows with "50" must save 8.
      if (click) QTest::mouseClick(d->Check2, Qt::LeftButton);
      else d->Check2->press();
      QVERIFY(!d->isVisible());
    }));
    // A catalogue row holds caption, type, size and values; the type is the default Textfield.
    QCOMPARE(catalogue(app), (QList<QStringList>{{"Size", "Textfield", saved, ""}}));
    QCOMPARE(listRows(list), catalogue(app));
  }

  // --- OK's checks --------------------------------------------------------------------------

  void refusals_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("noType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // "caption" and "caption selected" put the focus on Text1, "type" on the type list, and
    // "unchanged" leaves it on OK.
    QTest::addColumn<QString>("focus");  // caption, caption selected, type, unchanged
    const QString forgot = "You forgot to input field caption.";
    const QString exists = "Field already exists!";
    QTest::newRow("blanks") << "   " << false << "Input Field Caption" << forgot << "caption";
    QTest::newRow("empty") << "" << false << "Input Field Caption" << forgot << "caption";
    QTest::newRow("no type") << "Phone" << true << "Select Field Type"
                             << "You forgot to select field type." << "type";
    // ID is refused in every mix of case and with surrounding blanks, and the focus stays on OK.
    for (const char* id : {"ID", "Id", "iD", " id "})
      QTest::addRow("id as '%s'", id) << id << false << "Cannot add id field"
                                      << "Cannot add this field." << "unchanged";
    // "Name" already exists, so the duplicate test ignores case and surrounding blanks.
    QTest::newRow("existing, other case") << "name" << false << "Field Already Exists" << exists
                                          << "caption selected";
    QTest::newRow("existing, with blanks") << " NAME " << false << "Field Already Exists"
                                           << exists << "caption selected";
    QTest::newRow("closing bracket") << "A]b" << false << "Invalid Field Caption"
                                     << "A field caption cannot contain the character \"]\"."
                                     << "caption selected";
    QTest::newRow("opening bracket") << "[x" << false << "Invalid Field Caption"
                                     << "A field caption cannot contain the character \"[\"."
                                     << "caption selected";
  }
  void refusals() {
    QFETCH(QString, caption);
    QFETCH(bool, noType);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    FieldListFixture app;
    app.addFields({text("Name")});
    Form6* list = app.open();
    const auto catalogueBefore = catalogue(app);
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setText(caption);
      // List index -1 leaves no type chosen, which triggers the type refusal.
      if (noType) d->cboFieldType->setListIndex(-1);
      // Putting the focus on OK first is what lets "unchanged" be told apart from a move to
      // another control.
      d->Check2->setFocus();  // where a click leaves it
      auto seen = answerNextMessageBox(QMessageBox::Ok);
      d->Check2->press();
      QVERIFY(seen->seen);
      QCOMPARE(seen->title, title);
      QCOMPARE(seen->text, message);
      QCOMPARE(seen->icon, QMessageBox::Warning);
      QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
      QVERIFY(d->isVisible());
      QWidget* expected = focus == "type"        ? static_cast<QWidget*>(d->cboFieldType)
                          : focus == "unchanged" ? static_cast<QWidget*>(d->Check2)
                                                 : static_cast<QWidget*>(d->Text1);
      QCOMPARE(d->focusWidget(), expected);
      // The whole caption is selected, so typing replaces it.
      if (focus == "caption selected") QCOMPARE(d->Text1->selectedText(), d->Text1->text());
    }));
    // After every refusal the catalogue, the record columns and the list are as before and
    // gFieldsChanged stays false.
    QCOMPARE(catalogue(app), catalogueBefore);
    QCOMPARE(columns(app), (QStringList{"ID", "Name"}));
    QCOMPARE(listRows(list), catalogueBefore);
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
  }

  // A NUL cannot stand in a statement text: refused with words, nothing written.
  void nulCharacterIsRefused_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("values item") << "values" << "Invalid Field Value"
                                 << "A field value cannot contain the NUL character (code 0).";
    QTest::newRow("size") << "size" << "Invalid Field Size"
                          << "The field size cannot contain the NUL character (code 0).";
    QTest::newRow("caption") << "caption" << "Invalid Field Caption"
                             << "A field caption cannot contain control characters (code 0).";
  }
  void nulCharacterIsRefused() {
    QFETCH(QString, box);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // The NUL stands between "a" and "b", so the text is neither empty nor ends at the NUL.
    const QString withNul = QString("a") + QChar(0) + "b";
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setText(box == "caption" ? withNul : "F");
      std::shared_ptr<MessageBoxSeen> seen;
      if (box == "values") {
        d->cboFieldType->setCurrentIndex(Form2::typeDropdown);
        answerNextInputBox(withNul);
        // Add Values takes the NUL text from the input box, and the refusal that follows is
        // answered by pressAndAnswer.
        seen = pressAndAnswer(d->Check1);
        QCOMPARE(d->cboFieldValues->count(), 0);
      } else {
        // The size becomes "5a", NUL, "b", while the caption stays "F".
        if (box == "size") d->Text2->setText("5" + withNul);
        seen = pressAndAnswer(d->Check2);
        QVERIFY(d->isVisible());
      }
      QVERIFY(seen->seen);
      QCOMPARE(seen->title, title);
      QCOMPARE(seen->text, message);
      // Only the values case can still be saved; the size and caption cases end with nothing
      // written, as checked after the editor closes.
      if (box == "values") {  // the refused value was never added; what else was typed saves
        addValue(d, "ok");
        d->Check2->press();
        QVERIFY(!d->isVisible());
      }
    }));
    // The one row saved in the values case: caption F, Dropdown, the default size 8 and the one
    // value "ok".
    const QList<QStringList> saved = {{"F", "Dropdown", "8", "ok"}};
    QCOMPARE(catalogue(app), box == "values" ? saved : QList<QStringList>{});
    QCOMPARE(listRows(list), catalogue(app));
  }

  // The duplicate test looks at the list as shown, not at the database.
  void duplicateTestRunsAgainstTheList() {
    FieldListFixture app;
    Form6* list = app.open();
    // The row is added to the list view only, with nothing written to the database.
    list->ListView1->addRow({"Shown", "Textfield", "8", ""});
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      // Matching ignores case ("SHOWN" finds "Shown") but needs the whole name ("Show" does not).
      QVERIFY(d->fieldExists("SHOWN"));
      QVERIFY(!d->fieldExists("Show"));
    }));
  }

  void leavingWithoutOkSavesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Escape") << "escape";
  }
  void leavingWithoutOkSavesNothing() {
    QFETCH(QString, how);
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setText("Colour");
      d->cboFieldType->setCurrentIndex(Form2::typeDropdown);
      addValue(d, "Red");
      if (how == "cancel") d->Check3->press();
      else if (how == "close box") d->close();
      else QTest::keyClick(d, Qt::Key_Escape);
      QVERIFY(!d->isVisible());
      // Each of the three ways out closes the editor's connection as well as hiding the window.
      QCOMPARE(d->mConnection.State(), adodb::adStateClosed);
    }));
    QCOMPARE(catalogue(app), QList<QStringList>{});
    // The record table keeps only its ID column.
    QCOMPARE(columns(app), QStringList{"ID"});
    QCOMPARE(list->ListView1->rowCount(), 0);
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
  }

  // Enter is OK wherever the focus is, but on another button, which it presses instead.
  void enterIsOk_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("added");
    QTest::newRow("caption box") << "Text1" << true;
    QTest::newRow("type list") << "cboFieldType" << true;
    QTest::newRow("size box") << "Text2" << true;
    // With the focus on Cancel, Enter presses Cancel and nothing is added.
    QTest::newRow("Cancel") << "Check3" << false;
  }
  void enterIsOk() {
    QFETCH(QString, focus);
    QFETCH(bool, added);
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setText("Phone");
      auto* target = d->findChild<QWidget*>(focus);
      QVERIFY(target);
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Return);
      QVERIFY(!d->isVisible());
    }));
    QCOMPARE(columns(app), added ? QStringList({"ID", "Phone"}) : QStringList{"ID"});
  }

  // The field editor is a window of its own in the taskbar, and its input box shows its title.
  void windowKindAndInputBoxWidth() {
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      // Masked to the window type, the flags are plain Qt::Window, a top-level window and not a
      // dialog or tool window.
      QCOMPARE(d->windowFlags() & Qt::WindowType_Mask, Qt::Window);
      d->cboFieldType->setCurrentIndex(Form2::typeDropdown);
      int width = 0, titleWidth = 0;
      // The callback gets the next modal widget, here the input box opened by Add Values; closing
      // it adds no value.
      onNextModal([&](QWidget* w) {
        width = w->width();
        titleWidth = w->fontMetrics().horizontalAdvance(w->windowTitle());
        w->close();
      });
      d->Check1->press();
      QVERIFY(titleWidth > 0);
      // The box is at least 100 pixels wider than its title text, so the title is not cut short.
      QVERIFY2(width >= titleWidth + 100, qPrintable(QStringLiteral("%1 for %2").arg(width).arg(titleWidth)));
    }));
  }

  void eachOpeningStartsAfresh() {
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setText("x");
      // Checkbox fills the values with Yes and No, so the second opening's empty values list shows
      // they were not carried over.
      d->cboFieldType->setCurrentIndex(Form2::typeCheckbox);
      d->Check3->press();
    }));
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      QCOMPARE(d->Text1->text(), QString());
      // The new opening is back on Textfield, the type the editor first shows.
      QCOMPARE(d->cboFieldType->currentIndex(), int(Form2::typeTextfield));
      QCOMPARE(d->cboFieldValues->count(), 0);
    }));
  }

  void hover() {
    FieldListFixture app;
    app.installHandCursor();
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->cboFieldType->setCurrentIndex(Form2::typeDropdown);  // the frame's buttons enabled
      for (ui::PushCheck* b : {d->Check1, d->Check2, d->Check3, d->Check4}) {
        moveOver(b);
        // The hand (99) shows over each of the four buttons and the pointer returns to 0 over the
        // caption box, so each button is checked from a reset state.
        QCOMPARE(d->pointer()->mousePointer(), 99);
        moveOver(d->Text1);
        QCOMPARE(d->pointer()->mousePointer(), 0);
      }
      moveOver(d->Check2);
      // Leaving a button for the size box also resets the pointer.
      moveOver(d->Text2);
      QCOMPARE(d->pointer()->mousePointer(), 0);
      moveOver(d->Check2);
      // A point near the frame's bottom-right corner, clear of its controls, resets the pointer
      // over the frame itself.
      moveOver(d->Frame1, QPoint(d->Frame1->width() - 4, d->Frame1->height() - 4));
      QCOMPARE(d->pointer()->mousePointer(), 0);
      moveOver(d->Check2);
      moveOver(d->cboFieldType);  // no handler there: the hand stays
      QCOMPARE(d->pointer()->mousePointer(), 99);
      // Near the form's own bottom-right corner the pointer is reset as well.
      moveOver(d, QPoint(d->width() - 2, d->height() - 2));
      QCOMPARE(d->pointer()->mousePointer(), 0);
    }));
  }
};

// Generates a main that creates the application object and runs every test slot of the class.
QTEST_MAIN(TestDesignerForm2)
#include "tst_designer_form2.moc"
