// Driving the search window the way a user reaches it: from the record editor's "Search " button,
// modal over the editor.
#pragma once

#include "app_fixture.h"
#include "search/form4.h"
#include "ui/listview.h"
#include "ui/pushcheck.h"

#include <QLineEdit>

// Names and cities for searches on the first two fields. Record 2 has no city (Null).
inline const QList<QStringList> kPeople = {
    {"Smith", "Smyrna"},     // 1: matches "Sm" in both fields
    {"smart", QString()},    // 2
    {"Goldsmith", "Oslo"},   // 3: "sm" inside, not at the start
    {" Smyth", "Lyon"},      // 4: a blank in front
    {"O'Brien", "Dublin"},   // 5
    {"Jones", "Smallville"}, // 6: matches in the second field only
};

inline void addPeople(AppFixture& app) {
  app.addFields({text("Name"), text("City")});
  app.addRecords(kPeople);
}

// The record editor over kPeople; null when it did not come up.
inline Form1* openPeople(AppFixture& app) {
  addPeople(app);
  return app.openEditor();
}

// Presses the editor's "Search " button and runs act on the search window while it is open and
// active; closes the window if act left it open. Returns once the editor has been activated again.
inline void withSearchWindow(Form1* editor, const std::function<void(Form4*)>& act) {
  bool seen = false;
  onNextModalOf<Form4>([&seen, act](Form4* window) {
    seen = true;
    act(window);
    if (window->isVisible()) window->reject();
  });
  editor->Check1[Form1::cmdSearch]->press();
  QVERIFY2(seen, "the search window did not open modal and active");
}

// Types the text and presses "Search"; the first rows are there when it returns.
inline void startSearch(Form4* window, const QString& text) {
  window->Text1->setText(text);
  window->Check3->press();
}

// Types the text, presses "Search" and waits for the last rows.
inline void searchFor(Form4* window, const QString& text) {
  startSearch(window, text);
  QVERIFY(QTest::qWaitFor([window] { return !window->searching(); }, 20000));
}

inline QStringList rowIds(const Form4* window) {
  QStringList ids;
  for (int r = 0; r < window->ListView1->rowCount(); ++r) ids << window->ListView1->text(r);
  return ids;
}

inline QStringList headers(const Form4* window) {
  QStringList out;
  const QAbstractItemModel* model = window->ListView1->model();
  for (int c = 0; c < model->columnCount(); ++c)
    out << model->headerData(c, Qt::Horizontal).toString();
  return out;
}

inline QStringList rowCells(const Form4* window, int row) {
  QStringList cells{window->ListView1->text(row)};
  for (int k = 1; k < window->ListView1->columnCount(); ++k)
    cells << window->ListView1->subItem(row, k);
  return cells;
}

// Records 1 to count with Name nameOf(n) and City "x".
inline void addNamedRows(AppFixture& app, int count, const std::function<QString(int)>& nameOf) {
  adodb::Connection c = app.connect();
  adodb::Transaction t(c);
  for (int n = 1; n <= count; ++n)
    c.Execute(QStringLiteral("insert into CustomTable ([Name], [City]) values (") +
              sql::quoteText(nameOf(n)) + QStringLiteral(", 'x')"));
  t.commit();
}

// The record editor over many records, more than one step of a search reads: Name "Row n",
// City "x". Null when it did not come up.
inline constexpr int kManyRows = 6000;
inline Form1* openManyRows(AppFixture& app, int count = kManyRows) {
  app.addFields({text("Name"), text("City")});
  addNamedRows(app, count, [](int n) { return QStringLiteral("Row %1").arg(n); });
  return app.openEditor();
}

// The search window over kManyRows records, with a search that matches them all; act runs while
// that search is still reading.
inline void whileReadingManyRows(AppFixture& app, const std::function<void(Form4*)>& act) {
  Form1* editor = openManyRows(app);
  QVERIFY(editor);
  withSearchWindow(editor, [&](Form4* window) {
    startSearch(window, "Row");
    QVERIFY(window->searching());
    act(window);
  });
}
