// What the tests of the record editor beside other users share: pressing a command, the
// counter, the editor's two states, the questions it asks when others changed things, and a
// record being edited after another user changed it.
#pragma once

#include "app_fixture.h"

namespace users_test {

inline void press(Form1* f, int command) { f->Check1[command]->press(); }
inline QString counter(Form1* f) { return f->lblRecord->text(); }
inline bool editing(Form1* f) {
  return f->mEditMode != 0 && f->Check1[Form1::cmdSaveRecord]->isEnabled() &&
         !f->Check1[Form1::cmdNext]->isEnabled();
}
inline bool browsing(Form1* f) {
  return f->mEditMode == 0 && !f->Check1[Form1::cmdSaveRecord]->isEnabled() &&
         f->Check1[Form1::cmdNext]->isEnabled();
}

inline const QString kChanged = QStringLiteral(
    "Another user changed this record after it was shown.\n\n"
    "Save your values over theirs, or show their values instead?");
inline const QString kDeletedSave = QStringLiteral(
    "Another user deleted this record after it was shown.\n\n"
    "Save what you typed as a new record?");
inline const QString kDeleted = QStringLiteral(
    "Another user deleted this record after it was shown, so the next record is shown instead.");
inline const QString kFieldsChanged =
    QStringLiteral("Another user changed the fields of this database, so the form is built again.");

inline QStringList names(const QList<QVariantList>& rows, int column) {
  QStringList out;
  for (const QVariantList& row : rows) out << row.value(column).toString();
  return out;
}

// One record, "Ann", being edited to "Anna" after another user changed it to "Annie".
inline Form1* editAgainstAnotherUser(AppFixture& app) {
  app.addFields({text("Name")});
  app.addRecords({{"Ann"}});
  Form1* f = app.openEditor();
  if (!f) return nullptr;
  press(f, Form1::cmdEditRecord);
  f->Text1[0]->setText("Anna");
  app.changeRecord(1, 1, "Annie");
  return f;
}

// Presses the button, answering the message boxes it shows in turn; tells what they showed.
inline QList<MessageBoxSeen> pressAnswering(Form1* f, int command, const QStringList& answers) {
  return answeringBoxesWith(answers, [f, command] { press(f, command); });
}

}  // namespace users_test
