/*
 * Opens the import window and runs the export of every record, each over a connection taken from
 * Access1::openConnection. The save dialog's filter texts also serve as keys: exportAllRecords and
 * exportOptionsFor compare the chosen filter with these functions' results to pick the file's
 * ending and whether it gets a byte order mark, so both sides must produce the same translated
 * text. Failures are shown to the user here, each naming what was left undone.
 */
#include "transfer/transfer.h"

#include "data/access1.h"
#include "transfer/import_window.h"
#include "ui/look.h"
#include "ui/progress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace transfer {

namespace {

// Gives this file's free functions a tr() under the Transfer context.
struct Transfer {
  Q_DECLARE_TR_FUNCTIONS(Transfer)
};

QString workbookFilter() { return Transfer::tr("Excel workbook (*.xlsx)"); }
QString csvFilter() { return Transfer::tr("CSV file, UTF-8 (*.csv)"); }
QString csvMarkFilter() {
  return Transfer::tr("CSV file, UTF-8 with a byte order mark for spreadsheet programs (*.csv)");
}
constexpr int kProgressSteps = 1000;

}  // namespace

long showImport(QWidget* parent) {
  adodb::Connection connection;
  try {
    connection = Access1::openConnection();
  } catch (const adodb::Error& e) {
    ui::showError(parent, e.Description());
    return 0;
  }
  // exec blocks until the window closes; the count is read before the connection is released.
  ImportWindow window(connection, parent);
  window.exec();
  const long imported = window.imported();
  Access1::releaseConnection(connection);
  return imported;
}

QString exportFilters() { return QStringList{workbookFilter(), csvFilter(), csvMarkFilter()}.join(QStringLiteral(";;")); }

exporter::Options exportOptionsFor(const QString& path, const QString& filter) {
  exporter::Options options;
  options.format = exporter::formatFor(path);
  // The mark is written only for a CSV path chosen under the marked filter.
  options.byteOrderMark = options.format == exporter::Format::Csv && filter == csvMarkFilter();
  return options;
}

void exportAllRecords(QWidget* parent, const QString& given, const exporter::Options& givenOptions) {
  QString path = given;
  exporter::Options options = givenOptions;
  if (path.isEmpty()) {
    // The workbook filter is preselected, and QFileDialog writes the user's choice back into
    // filter.
    QString filter = workbookFilter();
    path = QFileDialog::getSaveFileName(parent, Transfer::tr("Export All Records To"),
                                        QDir::home().filePath(Transfer::tr("Records") +
                                                              QStringLiteral(".xlsx")),
                                        exportFilters(), &filter);
    // A cancelled dialog gives an empty path, and nothing is exported.
    if (path.isEmpty()) return;
    // The ending the chosen kind of file asks for, when the name has none of its own.
    if (filter == workbookFilter() && !path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    // A CSV choice adds .csv only when the name has no dot at all, so "list.txt" stays as typed
    // and formatFor decides its format.
    if (filter != workbookFilter() && !path.contains(u'.')) path += QStringLiteral(".csv");
    // Options are built from the final path, so an ending the user typed decides the format.
    options = exportOptionsFor(path, filter);
  }
  exporter::Outcome outcome;
  try {
    // The progress goes before anything is said: while it lives, the window takes no input.
    ui::Progress progress(parent, Transfer::tr("Exporting every record to %1...").arg(QFileInfo(path).fileName()),
                          kProgressSteps);
    // The connection is opened inside the try, so a failure to open is reported like any other
    // database error.
    adodb::Connection connection = Access1::openConnection();
    outcome = exporter::exportAll(connection, path, options,
                                  [&](double done) { return progress.step(qint64(done * kProgressSteps)); });
    Access1::releaseConnection(connection);
  } catch (const exporter::Cancelled&) {
    QMessageBox::information(parent, ui::applicationTitle(), Transfer::tr("The export was cancelled; no file was written."));
    return;
  } catch (const exporter::Error& e) {
    ui::showError(parent, e.description());
    return;
  } catch (const adodb::Error& e) {
    ui::showError(parent, Transfer::tr("%1\n\nNo file was written.").arg(e.Description()));
    return;
  }
  QString told = Transfer::tr("%n record(s) were exported to %1.", nullptr, int(outcome.records))
                     .arg(QDir::toNativeSeparators(path));
  // The exporter's notes follow the count in the same message, each as a paragraph of its own.
  if (!outcome.notes.isEmpty()) told += QStringLiteral("\n\n") + outcome.notes.join(QStringLiteral("\n\n"));
  QMessageBox::information(parent, ui::applicationTitle(), told);
}

}  // namespace transfer
