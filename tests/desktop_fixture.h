// The four windows opened as a user meets them, each with texts of every kind on show (greyed
// ones among them), for the tests of what every desktop needs of them.
#pragma once

#include "designer_fixture.h"
#include "search_fixture.h"

#include <functional>

namespace desktop_test {

inline const QList<Field> kEveryKind = {text("Name"), {"Notes", "Multiline Textfield", "8", ""},
                                 {"Member", "Checkbox", "8", "Yes,No"},
                                 {"Colour", "Dropdown", "8", "Red,Green,Blue"}};
inline const QList<QStringList> kTwoRecords = {{"Ann", "first line", "1", "Red"},
                                        {"Bob", "", "0", "Green"}};

enum class Window { EditorBrowsing, EditorEditing, FieldList, FieldEditor, Search };
inline const std::pair<const char*, Window> kWindows[] = {
    {"record editor", Window::EditorBrowsing}, {"record editor editing", Window::EditorEditing},
    {"field list", Window::FieldList}, {"field editor", Window::FieldEditor},
    {"search", Window::Search}};

// Opens the window and runs `act` on it while it is open and active: the record editor over two
// records of fields of every kind, the field list of those fields, the field editor changing the
// drop-down field (its caption box greyed), the search window listing what begins with "A".
inline void withWindow(Window which, const std::function<void(QWidget*)>& act) {
  if (which == Window::FieldList || which == Window::FieldEditor) {
    FieldListFixture app;
    app.addFields(kEveryKind);
    Form6* list = app.open();
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    if (which == Window::FieldList) {
      act(list);
      return;
    }
    // "Update Field": the caption box is greyed, the values list filled.
    list->ListView1->selectRow(3);
    QVERIFY(designer_test::withFieldEditor(list->Check5, [&](Form2* d) { act(d); }));
    return;
  }
  AppFixture app;
  app.addFields(kEveryKind);
  app.addRecords(kTwoRecords);
  Form1* editor = app.openEditor();
  QVERIFY(editor);
  editor->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(editor));
  if (which == Window::Search) {
    withSearchWindow(editor, [&](Form4* w) {
      searchFor(w, "A");
      act(w);
    });
    return;
  }
  if (which == Window::EditorEditing) editor->Check1[Form1::cmdEditRecord]->press();
  act(editor);
}

}  // namespace desktop_test
