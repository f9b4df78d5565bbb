/*
 * Takes an import from choosing a file to writing its rows. openFile opens the source and reads
 * the destination; showTable reads a preview of one table and proposes a plan, which fillMapping
 * and fillPreview then show. Edits to the mapping widgets change plan_ through targetChosen,
 * captionEdited and typeChosen, and the first two redraw the preview. Import first checks the
 * plan, then surveys the whole table and asks before values that cannot be read are left out.
 * After that it settles the plan and runs the import. The filling_ flag stops the signals the
 * window raises while filling its own widgets from changing the plan.
 */
#include "transfer/import_window.h"

#include "data/captions.h"
#include "data/field_types.h"
#include "import/run.h"
#include "ui/controls.h"
#include "ui/look.h"
#include "ui/progress.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

namespace transfer {

namespace {

// The first filter lists every ending at once, so the dialog opens showing all the kinds of file
// that can be imported.
QString filters() {
  return ImportWindow::tr(
      "Files Pelmora can import (*.mdb *.accdb *.xlsx *.ods *.csv *.tsv *.txt);;Access databases "
      "(*.mdb *.accdb);;Workbooks (*.xlsx *.ods);;CSV files (*.csv *.tsv *.txt);;All files (*)");
}
// targetChosen tells the choices apart by comparing the box's current text with these texts, so
// they must all differ from one another.
QString skipText() { return ImportWindow::tr("(skip)"); }
QString newFieldText() { return ImportWindow::tr("new field"); }
QString recordNumbersText() { return ImportWindow::tr("the records' numbers (ID)"); }
QString intoFieldText() { return ImportWindow::tr("field \"%1\""); }
// The import code reports work done as a fraction, which is scaled to this many progress steps: a
// done of 0.25 gives step 250 of 1000.
constexpr int kProgressSteps = 1000;

QLabel* label(QWidget* parent, const QString& text, double left, double top, double width) {
  auto* l = new QLabel(text, parent);
  // Every label gets the same height, 255, in the units the other ui::place calls use.
  ui::place(l, left, top, width, 255);
  return l;
}

QString nothingChanged(const QString& description) {
  // surveyFirst and runImport add this sentence to the description of a failure.
  return ImportWindow::tr("%1\n\nNothing was imported; the database is as it was.").arg(description);
}

bool isIdName(const QString& name) {
  // Surrounding blanks and letter case do not count, so " id " is taken as an ID column.
  return name.trimmed().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

}  // namespace

ImportWindow::ImportWindow(const adodb::Connection& connection, QWidget* parent)
    : QDialog(parent), connection_(connection) {
  setObjectName(QStringLiteral("ImportWindow"));
  setWindowTitle(tr("Import Records"));
  buildLayout();
  ui::applyLook(this, ui::kFormFontSize);
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::buildLayout() {
  // Sizes and positions throughout the layout are in twips, the unit also given to ui::toPixels
  // for the mapping's column widths.
  ui::setClientSize(this, 9600, 7860);
  label(this, tr("File:"), 120, 180, 840);
  fileBox = new QLineEdit(this);
  fileBox->setObjectName(QStringLiteral("fileBox"));
  // The path changes only through openFile.
  fileBox->setReadOnly(true);
  ui::place(fileBox, 1080, 120, 6600, 345);
  chooseButton = new QPushButton(tr("Choose File..."), this);
  chooseButton->setObjectName(QStringLiteral("chooseButton"));
  ui::place(chooseButton, 7800, 105, 1680, 375);

  label(this, tr("Table or sheet:"), 120, 630, 1440);
  tableBox = new QComboBox(this);
  tableBox->setObjectName(QStringLiteral("tableBox"));
  ui::place(tableBox, 1680, 570, 3600, 345);
  rowsLabel = new QLabel(this);
  rowsLabel->setObjectName(QStringLiteral("rowsLabel"));
  ui::place(rowsLabel, 5400, 630, 4080, 255);

  label(this, tr("Where each column goes:"), 120, 1080, 4800);
  mapping = new QTableWidget(0, 4, this);
  mapping->setObjectName(QStringLiteral("mapping"));
  mapping->setHorizontalHeaderLabels({tr("Column in the file"), tr("Goes to"), tr("Caption"), tr("Type")});
  mapping->verticalHeader()->hide();
  mapping->horizontalHeader()->setStretchLastSection(true);
  ui::place(mapping, 120, 1350, 9360, 2385);
  // Only the first three columns get widths; Type takes the rest, since the header stretches its
  // last section.
  for (const auto& [column, twips] : {std::pair{0, 2400}, {1, 2640}, {2, 2160}})
    mapping->setColumnWidth(column, ui::toPixels(twips));

  label(this, tr("The first rows, as they will be stored:"), 120, 3855, 6000);
  preview = new QTableWidget(this);
  preview->setObjectName(QStringLiteral("preview"));
  preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui::place(preview, 120, 4125, 9360, 1935);

  label(this, tr("What cannot be read exactly (left out of the import):"), 120, 6180, 7200);
  problemList = new QListWidget(this);
  problemList->setObjectName(QStringLiteral("problemList"));
  ui::place(problemList, 120, 6450, 9360, 840);

  importButton = new QPushButton(tr("Import"), this);
  importButton->setObjectName(QStringLiteral("importButton"));
  // Import stays off until a table with at least one column has been shown.
  importButton->setEnabled(false);
  ui::place(importButton, 5760, 7380, 1680, 375);
  closeButton = new QPushButton(tr("Close"), this);
  closeButton->setObjectName(QStringLiteral("closeButton"));
  ui::place(closeButton, 7800, 7380, 1680, 375);

  connect(chooseButton, &QPushButton::clicked, this, [this] { chooseFile(); });
  connect(tableBox, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    // Ignores the changes openFile makes while refilling the box, and the empty text of a cleared
    // box.
    if (!filling_ && !name.isEmpty()) showTable(name);
  });
  connect(importButton, &QPushButton::clicked, this, [this] { startImport(); });
  // Close rejects the dialog; only a finished import accepts it.
  connect(closeButton, &QPushButton::clicked, this, [this] { reject(); });
  ui::chainTabOrder({chooseButton, tableBox, mapping, preview, problemList, importButton, closeButton});
}

void ImportWindow::chooseFile() {
  // The dialog starts in the folder of the last file opened, or in the home folder before any file
  // has been opened.
  const QString path = QFileDialog::getOpenFileName(this, tr("Import Records From"),
                                                    path_.isEmpty() ? QDir::homePath() : QFileInfo(path_).absolutePath(),
                                                    filters());
  // A cancelled dialog gives an empty path and changes nothing.
  if (!path.isEmpty()) openFile(path);
}

bool ImportWindow::openFile(const QString& path) {
  // The new source is held apart until the destination has also been read. A failure in either
  // step therefore leaves the previous file, table and plan as they were.
  std::unique_ptr<import::Source> source;
  try {
    source = import::openSource(path);
    destination_ = import::readDestination(connection_);
  } catch (const import::Error& e) {
    ui::showError(this, e.description());
    return false;
  } catch (const adodb::Error& e) {
    ui::showError(this, e.Description());
    return false;
  }
  source_ = std::move(source);
  path_ = path;
  fileBox->setText(QDir::toNativeSeparators(path));
  const QStringList tables = source_->tableNames();
  // filling_ keeps the box's own change signals from showing each table as it is added or selected
  // here; showTable runs once, at the end.
  filling_ = true;
  tableBox->clear();
  tableBox->addItems(tables);
  // The records of Pelmora's own tables, when the file holds them.
  for (int i = 0; i < tables.size(); ++i)
    if (tables[i].compare(QLatin1String("CustomTable"), Qt::CaseInsensitive) == 0) tableBox->setCurrentIndex(i);
  filling_ = false;
  // By this point an empty file has already replaced source_ and path_, so Import is turned off
  // rather than left as the previous table set it.
  if (tables.isEmpty()) {
    ui::showError(this, tr("%1 holds no table or sheet to import.").arg(QDir::toNativeSeparators(path)));
    importButton->setEnabled(false);
    return false;
  }
  // Without a CustomTable match, the first table is current, since addItems into an empty box
  // selects index 0.
  showTable(tableBox->currentText());
  return true;
}

void ImportWindow::showTable(const QString& name) {
  try {
    // On failure the previous preview, plan and table_ stay in place, but Import is turned off.
    preview_ = import::readPreview(*source_, name);
  } catch (const import::Error& e) {
    ui::showError(this, e.description());
    importButton->setEnabled(false);
    return;
  }
  table_ = name;
  // A plan is proposed afresh for each table shown, so choices made for another table are lost.
  plan_ = import::propose(preview_.columns, destination_, preview_.facts);
  // Fewer rows than kPreviewRows means the whole table fits in the preview, so the count is the
  // table's; otherwise only the shown rows are counted.
  rowsLabel->setText(preview_.rows.size() < import::kPreviewRows
                         ? tr("%n row(s)", nullptr, int(preview_.rows.size()))
                         : tr("the first %n rows are shown", nullptr, int(preview_.rows.size())));
  fillMapping();
  fillPreview();
  // A problem of a whole column is listed once, with row 0. A value's problem is listed only when
  // its column has none, so a bad column is not repeated for every row.
  QList<import::Problem> seen;
  for (const import::Column& c : preview_.columns)
    if (!c.problem.isEmpty()) seen << import::Problem{0, c.name, c.problem};
  for (int r = 0; r < preview_.rows.size(); ++r) {
    // A problem of the row as a whole is listed with its row number and no column name.
    if (!preview_.rowProblems[r].isEmpty()) seen << import::Problem{preview_.rowNumbers[r], QString(), preview_.rowProblems[r]};
    // Both the row's length and the column count bound c, so rows that are shorter or longer than
    // the header are both handled.
    for (int c = 0; c < preview_.rows[r].size() && c < preview_.columns.size(); ++c)
      if (!preview_.rows[r][c].problem.isEmpty() && preview_.columns[c].problem.isEmpty())
        seen << import::Problem{preview_.rowNumbers[r], preview_.columns[c].name, preview_.rows[r][c].problem};
  }
  // Here the count equals the list's size, so no "... and n more" line is added.
  listProblems(seen, seen.size());
  importButton->setEnabled(!preview_.columns.isEmpty());
}

void ImportWindow::fillMapping() {
  // filling_ holds off targetChosen and typeChosen while the widgets are created and their current
  // items are set.
  filling_ = true;
  mapping->setRowCount(int(plan_.columns.size()));
  for (int i = 0; i < plan_.columns.size(); ++i) {
    const import::ColumnPlan& c = plan_.columns[i];
    auto* name = new QTableWidgetItem(c.name);
    name->setFlags(Qt::ItemIsEnabled);
    mapping->setItem(i, kColumnName, name);

    auto* target = new QComboBox(mapping);
    target->addItem(skipText());
    target->addItem(newFieldText());
    // Record numbers are offered only for a column named ID.
    if (isIdName(c.name)) target->addItem(recordNumbersText());
    // A field is offered only when fieldNamed returns that same field for its caption, so captions
    // that resolve to one field give a single entry. The item data holds the bare caption, which
    // findData and targetChosen read back.
    for (size_t f = 0; f < destination_.fields.size(); ++f)
      if (destination_.fieldNamed(destination_.fields[f].caption) == int(f))
        target->addItem(intoFieldText().arg(destination_.fields[f].caption), destination_.fields[f].caption);
    switch (c.target) {
      case import::Target::Skip: target->setCurrentIndex(0); break;
      case import::Target::NewField: target->setCurrentIndex(1); break;
      // RecordId is found by its text, because its item's position depends on whether the ID item
      // was added.
      case import::Target::RecordId: target->setCurrentText(recordNumbersText()); break;
      // A caption held by no item gives findData -1, which leaves the box with no current choice.
      case import::Target::Existing: target->setCurrentIndex(target->findData(c.caption)); break;
    }
    mapping->setCellWidget(i, kTarget, target);
    // Each handler captures the row i and finds its widgets again through mapping->cellWidget.
    connect(target, &QComboBox::currentIndexChanged, this, [this, i] { targetChosen(i); });

    // Caption and type can be edited only for a new field; other targets show an empty caption
    // box.
    auto* caption = new QLineEdit(c.target == import::Target::NewField ? c.caption : QString(), mapping);
    caption->setEnabled(c.target == import::Target::NewField);
    // The tooltip says why a proposed caption differs from the column's name, when it does.
    caption->setToolTip(c.renamed.isEmpty() ? QString() : tr("Not \"%1\": %2").arg(c.name, c.renamed));
    mapping->setCellWidget(i, kCaption, caption);
    connect(caption, &QLineEdit::editingFinished, this, [this, i] { captionEdited(i); });

    auto* type = new QComboBox(mapping);
    // Each type shown by its name; the item's data is the type as stored.
    for (const QString& stored : {import::kTextfield, import::kMultiline, import::kCheckbox}) {
      type->addItem(fieldtypes::shown(stored));
      type->setItemData(type->count() - 1, stored, fieldtypes::kStoredRole);
    }
    // An empty plan type means a text field. A type that is not among the three falls back to the
    // first item through qMax. Qt::MatchFixedString ignores letter case.
    type->setCurrentIndex(qMax(0, type->findData(c.type.isEmpty() ? import::kTextfield : c.type,
                                                 fieldtypes::kStoredRole, Qt::MatchFixedString)));
    type->setEnabled(c.target == import::Target::NewField);
    mapping->setCellWidget(i, kType, type);
    connect(type, &QComboBox::currentIndexChanged, this, [this, i] { typeChosen(i); });
  }
  filling_ = false;
}

void ImportWindow::fillPreview() {
  // clear() drops the old items and header labels before the new counts are set.
  preview->clear();
  preview->setColumnCount(int(preview_.columns.size()));
  preview->setRowCount(int(preview_.rows.size()));
  QStringList headers;
  // Headers follow the plan, so they are rebuilt whenever a target or caption changes. A skipped
  // column keeps its file name with a note, record numbers show as ID, and every other target
  // shows its caption.
  for (const import::ColumnPlan& c : plan_.columns)
    headers << (c.target == import::Target::Skip       ? tr("%1 (skipped)").arg(c.name)
                : c.target == import::Target::RecordId ? QStringLiteral("ID")
                                                       : c.caption);
  preview->setHorizontalHeaderLabels(headers);
  QStringList rows;
  // Row headers are the rows' numbers in the file, not their positions in the preview.
  for (long n : preview_.rowNumbers) rows << QString::number(n);
  preview->setVerticalHeaderLabels(rows);
  for (int r = 0; r < preview_.rows.size(); ++r) {
    // A row with a problem of its own is shown in red in every cell.
    const bool ragged = !preview_.rowProblems[r].isEmpty();
    for (int c = 0; c < preview_.rows[r].size() && c < preview_.columns.size(); ++c) {
      const import::Value& v = preview_.rows[r][c];
      auto* item = new QTableWidgetItem(v.problem.isEmpty() ? ui::shownPart(v.text)
                                                            : tr("(cannot be read: %1)").arg(v.problem));
      if (!v.problem.isEmpty() || ragged) item->setForeground(Qt::red);
      if (v.null) item->setToolTip(tr("nothing (Null)"));
      // Gray is set after red, so a skipped column shows gray even where a value cannot be read.
      if (plan_.columns[c].target == import::Target::Skip) item->setForeground(Qt::gray);
      preview->setItem(r, c, item);
    }
  }
}

void ImportWindow::listProblems(const QList<import::Problem>& problems, long count) {
  problemList->clear();
  for (const import::Problem& p : problems) problemList->addItem(import::describe(p));
  // A count beyond the listed problems adds one line for the rest: 250 problems with 100 listed
  // adds "... and 150 more".
  if (count > problems.size()) problemList->addItem(tr("... and %n more", nullptr, int(count - problems.size())));
  // An empty list still gets a line, so the box is not left blank.
  if (problems.isEmpty()) problemList->addItem(tr("Nothing so far."));
}

void ImportWindow::targetChosen(int column) {
  // Skips the signals raised while fillMapping sets each box's current item.
  if (filling_) return;
  auto* target = qobject_cast<QComboBox*>(mapping->cellWidget(column, kTarget));
  auto* caption = qobject_cast<QLineEdit*>(mapping->cellWidget(column, kCaption));
  auto* type = qobject_cast<QComboBox*>(mapping->cellWidget(column, kType));
  import::ColumnPlan& c = plan_.columns[column];
  // The choice is told apart by its text; any other text names an existing field, whose caption is
  // the item's data.
  const QString chosen = target->currentText();
  if (chosen == skipText()) {
    c.target = import::Target::Skip;
  } else if (chosen == recordNumbersText()) {
    c.target = import::Target::RecordId;
  } else if (chosen == newFieldText()) {
    c.target = import::Target::NewField;
    // captions::fromName receives the captions already taken by the destination and by the plan's
    // new fields, plus the column's 1-based number for unnamedColumn. c.renamed receives its note,
    // which fillMapping shows as a tooltip.
    QStringList taken = destination_.takenCaptions() + plan_.newCaptions();
    c.caption = captions::fromName(c.name, taken, captions::unnamedColumn(column + 1), &c.renamed);
    // The type box keeps its choice while disabled, so a new field takes the type the box last
    // showed.
    c.type = type->currentData(fieldtypes::kStoredRole).toString();
    caption->setText(c.caption);
  } else {
    c.target = import::Target::Existing;
    c.caption = target->currentData().toString();
  }
  caption->setEnabled(c.target == import::Target::NewField);
  type->setEnabled(c.target == import::Target::NewField);
  // For skip and ID targets only the box is cleared; c.caption keeps its old value.
  if (c.target != import::Target::NewField) caption->clear();
  fillPreview();
}

void ImportWindow::captionEdited(int column) {
  import::ColumnPlan& c = plan_.columns[column];
  auto* caption = qobject_cast<QLineEdit*>(mapping->cellWidget(column, kCaption));
  // The unchanged-text check matters because editingFinished also fires on focus loss and when
  // startImport emits it.
  if (c.target != import::Target::NewField || caption->text() == c.caption) return;
  // The field editor's rules: blanks around taken off, a number gets its "_".
  const QString typed = captions::asTyped(caption->text().trimmed());
  const QString problem = import::captionProblem(plan_, column, typed, destination_);
  if (!problem.isEmpty()) {
    // An invalid caption puts the previous caption back in the box before the warning.
    caption->setText(c.caption);
    QMessageBox::warning(this, tr("Invalid Field Caption"), problem);
    return;
  }
  c.caption = typed;
  // renamed is cleared once the caption is one the user typed.
  c.renamed.clear();
  caption->setText(typed);
  fillPreview();
}

void ImportWindow::typeChosen(int column) {
  // Skips the signals raised while fillMapping sets the type boxes.
  if (filling_) return;
  auto* type = qobject_cast<QComboBox*>(mapping->cellWidget(column, kType));
  plan_.columns[column].type = type->currentData(fieldtypes::kStoredRole).toString();
  plan_.columns[column].typeChosen = true;
}

// Reads the whole table first, so that what cannot be read exactly is listed before anything is
// written. False when the user cancelled or the file cannot be read.
bool ImportWindow::surveyFirst(import::Survey* survey) {
  // The progress lives inside the try block, so it is destroyed before any handler shows a
  // message.
  try {
    ui::Progress progress(this, tr("Reading %1...").arg(QFileInfo(path_).fileName()), kProgressSteps);
    // The table is opened anew for the survey, apart from the one runImport reads later.
    std::unique_ptr<import::Table> table = source_->table(table_);
    *survey = import::survey(*table, [&](double done) { return progress.step(qint64(done * kProgressSteps)); });
  } catch (const import::Cancelled&) {
    // A cancel returns false without a message; a read error returns false with one.
    return false;
  } catch (const import::Error& e) {
    ui::showError(this, nothingChanged(e.description()));
    return false;
  }
  return true;
}

void ImportWindow::startImport() {
  // A caption being typed counts.
  if (auto* focused = qobject_cast<QLineEdit*>(focusWidget())) emit focused->editingFinished();
  // The plan is checked before the table is read, so a bad plan costs no survey.
  const QString problem = import::planProblem(plan_, destination_);
  if (!problem.isEmpty()) {
    QMessageBox::warning(this, ui::applicationTitle(), problem);
    return;
  }
  import::Survey survey;
  if (!surveyFirst(&survey)) return;
  // The list now holds the problems of the whole table, replacing the preview's; count may exceed
  // the listed ones.
  listProblems(survey.problems.listed, survey.problems.count);
  if (!survey.problems.isEmpty()) {
    QMessageBox question(QMessageBox::Question, ui::applicationTitle(),
                         tr("%1 of the %n row(s) hold something that cannot be read exactly; the "
                            "window lists what and where. It is left out (a value's field stays "
                            "empty, a whole row when it does not fit the columns).\n\nImport the "
                            "rest?", nullptr, int(survey.rows))
                             .arg(survey.problems.count),
                         QMessageBox::Yes | QMessageBox::No, this);
    // No is the default, so pressing Enter does not import around unreadable values.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) return;
  }
  // An ID column that holds other things than record numbers goes into a field of its own.
  if (!import::settle(plan_, survey.facts, destination_).isEmpty()) {
    // When settle changes the plan, the mapping and preview are redrawn to show the plan that is
    // about to run.
    fillMapping();
    fillPreview();
  }
  // The dialog closes only after a successful import; a failed or cancelled one leaves it open.
  if (runImport()) accept();
}

bool ImportWindow::runImport() {
  import::Outcome outcome;
  try {
    // The progress goes before anything is said: while it lives, the window takes no input.
    ui::Progress progress(this, tr("Importing %1...").arg(QFileInfo(path_).fileName()), kProgressSteps);
    progress.refuseClosing();
    // The table is opened afresh for the run rather than reusing the survey's.
    std::unique_ptr<import::Table> table = source_->table(table_);
    outcome = import::run(connection_, *table, plan_, [&](double done) { return progress.step(qint64(done * kProgressSteps)); });
  } catch (const import::Cancelled&) {
    QMessageBox::information(this, ui::applicationTitle(),
                             tr("The import was cancelled. Nothing was imported; the database is as it was."));
    return false;
  } catch (const import::Error& e) {
    ui::showError(this, nothingChanged(e.description()));
    return false;
  } catch (const adodb::Error& e) {
    ui::showError(this, nothingChanged(e.Description()));
    return false;
  }
  // imported_ changes only on success, so a failed or cancelled import leaves the previous count.
  imported_ = outcome.records;
  QString told = tr("%n record(s) were imported from %1.", nullptr, int(outcome.records))
                     .arg(QFileInfo(path_).fileName());
  // The new-fields and left-out sentences are added only when they have something to report.
  if (!outcome.fieldsMade.isEmpty())
    told += tr("\n\nNew fields: %1.").arg(outcome.fieldsMade.join(QStringLiteral(", ")));
  if (!outcome.problems.isEmpty())
    told += tr("\n\n%n value(s) or row(s) could not be read exactly and were left out, as listed.",
               nullptr, int(outcome.problems.count));
  QMessageBox::information(this, ui::applicationTitle(), told);
  return true;
}

}  // namespace transfer
