#include "designer/form6.h"

#include "backup/backup.h"
#include "data/access1.h"
#include "data/field_types.h"
#include "data/schema.h"
#include "data/statements.h"
#include "designer/designer_support.h"
#include "designer/form2.h"
#include "editor/form1.h"
#include "editor/globals.h"
#include "editor/main_module.h"
#include "ui/events.h"
#include "ui/look.h"
#include "ui/pointer.h"
#include "ui/progress.h"
#include "ui/twips.h"

#include <QLocale>
#include <QMessageBox>
#include <QShortcut>
#include <QScopeGuard>
#include <QTimer>

#include <vector>

QString Form6::addCaption() { return tr("Add Field"); }
QString Form6::updateCaption() { return tr("Update Field"); }

namespace {

QString columnText(adodb::Recordset& rs, int ordinal) {
  return rs.Fields(ordinal).Value().toString();
}

// The catalogue's rows, its columns taken by position: caption, type, size, values.
std::vector<QStringList> readCatalogue(const adodb::Connection& connection) {
  adodb::Recordset rs;
  rs.Open(sql::kCatalogueRead, connection, adodb::adOpenStatic, adodb::adLockReadOnly);
  std::vector<QStringList> rows;
  for (; !rs.IsEOF(); rs.MoveNext())
    rows.push_back({columnText(rs, 0), columnText(rs, 1), columnText(rs, 2), columnText(rs, 3)});
  if (rs.State() == adodb::adStateOpen) rs.Close();
  return rows;
}

// What the user is told when the deleted definition's column is another field's too: it stays,
// with its values, for the field (still listed) that names it.
QString columnIsShared(const ui::ListView& list, const QString& caption) {
  QString other;
  for (int r = 0; r < list.rowCount() && other.isEmpty(); ++r)
    if (list.text(r).compare(caption, Qt::CaseInsensitive) == 0) other = list.text(r);
  return Form6::tr("The field \"%1\" shared its column with the field \"%2\", so the column "
                   "and its values stay with \"%2\". Only the definition of \"%1\" has "
                   "been removed.")
      .arg(caption, other);
}

}  // namespace

Form6::Form6(Form1* editor)
    : QDialog(editor, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      editor_(editor) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(tr("Setup Fields"));
  buildLayout();
  pointer_ = new ui::WindowPointer(this);
  registerHover();
}

Form6::~Form6() = default;

void Form6::buildLayout() {
  ui::applyLook(this, ui::kFormFontSize);
  ui::setClientSize(this, 6945, 4905);

  Check2 = ui::newCommandButton(this, QStringLiteral("Check2"), tr("Create New Field"),
                               120, 120, 2160, 400);
  Check3 = ui::newCommandButton(this, QStringLiteral("Check3"),
                               tr("Delete Selected Field"), 2400, 120, 2160, 400);
  Check5 = ui::newCommandButton(this, QStringLiteral("Check5"),
                               tr("Update Selected Field"), 4680, 120, 2160, 400);

  ListView1 = new ui::ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setToolTip(tr("Double click to edit"));
  ListView1->setAccessibleName(tr("Fields"));
  ui::place(ListView1, 120, 630, 6700, 3660);
  ListView1->addColumn(tr("Field Caption"), 1500);
  ListView1->addColumn(tr("Field Type"), 1500);
  ListView1->addColumn(tr("Field Size"), 1500);
  ListView1->addColumn(tr("Field Values"), 2000);
  // The rows hold the definitions as stored; the type and a check box's Yes and No are shown in
  // the user's language.
  ListView1->list()->setShown([this](int row, int column, const QString& text) {
    if (column == 1) return fieldtypes::shown(text);
    if (column == 3) return fieldtypes::shownValues(ListView1->subItem(row, 1), text);
    return text;
  });

  Check1 = ui::newCommandButton(this, QStringLiteral("Check1"), tr("Close"), 120, 4400,
                               6720, 400);

  ui::chainTabOrder({Check2, Check3, Check5, ListView1, Check1});

  connect(Check2, &ui::PushCheck::Click, this, [this] { Check2_Click(); });
  connect(Check3, &ui::PushCheck::Click, this, [this] { Check3_Click(); });
  // The Delete key is "Delete Selected Field", question included.
  auto* deleteKey = new QShortcut(QKeySequence::Delete, this);
  connect(deleteKey, &QShortcut::activated, this, [this] {
    if (Check3->isEnabled()) Check3->press();
  });
  connect(Check5, &ui::PushCheck::Click, this, [this] { Check5_Click(); });
  connect(ListView1, &ui::ListView::DblClick, this, [this] { ListView1_DblClick(); });
  connect(Check1, &ui::PushCheck::Click, this, [this] { close(); });
}

