// The report is driven the way a spreadsheet program is driven through automation, in the order
// the program expects: quieten it, add a workbook, trim it to one sheet, fill the sheet, select,
// show, and give the program back its usual settings.

#include "editor/report_export.h"

#include "data/statements.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace report {

namespace {

struct Report {
  Q_DECLARE_TR_FUNCTIONS(Report)
};

// The worksheet's name, in the user's language: the workbook is theirs to read and keep.
QString sheetName() { return Report::tr("Reports"); }

void openRecords(adodb::Recordset& records, const adodb::Connection& connection) {
  records.Open(sql::kRecordRead, connection, adodb::adOpenStatic, adodb::adLockReadOnly, -1);
}

// A field whose column has gone from the table (changed behind the field definitions) is told
// by name before anything is built.
void requireColumns(const adodb::Recordset& records, const Columns& columns) {
  for (int j = 0; j < columns.captions.size(); ++j) {
    const int ordinal = columns.ordinals.value(j, -1);
    if (ordinal >= 1 && ordinal < records.FieldCount()) continue;
    throw adodb::Error(adodb::errors::ItemNotFound,
                       Report::tr("The table CustomTable has no column for the field \"%1\", "
                                  "so no report was made.")
                           .arg(columns.captions[j]));
  }
}

// No redraw, no questions, no events and no interruption while the sheet is built.
void quieten(sheet::Application& app) {
  app.setScreenUpdating(false);
  app.setDisplayAlerts(false);
  app.setEnableEvents(false);
  app.setEnableCancelKey(sheet::xlDisabled);
  app.setCursor(sheet::xlWait);
}

// A new workbook comes with as many sheets as the program is set to give it; one is kept.
void removeSurplusSheets(sheet::Application& app) {
  const int a = app.Sheets().Count();
  const int b = app.Sheets().Count();
  const int surplus = a == 1 ? 0 : b - 1;
  for (int i = 0; i < surplus; ++i) app.Sheets().Item(2).Delete();
}

sheet::Worksheet& prepareSheet(sheet::Application& app) {
  sheet::Worksheet& ws = app.Sheets().Item(app.Sheets().Count());
  ws.PageSetup().setOrientation(sheet::xlLandscape);
  ws.setName(sheetName());
  return ws;
}

void writeHeader(sheet::Worksheet& ws, const QStringList& captions) {
  for (int j = 1; j <= captions.size(); ++j) {
    const sheet::Range cell = ws.Cells(1, j);
    cell.setValue(captions[j - 1]);
    cell.Font().setBold(true);
  }
}

// A value as the text the column holds, so that nothing is read as a number: the bytes go on as
// they are stored. Only bytes that begin with a byte order mark take the way through the value's
// text, where a blob (stored by another program) loses the mark as the editor shows it.
bool startsWithByteOrderMark(QByteArrayView bytes) {
  return bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB &&
         uchar(bytes[2]) == 0xBF;
}

void writeValue(const sheet::Range& cell, const adodb::Field& field) {
  const QByteArrayView bytes = field.Utf8();
  if (startsWithByteOrderMark(bytes))
    cell.setValue(QVariant(field.Value().toString()));
  else
    cell.setValue(sheet::Utf8(bytes));
}

// Returns false when the progress said stop.
bool writeRows(sheet::Worksheet& ws, adodb::Recordset& records, const Columns& columns,
               const Progress& progress, long total) {
  std::vector<adodb::Field> fields;
  for (int ordinal : columns.ordinals) fields.push_back(records.Fields(ordinal));
  const int n = static_cast<int>(fields.size());
  if (progress && !progress(0, total)) return false;
  for (int r = 2; !records.IsEOF(); ++r) {
    for (int j = 1; j <= n; ++j) {
      writeValue(ws.Cells(r, j), fields[j - 1]);
      ws.Columns(j).AutoFit();
    }
    records.MoveNext();
    if (progress && !progress(r - 1, total)) return false;
  }
  return true;
}

// Shows the workbook (for this model: writes it and opens it) and restores the settings that
// quieten() changed, to the program's usual values.
void finish(sheet::Application& app) {
  app.Range(QStringLiteral("C5")).Select();
  app.Sheets().Item(1).Select();
  app.setVisible(true);
  app.setCursor(sheet::xlDefault);
  app.setScreenUpdating(true);
  app.setDisplayAlerts(true);
  app.setEnableEvents(true);
  app.setEnableCancelKey(sheet::xlInterrupt);
}

}  // namespace

Outcome exportRecords(const adodb::Connection& connection, const Columns& columns,
                      const Progress& progress) {
  Outcome outcome;
  // Read first: a table a worksheet cannot hold is refused before anything is built.
  adodb::Recordset records;
  openRecords(records, connection);
  requireColumns(records, columns);
  outcome.records = records.RecordCount();
  if (outcome.records > kMaxRecords) return outcome;

  // A stopped report drops the workbook unwritten, with the application.
  sheet::Application app;
  const long total = outcome.records;
  if (progress) app.setWaitHook([&] { return progress(total, total); });
  quieten(app);
  app.Workbooks().Add();
  removeSurplusSheets(app);
  sheet::Worksheet& ws = prepareSheet(app);
  writeHeader(ws, columns.captions);
  outcome.cancelled = !writeRows(ws, records, columns, progress, total);
  if (outcome.cancelled) return outcome;
  if (records.State() == adodb::adStateOpen) records.Close();
  try {
    finish(app);
  } catch (const sheet::Error& e) {
    if (e.kind() != sheet::Error::Cancelled) throw;
    outcome.cancelled = true;
    return outcome;
  }
  outcome.shown = true;
  outcome.fileName = app.fileName();
  outcome.truncatedCells = app.truncatedCells();
  return outcome;
}

}  // namespace report
