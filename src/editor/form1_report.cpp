// The spreadsheet report of the records: the fields of the page on show, as the header names
// them, for every record of the table. The report reads the records on its own, so the record
// editor's current record, counter and page stay as they were.

#include "editor/form1.h"

#include "editor/report_export.h"
#include "ui/look.h"
#include "ui/pointer.h"
#include "ui/progress.h"

#include <QDir>
#include <QLocale>
#include <QMessageBox>

#include <optional>

namespace {

// The busy pointer for the length of a scope, whatever way it is left.
class BusyPointer {
 public:
  explicit BusyPointer(ui::WindowPointer* pointer)
      : pointer_(pointer), before_(pointer->mousePointer()) {
    pointer_->setMousePointer(ui::vbHourglass);
  }
  ~BusyPointer() { pointer_->setMousePointer(before_); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  ui::WindowPointer* pointer_;
  int before_;
};

// The columns of the page on show: its captions in page order, and the record columns they are
// bound to (the k-th field of page p is column p x 26 + k). A page without fields keeps only the
// hidden template caption, which names no column.
report::Columns pageColumns(const Form1& form) {
  report::Columns columns;
  const auto& labels = form.Label1;
  if (labels.count() == 1 && labels[0]->isHidden()) return columns;
  for (int i : labels.indexes()) {
    columns.captions << labels[i]->caption();
    columns.ordinals << form.mPageColumns.value(i, form.SSTab1->tab() * Form1::kFieldsPerPage + i + 1);
  }
  return columns;
}

QString tooManyRecords(long records) {
  return Form1::tr(
             "The table holds %1 records, but a worksheet holds no more than %2 "
             "below its header row.\nNo report was made.")
      .arg(QLocale().toString(qlonglong(records)),
           QLocale().toString(qlonglong(report::kMaxRecords)));
}

QString cutCells(int cells) {
  return Form1::tr(
             "%n value(s) held more text than a cell can hold (%1 characters) and were cut to "
             "fit in the report.",
             nullptr, cells)
      .arg(QLocale().toString(sheet::MaxCellText));
}

QString writingRecords(long records) {
  return Form1::tr("Writing %Ln record(s) to the report...", nullptr, int(records));
}

// The export with a progress dialog once it takes a while: records written of the table's,
// with Cancel. The dialog is gone when this returns.
report::Outcome exportShowingProgress(QWidget* window, const adodb::Connection& connection,
                                      const report::Columns& columns) {
  std::optional<ui::Progress> progress;
  return report::exportRecords(connection, columns, [&](long written, long total) {
    if (!progress) {
      progress.emplace(window, writingRecords(total), total);
      progress->refuseClosing();  // closing the editor would let go of the records being read
    }
    // Every record is in: what is left is packing the file.
    if (written >= total) progress->setWhat(Form1::tr("Finishing the report file..."));
    return progress->step(written);
  });
}

}  // namespace

void Form1::generateReports() {
  const report::Columns columns = pageColumns(*this);
  if (columns.captions.isEmpty()) {
    readFields();  // a catalogue that cannot be read (a damaged file) is told as it is
    QMessageBox::information(this, ui::applicationTitle(),
                             tr("There are no fields to report.\nAdd fields with "
                                "\"Setup Fields\" first."));
    return;
  }
  report::Outcome outcome;
  try {
    BusyPointer busy(pointer());
    outcome = exportShowingProgress(this, mConnection, columns);
  } catch (const sheet::Error& e) {
    // An error of the data store goes on to the command bar, which shows it.
    if (e.kind() == sheet::Error::OpenFailed)
      QMessageBox::warning(this, ui::applicationTitle(), e.message());
    else
      QMessageBox::critical(this, ui::applicationTitle(), e.message());
    return;
  }
  if (outcome.cancelled) return;
  if (!outcome.shown) {
    QMessageBox::warning(this, ui::applicationTitle(), tooManyRecords(outcome.records));
    return;
  }
  const QString folderProblem = sheet::temporaryFolderProblem();
  if (!folderProblem.isEmpty())
    QMessageBox::information(this, ui::applicationTitle(),
                             folderProblem + tr("\nThe report was written to %1.")
                                                 .arg(QDir::toNativeSeparators(outcome.fileName)));
  if (outcome.truncatedCells > 0)
    QMessageBox::information(this, ui::applicationTitle(), cutCells(outcome.truncatedCells));
}
