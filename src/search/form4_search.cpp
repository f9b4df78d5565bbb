// The search (a column per field of the editor's page on show, a row per matching record) and
// the choice of a record, which becomes the record editor's current record.

#include "search/form4.h"

#include "data/access1.h"
#include "data/statements.h"
#include "editor/form1.h"
#include "editor/globals.h"
#include "search/record_search.h"
#include "ui/events.h"
#include "ui/controls.h"
#include "ui/listview.h"
#include "ui/look.h"
#include "ui/progress.h"
#include "ui/vbtext.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// The ID column is there for the choice, not to be read.
constexpr double kIdColumnWidth = 1;
constexpr double kFieldColumnWidth = 1440;
// How far a search is, in thousandths of the key range read.
constexpr qint64 kProgressSteps = 1000;
// Once the list is full, the rows read are listed at most this often: each listing makes the
// view take in the rows and paint those on show again.
constexpr qint64 kListEveryMs = 500;

// Back to where the records stood before a failed look-up. From BOF or EOF no record was on
// show, so there is nothing to return to.
void returnTo(adodb::Recordset& records, long position) {
  if (position >= 1 && position <= records.RecordCount()) records.setAbsolutePosition(position);
}

// The editor's records stand in key order, so the record with that key is the current one, or
// lies ahead of it or behind it.
adodb::SearchDirectionEnum directionTo(adodb::Recordset& records, qint64 id) {
  if (records.IsBOF()) return adodb::adSearchForward;
  if (records.IsEOF()) return adodb::adSearchBackward;
  const qint64 current = records.Fields(0).Value().toLongLong();
  return id >= current ? adodb::adSearchForward : adodb::adSearchBackward;
}

}  // namespace

QStringList Form4::searchFields() const {
  // With no field at all only the hidden template caption is left, and it names no column.
  QStringList fields;
  for (int i = 0; i < editor_->Label1.count(); ++i) {
    const ui::AutoLabel* caption = editor_->Label1[i];
    if (caption && !caption->isHidden()) fields << caption->caption();
  }
  return fields;
}

void Form4::search() {
  const QString text = Text1->text();
  if (ui::Trim(text).isEmpty()) return;
  const QString problem = sql::quotedTextProblem(tr("The search text"), text);
  if (!problem.isEmpty()) {
    QMessageBox::warning(this, ui::applicationTitle(), problem);
    return;
  }
  // Fields another user added or deleted since the form was built: the editor follows them
  // first (and says which went), so that the search names only columns that are there.
  if (!editor_->guarded([this] { editor_->keepUpWithFields(false); })) return;
  // Each field is shown from the record column the editor binds it to (the k-th field of page p
  // is column p x 26 + k); a field without a column has nothing to search. Column 0 is the ID.
  const QStringList captions = searchFields();
  const int page = editor_->SSTab1->tab();
  QStringList fields;
  std::vector<int> columns;
  for (int k = 0; k < captions.size(); ++k) {
    const int column = editor_->mPageColumns.value(k, page * Form1::kFieldsPerPage + k + 1);
    if (column < 0) continue;
    fields << captions[k];
    columns.push_back(column);
  }
  // No field on show may come of a catalogue that cannot be read: that is told as it is.
  if (fields.isEmpty()) editor_->readFields();
  const QString statement = sql::recordSearch(fields, text);
  std::unique_ptr<search::RecordSearch> run;
  search::ResultList::Rows rows;
  std::vector<qint64> first;
  std::vector<QStringList> firstRows;
  if (!statement.isEmpty()) {
    const adodb::Connection connection = Access1::openConnection();
    rows.reader = std::make_shared<search::RowReader>(connection, columns);
    run = std::make_unique<search::RecordSearch>(connection, statement);
    first = run->next();
    // The first rows are on show at once; read here, a failure leaves the list as it was.
    const size_t ahead = std::min<size_t>(first.size(), search::ResultList::kBlockRows);
    if (ahead > 0) firstRows = rows.reader->read(first.data(), ahead);
    // The window closed while the first step waited for the database server (its wait dialog
    // lets the window's events through): the search ended with it, nothing of it goes on. (An
    // earlier search ending meanwhile is no reason to stop: this one replaces it below.)
    if (!isVisible()) return;
  }
  // Only a search that ran replaces the list, so a failed one leaves the earlier results whole.
  stopSearch();
  untoldFailure_.clear();  // it was about the rows this search replaces
  ++searches_;
  Shown before;
  before.fields = fields_;
  before.selected = ListView1->selectedRow();
  before.statement = statement_;
  before.rows = results_->swapRows(std::move(rows));
  statement_ = statement;
  showColumns(fields);
  results_->keepFirstRows(std::move(firstRows));
  results_->append(first);
  results_->publish();
  if (!run || run->finished()) {
    finishSearch();
    return;
  }
  run_ = std::move(run);
  before_ = std::move(before);
  progress_ = std::make_unique<ui::Progress>(
      this, tr("Searching the records for \"%1\"...").arg(text), kProgressSteps);
  listed_.start();
  more_.start();
}

