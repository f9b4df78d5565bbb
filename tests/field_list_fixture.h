// What the field list's tests share: three fields of every kind, a list row as the window shows
// it, and pressing "Delete Selected Field" with its question answered.
#pragma once

#include "designer_fixture.h"

#include <QPushButton>
#include <QTimer>

namespace designer_test {

inline const QList<Field> kThreeFields = {text("Name"),
                                   {"Colour", "Dropdown", "8", "Red,[Green],Blue"},
                                   {"Ok", "Checkbox", "8", "Yes,No"}};

inline QStringList row(const Field& f) { return {f.caption, f.type, f.size, f.values}; }

// A caption as a received file may hold it: in brackets it would end the name and go on as SQL.
inline const QString kStatementCaption = "x]; DELETE FROM CustomTable; --";

// Presses "Delete Selected Field" and answers its question Yes; returns the last message box
// shown after the question (an error, a word on an odd definition), if any.
inline std::shared_ptr<MessageBoxSeen> pressDelete(Form6* list) {
  auto seen = std::make_shared<MessageBoxSeen>();
  bool asked = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    if (!asked && box->windowTitle() == "Question") {
      asked = true;
      box->button(QMessageBox::Yes)->click();
      return;
    }
    seen->seen = true;
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    else box->close();
  });
  watcher.start(10);
  list->Check3->press();
  return seen;
}

// Selects the row and deletes its field; see pressDelete.
inline std::shared_ptr<MessageBoxSeen> deleteRow(Form6* list, int row) {
  list->ListView1->selectRow(row);
  return pressDelete(list);
}

}  // namespace designer_test
