// Driving the field designer headless: the field list window over a record editor, the field
// editor it opens (answered from a timer), and what the database holds afterwards.
#pragma once

#include "app_fixture.h"

#include "designer/form2.h"
#include "designer/form6.h"
#include "ui/twips.h"

#include <QInputDialog>

#include <functional>

namespace designer_test {

// Catalogue rows as the database holds them, in catalogue order.
inline QList<QStringList> catalogue(const AppFixture& app) {
  adodb::Connection c = app.connect();
  adodb::Recordset rs;
  rs.Open(sql::kCatalogueRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
  QList<QStringList> rows;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    QStringList row;
    for (int i = 0; i < rs.FieldCount(); ++i) row << rs.Fields(i).Value().toString();
    rows << row;
  }
  return rows;
}

// The record table's column names, ID first.
inline QStringList columns(const AppFixture& app) {
  adodb::Connection c = app.connect();
  adodb::Recordset rs;
  rs.Open(sql::kRecordRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
  QStringList names;
  for (int i = 0; i < rs.FieldCount(); ++i) names << rs.FieldName(i);
  return names;
}

inline QList<QStringList> listRows(const Form6* list) {
  QList<QStringList> rows;
  for (int r = 0; r < list->ListView1->rowCount(); ++r) {
    QStringList row;
    for (int k = 0; k < 4; ++k) row << list->ListView1->subItem(r, k);
    rows << row;
  }
  return rows;
}

inline QStringList items(const QComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
  return out;
}

// Presses a button of the field list and runs `act` on the field editor it opens, once it is the
// active window (before that, focus moves and the rules run on leaving a box do not happen).
// Whatever act leaves open is closed afterwards, so a failed check never leaves the test waiting.
// Returns whether a field editor opened and became active.
inline bool withFieldEditor(ui::PushCheck* button, const std::function<void(Form2*)>& act) {
  bool opened = false;
  onNextModalOf<Form2>([&](Form2* dialog) {
    opened = true;
    act(dialog);
    if (dialog->isVisible()) dialog->close();
  });
  button->press();
  return opened;
}

// Answers the next input box with a text (or cancels it); records its title and prompt.
struct InputBoxSeen {
  QString title, prompt;
  bool seen = false;
};
inline std::shared_ptr<InputBoxSeen> answerNextInputBox(const QString& answer, bool ok = true) {
  auto seen = std::make_shared<InputBoxSeen>();
  onNextModalOf<QInputDialog>([seen, answer, ok](QInputDialog* box) {
    seen->seen = true;
    seen->title = box->windowTitle();
    seen->prompt = box->labelText();
    box->setTextValue(answer);
    if (ok) box->accept();
    else box->reject();
  });
  return seen;
}

// Adds a value through "Add Values" and its input box.
inline void addValue(Form2* dialog, const QString& value) {
  answerNextInputBox(value);
  dialog->Check1->press();
}

// Closes every modal window that opens from now until the test ends, and counts them: for
// presses that must open nothing. (The watch no longer ends after a time: the argument is kept
// for the callers that give one.)
inline std::shared_ptr<int> closeAnyModal(int /*timeoutMs*/ = 300) {
  auto opened = std::make_shared<int>(0);
  auto* timer = new QTimer;
  const QByteArray test = modal_watch::runningTest();
  const QPointer<QWidget> before = QApplication::activeModalWidget();
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    if (modal_watch::runningTest() != test) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == before || !modal_watch::unanswered(modal)) return;
    ++*opened;
    modal_watch::dismiss(modal);
  });
  timer->start(10);
  return opened;
}

// A file holding `count` text fields F1, F2, ... and their columns, made in one go: added one at
// a time, fields near the engine's limit would take minutes.
inline void fillWithFields(const AppFixture& app, int count) {
  adodb::Connection c = app.connect();
  adodb::Transaction t(c);
  QStringList columns{"ID INTEGER PRIMARY KEY AUTOINCREMENT"};
  for (int i = 1; i <= count; ++i) {
    const QString name = QStringLiteral("F%1").arg(i);
    columns << "[" + name + "] MEMO";
    c.Execute(sql::definitionInsert(name, "Textfield", "8", ""));
  }
  c.Execute("DROP TABLE CustomTable");
  c.Execute("CREATE TABLE CustomTable (" + columns.join(", ") + ")");
  c.Execute(schema::kCreateRecordKeys);
  t.commit();
}

inline void moveOver(QWidget* w, QPoint at = QPoint(3, 3)) {
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

// The widgets Tab walks through, from `first` until it comes back.
inline QList<QWidget*> tabChain(QWidget* first) {
  QList<QWidget*> chain{first};
  for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) chain << w;
  return chain;
}

// A caption, a type picked as the user picks it, and OK pressed from code.
inline void fillAndPressOk(Form2* d, const QString& caption, int type) {
  d->Text1->setText(caption);
  d->cboFieldType->setCurrentIndex(type);
  d->Check2->press();
}

inline const QString kTypes[] = {"Checkbox", "Dropdown", "Textfield", "Multiline Textfield"};

}  // namespace designer_test

// A temporary database with the field list window loaded and shown over a record editor that
// is not on screen (so nothing rebuilds it when the list closes).
class FieldListFixture : public AppFixture {
 public:
  Form6* open() {
    editor_ = std::make_unique<Form1>();
    list_ = std::make_unique<Form6>(editor_.get());
    list_->Form_Load();
    list_->show();
    return list_.get();
  }
  ~FieldListFixture() {
    list_.reset();
    editor_.reset();
  }
  Form1* plainEditor() const { return editor_.get(); }

 private:
  std::unique_ptr<Form1> editor_;
  std::unique_ptr<Form6> list_;
};