void Form4::showColumns(const std::optional<QStringList>& fields) {
  fields_ = fields;
  ListView1->clearColumns();
  if (!fields) return;
  ListView1->addColumn(QStringLiteral("ID"), kIdColumnWidth);
  for (const QString& field : *fields) ListView1->addColumn(field, kFieldColumnWidth);
}

void Form4::readMore() {
  if (!run_) return;
  std::vector<qint64> keys;
  std::exception_ptr failure;
  try {
    keys = run_->next();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The rows read so far stay listed. The progress goes first, so the message can be answered.
    finishSearch();
    editor_->guarded([&] { std::rethrow_exception(failure); });
    return;
  }
  // A Cancel pressed while this step ran counts, also when the step was the last.
  if (progress_->cancelled()) {
    cancelSearch();
    return;
  }
  results_->append(keys);
  if (run_->finished()) {
    finishSearch();
    return;
  }
  if (!listFull() || listed_.elapsed() >= kListEveryMs) {
    results_->publish();
    listed_.restart();
  }
  if (stepProgress()) more_.start();
}

// The list has rows down to its last line on show.
bool Form4::listFull() const {
  return ListView1->rowAt(ListView1->viewport()->height() - 1) >= 0;
}

// Shows how far the search is and lets the window paint; false when the search is over: cancelled
// there, or ended or replaced by what ran meanwhile (closing the window, a new search).
bool Form4::stepProgress() {
  const quint64 run = runs_;
  stepping_ = true;
  const bool goOn = progress_->step(qint64(run_->share() * kProgressSteps));
  stepping_ = false;
  retired_.reset();
  if (run != runs_) return false;
  if (!goOn) cancelSearch();
  return goOn;
}

void Form4::finishSearch() {
  results_->publish();
  stopSearch();
  emit searchFinished();
  if (!untoldFailure_.isEmpty()) tellReadFailure(std::exchange(untoldFailure_, QString()));
}

// Back to the list as it was before the search began; nothing is chosen.
void Form4::cancelSearch() {
  Shown before = std::move(before_);
  stopSearch();
  untoldFailure_.clear();  // it was about the rows that go now
  statement_ = before.statement;
  showColumns(before.fields);
  results_->swapRows(std::move(before.rows));
  ListView1->selectRow(before.selected);
  emit searchFinished();
}

void Form4::stopSearch() {
  ++runs_;
  more_.stop();
  run_.reset();
  before_ = Shown();
  // A progress whose step is running (the window's events are handled within it) goes after it.
  if (stepping_) retired_ = std::move(progress_);
  progress_.reset();
}

void Form4::tellReadFailure(const QString& description) {
  // While a search reads, only its progress can be answered: the message waits for its end.
  if (searching()) {
    untoldFailure_ = description;
    return;
  }
  ui::showError(editor_, description);
}

void Form4::chooseRecord() {
  if (ListView1->rowCount() == 0) return;
  const int selected = ListView1->selectedRow();
  const QString id = ListView1->text(selected >= 0 ? selected : 0);
  if (!showInEditor(id)) {
    QMessageBox::warning(this, ui::applicationTitle(),
                         tr("Record %1 is no longer in the database: another user "
                            "deleted it after the search listed it.")
                             .arg(id));
    return;
  }
  ++choices_;
  stopSearch();
  ui::DoEvents(2);
  // The editor's next activation must keep this record on show instead of rebuilding.
  Globals::gSkipRebuild = Globals::vbTrue;
  accept();
}

bool Form4::showInEditor(const QString& id) {
  // Fields another user added or deleted meanwhile: the editor's form and records follow them
  // first, so that the record is read with the columns the table has now.
  editor_->keepUpWithFields(false);
  adodb::Recordset& records = editor_->mRSRecords;
  const long before = records.AbsolutePosition();
  // One move, straight to the record: a move that fails leaves the records where they stood.
  // Find is a move: it sees the records as they are now, those others added or deleted too.
  records.Find(sql::recordLocate(id), 0, directionTo(records, id.toLongLong()));
  if (records.IsEOF() || records.IsBOF()) {
    returnTo(records, before);
    // The count may have changed with what others did: the counter says it as it is now.
    editor_->setFieldsData();
    editor_->mIndex = static_cast<qint32>(records.AbsolutePosition());
    return false;
  }
  try {
    // A record deleted by another program since the editor read its keys is still a position
    // to move to; its values fail, and must fail before the editor shows any of them. The key
    // alone tells, without teaching the editor's cursor to read every column from now on.
    records.Fields(0).Value();
    editor_->setFieldsData();
  } catch (const adodb::Error&) {
    returnTo(records, before);
    throw;
  }
  editor_->mIndex = static_cast<qint32>(records.AbsolutePosition());
  return true;
}