void Form6::registerHover() {
  for (QWidget* b : {Check1, Check2, Check3, Check5}) pointer_->handOver(b);
  pointer_->defaultOver(this);
  pointer_->defaultOver(ListView1);
}

void Form6::Form_Load() {
  mConnection = Access1::openConnection();
  Main::centerForm(this);
  listFields();
  Main::loadHandCursor(pointer_);
}

void Form6::listFields() {
  ListView1->clearRows();
  std::vector<QStringList> rows;
  try {
    rows = readCatalogue(mConnection);
  } catch (const adodb::Error& e) {
    // An empty list offers nothing to change or delete, so nothing is done on stale rows.
    ui::showError(this, e.Description());
    return;
  }
  ListView1->addRows(rows);
}

void Form6::showFieldEditor(const QString& caption, const std::function<void(Form2&)>& fill) {
  Form2 dialog(this);
  try {
    dialog.Form_Load();
  } catch (const adodb::Error& e) {
    ui::showError(this, e.Description());
    return;
  }
  if (fill) fill(dialog);
  dialog.setWindowTitle(caption);
  dialog.exec();
}

void Form6::Check2_Click() {
  // The dialog appends the new row itself.
  showFieldEditor(addCaption(), nullptr);
}

int Form6::fieldRow() {
  if (ListView1->rowCount() == 0) return -1;
  const int row = ListView1->selectedRow();
  if (row < 0)
    QMessageBox::information(this, ui::applicationTitle(),
                             tr("Select a field in the list first."));
  return row;
}

void Form6::fillFieldEditor(Form2& dialog, int row) const {
  dialog.setCaptionText(ListView1->text(row));
  dialog.Text1->setEnabled(false);
  dialog.setTypeText(ListView1->subItem(row, 1));
  dialog.Text2->setText(ListView1->subItem(row, 2));
  dialog.setValueItems(schema::splitValues(ListView1->subItem(row, 3)));
}

void Form6::Check5_Click() {
  const int row = fieldRow();
  if (row < 0) return;
  // The dialog rewrites the selected row itself.
  showFieldEditor(updateCaption(), [&](Form2& dialog) { fillFieldEditor(dialog, row); });
}

void Form6::ListView1_DblClick() { Check5_Click(); }

// Work on the database that may take seconds on a large table (the engine rewrites the whole
// record table to drop a column; counting reads it): a progress dialog with Cancel after half
// a second, the window painting meanwhile. Cancel raises OperationCancelled.
template <typename Work>
auto Form6::watched(const QString& what, Work work) {
  ui::Progress progress(this, what);
  deleting_ = true;
  mConnection.setProgress([&progress] { return progress.step(); });
  const auto stopWatching = qScopeGuard([this] {
    mConnection.setProgress({});
    deleting_ = false;
  });
  return work();
}

void Form6::Check3_Click() {
  const int row = fieldRow();
  if (row < 0) return;
  const QString caption = ListView1->text(row);
  bool holdsValues = true;
  if (!confirmDelete(row, caption, &holdsValues)) return;
  schema::Deleted deleted;
  try {
    deleted = watched(deletingWhat(caption, row), [&] {
      // A copy before a field that holds values goes; the values are kept with the field all
      // the same (also those another user may have typed since they were counted).
      if (holdsValues) backup::beforeBigChange(mConnection);
      return schema::deleteField(mConnection, row, caption);
    });
  } catch (const adodb::Error& e) {
    if (e.Number() == adodb::errors::OperationCancelled)
      QMessageBox::information(this, ui::applicationTitle(), deleteCancelled(caption, row));
    else
      ui::showError(this, designer::nothingChanged(e.Description()));
    return;
  }
  listFields();
  // The row that took the deleted one's place, or the new last row.
  ListView1->selectRow(qMin(row, ListView1->rowCount() - 1));
  Globals::gFieldsChanged = Globals::vbTrue;
  if (deleted == schema::Deleted::DefinitionOnly)
    QMessageBox::information(this, ui::applicationTitle(), columnWasGone(caption, row));
  if (deleted == schema::Deleted::DefinitionOfSharedColumn)
    QMessageBox::information(this, ui::applicationTitle(), columnIsShared(*ListView1, caption));
}

