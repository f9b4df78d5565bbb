/*
 * Builds and runs the dialog that lists deleted records and fields and puts one back. listEntries
 * asks trash::keys for the keys that match the search text, under a progress dialog that can be
 * cancelled. It then hands those keys to the result list with an EntryRows reader, which reads and
 * formats only the rows on show through rowTexts. Put Back, or a double click, takes the hidden
 * key of the selected row and runs trash::restore through watched, which sets working_ so that
 * done refuses to close while the shared connection is busy. A FieldsGone outcome asks the user
 * first, and a Yes reruns the restore with the extra flag set. The outcome is then told and the
 * list reloaded.
 */
#include "recovery/deleted_window.h"

#include "data/access1.h"
#include "data/field_types.h"
#include "data/statements.h"
#include "editor/main_module.h"
#include "ui/listview.h"
#include "ui/look.h"
#include "ui/progress.h"
#include "ui/pushcheck.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>

#include <climits>

namespace recovery {

namespace {

// The height of the three command buttons, in the same units as the ui::place positions below.
constexpr double kButtonHeight = 400;
// The longest value shown. A longer value keeps its first 39 characters plus an ellipsis, so it is
// still 40 characters long.
constexpr int kShownCharacters = 40;

// A value as one short line: the list is for finding an entry, not for reading whole values.
QString shortText(const QVariant& value) {
  // A null value shows as an empty cell. simplified() folds line breaks and runs of blanks into
  // single spaces, so a value fits on one line. For example, a 50-character note becomes its first
  // 39 characters followed by the ellipsis.
  if (value.isNull()) return QString();
  const QString text = value.toString().simplified();
  return text.size() <= kShownCharacters ? text : text.left(kShownCharacters - 1) + QChar(0x2026);
}

// The list's "What" (Record 5, Field "Notes") inside a sentence. English writes it with a small
// letter there; a language that keeps a noun's capital (German) says so in its translation.
QString inSentence(const QString& what) {
  //: Answer "lower-case" when the language writes the list's "Record 5" or "Field "Notes"" with a
  //: small first letter inside a sentence ("Putting back record 5..."), else "keep".
  if (DeletedWindow::tr("lower-case") != QLatin1String("lower-case")) return what;
  // This line is reached when the marker comes back unchanged, as it does untranslated or answered
  // "lower-case". "Field "Notes"" then reads "field "Notes"" inside "Putting back ...". Any other
  // answer returns the listed text as it is.
  return what.left(1).toLower() + what.mid(1);
}

// Reads the rows of the entries on show by their keys.
class EntryRows : public search::KeyedRows {
 public:
  explicit EntryRows(adodb::Connection connection) : connection_(std::move(connection)) {}
  // Called by the result list with the keys of the rows it needs. It returns one row of texts for
  // each entry that trash::read yields.
  std::vector<QStringList> read(const qint64* keys, size_t n) override {
    std::vector<QStringList> rows;
    for (const trash::Entry& entry : trash::read(connection_, keys, n))
      rows.push_back(entry.key == 0 ? QStringList() : DeletedWindow::rowTexts(entry));
    return rows;
  }