QString Form6::deletingWhat(const QString& caption, int row) {
  return caption.isEmpty() ? tr("Deleting the field in row %1...").arg(row + 1)
                           : tr("Deleting the field \"%1\"...").arg(caption);
}

// Deleting a field drops its values in every record: asked first, No being the default. The
// records that hold a value are counted while the question is on show, a short step at a time,
// and the question then says how many: a large table is asked about at once, not after it was
// read whole (a small one is counted before the question comes). *holdsValues is false when the
// count was made and found no value, not even an empty text.
bool Form6::confirmDelete(int row, const QString& caption, bool* holdsValues) {
  std::unique_ptr<schema::FilledCount> count;
  // A count that fails is left out: the question is asked all the same, and the delete then
  // says what it meets.
  auto countStep = [&] {
    try {
      return count->step();
    } catch (const adodb::Error&) {
      count.reset();
      return true;
    }
  };
  try {
    count = schema::FilledCount::of(mConnection, caption);
  } catch (const adodb::Error&) {
  }
  if (count) countStep();
  auto text = [&] {
    const bool numbered = caption.isEmpty();
    if (count && !count->finished())
      return numbered ? tr("Delete the field in row %1 and its values?\n\nCounting the records "
                           "that hold a value...")
                            .arg(row + 1)
                      : tr("Delete the field \"%1\" and its values?\n\nCounting the records "
                           "that hold a value...")
                            .arg(caption);
    const qlonglong filled = count ? count->filled() : 0;
    if (filled == 0)  // a field no record fills loses nothing but itself
      return numbered ? tr("Delete the field in row %1?").arg(row + 1)
                      : tr("Delete the field \"%1\"?").arg(caption);
    return numbered ? tr("Delete the field in row %1 and its values in %Ln record(s)?", nullptr,
                         int(filled))
                          .arg(row + 1)
                    : tr("Delete the field \"%1\" and its values in %Ln record(s)?", nullptr,
                         int(filled))
                          .arg(caption);
  };
  QMessageBox question(QMessageBox::Question, tr("Question"), text(),
                       QMessageBox::Yes | QMessageBox::No, this);
  question.setDefaultButton(QMessageBox::No);
  QTimer counting;
  connect(&counting, &QTimer::timeout, &question, [&] {
    if (!countStep()) return;
    counting.stop();
    question.setText(text());
  });
  if (count && !count->finished()) counting.start(0);
  const bool yes = question.exec() == QMessageBox::Yes;
  counting.stop();
  *holdsValues = !(count && count->finished() && count->held() == 0);
  return yes;
}

QString Form6::deleteCancelled(const QString& caption, int row) {
  if (caption.isEmpty())
    return tr("Deleting the field in row %1 was cancelled. Nothing was deleted.").arg(row + 1);
  return tr("Deleting the field \"%1\" was cancelled. Nothing was deleted.").arg(caption);
}

QString Form6::columnWasGone(const QString& caption, int row) {
  if (caption.isEmpty())
    return tr("The field in row %1 has no caption, so it had no column in the records. "
              "Its definition has been removed.")
        .arg(row + 1);
  return tr("The column of the field \"%1\" was already gone from the records. Its "
            "definition has been removed.")
      .arg(caption);
}

void Form6::done(int result) {
  if (deleting_) return;  // closing would let go of the connection the delete runs on
  Form_Unload();
  QDialog::done(result);
}

void Form6::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (Globals::gFieldsChanged && editor_) {
    // The flag stays set: the editor's next build reopens the records over the new columns.
    editor_->clearFields();
    editor_->repaint();
    ui::DoEvents(2);
  }
  Access1::releaseConnection(mConnection);
}