 private:
  adodb::Connection connection_;
};

// Zero or a negative number of days means entries are kept until they are put back. Otherwise %Ln
// picks the plural form for the count: 1 gives "1 day" and 30 gives "30 days".
QString keptFor(int days) {
  if (days <= 0) return DeletedWindow::tr("Deleted records and fields are kept until they are put back.");
  return DeletedWindow::tr(
      "Deleted records and fields are kept for %Ln day(s), then removed when Pelmora starts.",
      nullptr, days);
}

}  // namespace

// CustomizeWindowHint keeps only the listed hints: a title, a system menu and a close button, with
// no minimise or maximise. results_ is parented to the dialog, so Qt deletes it with the window.
DeletedWindow::DeletedWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      results_(new search::ResultList(this)) {
  setObjectName(QStringLiteral("DeletedWindow"));
  setWindowTitle(tr("Deleted Records"));
  buildLayout();
}

// Hands back the connection that Form_Load opened.
DeletedWindow::~DeletedWindow() { Access1::releaseConnection(mConnection); }

void DeletedWindow::buildLayout() {
  ui::applyLook(this, ui::kFormFontSize);
  // The list below spans from 120 to 9495 (120 + 9375), which leaves the same 120 gap on each side
  // of the 9615-wide client area.
  ui::setClientSize(this, 9615, 5565);

  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  // The search text has no length cap. listEntries checks it with sql::quotedTextProblem before
  // any query runs.
  Text1->setMaxLength(INT_MAX);
  Text1->setPlaceholderText(tr("The beginning of a value, a record number or a field"));
  ui::makeWhite(Text1);
  ui::place(Text1, 120, 120, 7575, 400);
  // The filter turns Return and Enter in this box into a press of Search.
  Text1->installEventFilter(this);

  Check3 = ui::newCommandButton(this, QStringLiteral("Check3"), tr("Search"), 7800, 120,
                                1695, kButtonHeight);

  ListView1 = new ui::ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setSource(results_);
  ListView1->setToolTip(tr("Double click to put back"));
  ui::place(ListView1, 120, 600, 9375, 3960);
  // With a width of 1 the key column is practically hidden. putBackSelected still reads the key
  // back from it as the row's text.
  ListView1->addColumn(tr("Entry"), 1);  // the key, for putting back
  ListView1->addColumn(tr("Deleted"), 1800);
  ListView1->addColumn(tr("What"), 2100);
  ListView1->addColumn(tr("First values"), 5400);

  // The label text is fixed at construction, from the setting in effect at that moment.
  Label1 = new QLabel(keptFor(Access1::settings().keepDeletedDays), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  ui::place(Label1, 120, 4620, 9375, 315);

  Check1 = ui::newCommandButton(this, QStringLiteral("Check1"), tr("Put Back"), 120,
                                5040, 4620, kButtonHeight);
  Check2 = ui::newCommandButton(this, QStringLiteral("Check2"), tr("Close"), 4875,
                                5040, 4620, kButtonHeight);
  ui::chainTabOrder({Text1, Check3, ListView1, Check1, Check2});
  Text1->setFocus();

  connect(Check3, &ui::PushCheck::Click, this, [this] { listEntries(); });
  connect(Check1, &ui::PushCheck::Click, this, [this] { putBackSelected(); });
  connect(Check2, &ui::PushCheck::Click, this, [this] { reject(); });
  // A double click goes through the Put Back button, so it follows exactly the same path as
  // clicking it.
  connect(ListView1, &ui::ListView::DblClick, this, [this] { Check1->press(); });
  // A failure while reading the rows on show is reported here, apart from the search that found
  // the keys.
  connect(results_, &search::ResultList::readFailed, this,
          [this](const QString& description) { ui::showError(this, description); });
}

// The order matters: the connection must be open before listEntries queries through it. If
// openConnection throws, the window is neither centred nor filled.
void DeletedWindow::Form_Load() {
  mConnection = Access1::openConnection();
  Main::centerForm(this);
  listEntries();
}

bool DeletedWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // The key is consumed after pressing Search, so the dialog's own Enter handling for a default
    // button never sees it.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Check3->press();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Close, Escape and the title-bar button all end in done. This single check therefore blocks every
// way of closing while working_ is set.
void DeletedWindow::done(int result) {
  if (working_) return;  // closing would let go of the connection the work runs on
  QDialog::done(result);
}

QStringList DeletedWindow::rowTexts(const trash::Entry& entry) {
  const QString deleted = entry.deletedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  QStringList values;
  // A field entry shows its type as fieldtypes::shown gives it, how many values it kept, and the
  // first of those values joined by " · ". When there are no first values, the ": ..." part is
  // left off.
  if (entry.isField) {
    for (const auto& value : entry.first) values << shortText(value.second);
    const QString kept = entry.kept == 0 ? tr("no values")
                                         : tr("%Ln value(s)", nullptr, int(entry.kept));
    return {deleted, tr("Field \"%1\"").arg(entry.field),
            QStringLiteral("%1, %2%3").arg(fieldtypes::shown(entry.type), kept,
                                           values.isEmpty() ? QString()
                                                            : QStringLiteral(": ") +
                                                                  values.join(QStringLiteral(" · ")))};
  }
  // A record entry lists its first values as "field: value" pairs, each value shortened by
  // shortText.
  for (const auto& [field, value] : entry.first)
    values << QStringLiteral("%1: %2").arg(field, shortText(value));
  return {deleted, tr("Record %1").arg(entry.recordId), values.join(QStringLiteral(" · "))};
}

void DeletedWindow::listEntries() {
  // A text of blanks alone finds everything, as an empty one does.
  const QString text = Text1->text().trimmed().isEmpty() ? QString() : Text1->text();
  // A text the query could not quote is refused with a warning before anything is read, and the
  // list stays as it was.
  const QString problem = sql::quotedTextProblem(tr("The search text"), text);
  if (!problem.isEmpty()) {
    QMessageBox::warning(this, ui::applicationTitle(), problem);
    return;
  }
  std::vector<qint64> keys;
  try {
    ui::Progress progress(this, tr("Looking through the deleted records..."));
    // Each progress step is reported through the connection. The guard removes the callback on
    // every way out, because the callback refers to progress, a local that ends with the block.
    mConnection.setProgress([&progress] { return progress.step(); });
    const auto stopWatching = qScopeGuard([this] { mConnection.setProgress({}); });
    keys = trash::keys(mConnection, text);
  } catch (const adodb::Error& e) {
    // A cancelled look leaves the list as it was.
    if (e.Number() != adodb::errors::OperationCancelled) ui::showError(this, e.Description());
    return;
  }
  // The list switches to a fresh reader only after the keys have arrived, so a failed or cancelled
  // search keeps the old rows. append and publish then show the new keys.
  results_->swapRows({{}, std::make_shared<EntryRows>(mConnection)});
  results_->append(keys);
  results_->publish();
}

trash::Outcome DeletedWindow::watched(const QString& what,
                                      const std::function<trash::Outcome()>& work) {
  ui::Progress progress(this, what);
  progress.refuseClosing();
  // working_ is set before the work and cleared by the guard even when the work throws. done
  // therefore blocks closing exactly while the connection is busy.
  working_ = true;
  mConnection.setProgress([&progress] { return progress.step(); });
  const auto stopWatching = qScopeGuard([this] {
    mConnection.setProgress({});
    working_ = false;
  });
  return work();
}

void DeletedWindow::putBackSelected() {
  // An empty list makes Put Back do nothing, without showing the "select first" message.
  if (ListView1->rowCount() == 0) return;
  const int row = ListView1->selectedRow();
  if (row < 0) {
    QMessageBox::information(this, ui::applicationTitle(),
                             tr("Select a deleted record or field in the list first."));
    return;
  }
  // The key comes from the hidden first column, and the "What" column (index 2) supplies the
  // wording for the messages.
  const qint64 entry = ListView1->text(row).toLongLong();
  const QString what = ListView1->subItem(row, 2);
  trash::Outcome outcome;
  try {
    const QString doing = tr("Putting back %1...").arg(inSentence(what));
    // The first try runs without the extra flag. Only a FieldsGone outcome that the user accepts
    // in askWithoutGone reruns the restore with true.
    outcome = watched(doing, [&] { return trash::restore(mConnection, entry); });
    if (outcome.result == trash::Outcome::FieldsGone && askWithoutGone(outcome))
      outcome = watched(doing, [&] { return trash::restore(mConnection, entry, true); });
  } catch (const adodb::Error& e) {
    // A cancel and any other database error both end here. The list is not reloaded.
    if (e.Number() == adodb::errors::OperationCancelled)
      QMessageBox::information(this, ui::applicationTitle(),
                               tr("Putting back %1 was cancelled. Nothing was changed.")
                                   .arg(inSentence(what)));
    else
      ui::showError(this, tr("%1\nNothing was changed.").arg(e.Description()));
    return;
  }
  if (outcome.result == trash::Outcome::FieldsGone) return;  // the user said No
  tellOutcome(outcome);
  // Restored and NotThere both change what the list should show, so the list is reloaded, and only
  // Restored counts toward putBack(). The same row index is selected again, clamped to the last
  // row: putting back row 4 of rows 0 to 4 leaves four rows and selects row 3.
  if (outcome.result == trash::Outcome::Restored || outcome.result == trash::Outcome::NotThere) {
    if (outcome.result == trash::Outcome::Restored) ++putBack_;
    listEntries();
    ListView1->selectRow(qMin(row, ListView1->rowCount() - 1));
  }
}

void DeletedWindow::tellOutcome(const trash::Outcome& outcome) {
  const QString title = ui::applicationTitle();
  switch (outcome.result) {
    case trash::Outcome::Restored:
      if (outcome.isField)
        QMessageBox::information(
            this, title,
            tr("The field \"%1\" is back, with its values in %Ln record(s). It is the last field "
               "of the form.", nullptr, int(outcome.values))
                .arg(outcome.field));
      else
        QMessageBox::information(this, title,
                                 tr("Record %1 is back.").arg(outcome.recordId));
      break;
    case trash::Outcome::NotThere:
      QMessageBox::information(
          this, title,
          tr("This is no longer among the deleted records: another user put it back, "
             "or it was removed after the days deleted things are kept."));
      break;
    case trash::Outcome::IdTaken:
      QMessageBox::warning(
          this, title,
          tr("Record %1 cannot be put back under its own number: another record has "
             "the number %1 now. Nothing was changed.")
              .arg(outcome.recordId));
      break;
    case trash::Outcome::FieldExists:
      QMessageBox::warning(
          this, title,
          tr("The field \"%1\" cannot be put back: the database has a field or a "
             "column named \"%1\" again. Delete that field first if the deleted one "
             "should take its place. Nothing was changed.")
              .arg(outcome.field));
      break;
    // FieldsGone has no message of its own: askWithoutGone has already put the question.
    case trash::Outcome::FieldsGone:
      break;
  }
}

bool DeletedWindow::askWithoutGone(const trash::Outcome& outcome) {
  QStringList lines;
  bool onlyShown = false;
  for (const trash::Outcome::GoneValue& gone : outcome.gone) {
    // A null value shows as "(empty)". Any value that was not handed to a deleted field sets
    // onlyShown, which adds the warning to copy it before answering.
    const QString value = gone.value.isNull() ? tr("(empty)") : gone.value.toString();
    lines << QStringLiteral("%1: %2%3")
                 .arg(gone.field, value,
                      gone.handedToField ? tr("   (kept with the deleted field)")
                                         : QString());
    onlyShown = onlyShown || !gone.handedToField;
  }
  QString text = tr("Record %1 held values in fields that are no longer in the "
                    "database:\n\n%2\n\n")
                     .arg(outcome.recordId)
                     .arg(lines.join(u'\n'));
  if (onlyShown)
    text += tr("A value not kept with a deleted field is shown here only: copy it "
               "first if you need it.\n\n");
  text += tr("Put the record back without these fields?");
  QMessageBox question(QMessageBox::Question, tr("Question"), text,
                       QMessageBox::Yes | QMessageBox::No, this);
  // No is the default, so Enter leaves the record deleted. The selectable text lets the user copy
  // the shown values before choosing.
  question.setDefaultButton(QMessageBox::No);
  question.setTextInteractionFlags(Qt::TextSelectableByMouse);
  return question.exec() == QMessageBox::Yes;
}

}  // namespace recovery
