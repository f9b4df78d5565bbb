/*
 * Surveys and imports one source table into the record table. survey() reads every row for
 * problems and column facts; run() checks the plan against the table, calls
 * backup::beforeBigChange, opens a transaction, creates the new fields, streams each importable
 * row through a Writer, settles the guessed field types from the values, then commits only if the
 * caller accepts any problems. Writer appends rows in bulk and holds rows whose record number
 * cannot be used for a second append at the end, numbered by the database.
 */
#include "import/run.h"

#include "backup/backup.h"
#include "data/schema.h"
#include "data/statements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringEncoder>

#include <optional>
#include <vector>

namespace import {

namespace {
struct ImportRun {
  Q_DECLARE_TR_FUNCTIONS(ImportRun)
};
}  // namespace

namespace {

const QString kRecordTable = QStringLiteral("CustomTable");
const QString kNewFieldSize = QStringLiteral("8");
// Asks the watch as often as the data layer calls its progress function.
class Watcher {
 public:
  Watcher(const Watch& watch, const Table& table) : watch_(watch), table_(table) { clock_.start(); }
  void row() {
    // Only every 64th row looks at the clock, and the watch is asked only once the data layer's
    // interval has passed; a watch returning false cancels by throwing Cancelled.
    if (!watch_ || (++rows_ & 63) != 0 || clock_.elapsed() < adodb::Connection::progressIntervalMs()) return;
    clock_.restart();
    if (!watch_(table_.progress())) throw Cancelled();
  }

 private:
  const Watch& watch_;
  const Table& table_;
  QElapsedTimer clock_;
  unsigned rows_ = 0;
};

// Where a row stands in the source as the user finds it there (a sheet's row, a CSV file's line),
// else its place among the rows.
long rowIn(const Table& table, long count) {
  const qint64 number = table.rowNumber();
  return number > 0 ? long(number) : count;
}

// The problems a row brings; false when the row cannot be imported at all.
bool checkRow(long row, const QList<Column>& columns, const QList<Value>& values,
              const QString& rowProblem, Problems& problems) {
  // A row with its own problem, or whose value count differs from the columns, is reported once
  // with no column and left out entirely.
  if (!rowProblem.isEmpty() || values.size() != columns.size()) {
    const QString why = rowProblem.isEmpty()
                            ? ImportRun::tr("it has %1 values where there are %2 columns")
                                  .arg(values.size())
                                  .arg(columns.size())
                            : rowProblem;
    problems.add({row, QString(), why + ImportRun::tr("; the row is not imported")});
    return false;
  }
  // A value's problem is reported per cell unless its column has a problem of its own, already
  // reported once with row 0 by addColumnProblems.
  for (int i = 0; i < values.size(); ++i)
    if (!values[i].problem.isEmpty() && columns[i].problem.isEmpty())
      problems.add({row, columns[i].name, values[i].problem});
  return true;
}

void addColumnProblems(const QList<Column>& columns, Problems& problems) {
  for (const Column& c : columns)
    if (!c.problem.isEmpty()) problems.add({0, c.name, c.problem});
}

// The new fields of the plan, made as the field designer makes them.
QStringList makeFields(adodb::Connection& connection, const Plan& plan) {
  QStringList made;
  for (const ColumnPlan& c : plan.columns) {
    if (c.target != Target::NewField) continue;
    const QString values = c.type == kCheckbox ? QStringLiteral("Yes,No") : QString();
    // Each new field is made with size "8" and, as a check box, the values "Yes,No", in column
    // order.
    schema::addFieldInTransaction(connection, {c.caption, c.type, kNewFieldSize, values});
    made << c.caption;
  }
  return made;
}

// A new field whose type the values decide gets the type all of them call for.
void settleTypes(adodb::Connection& connection, const Plan& plan, const QList<ColumnFacts>& facts) {
  for (int i = 0; i < plan.columns.size(); ++i) {
    const ColumnPlan& c = plan.columns[i];
    if (c.target != Target::NewField || c.typeChosen) continue;
    // facts has entries filled only for the columns run() collected, which are exactly those this
    // loop keeps.
    const QString type = guessType(c.kind, facts[i]);
    if (type == c.type) continue;
    const QString values = type == kCheckbox ? QStringLiteral("Yes,No") : QString();
    connection.Execute(sql::definitionUpdate(type, kNewFieldSize, values, c.caption));
  }
}

// The rows of one source table going into the records.
class Writer {
 public:
  Writer(adodb::Connection& connection, const QList<Column>& columns, const Plan& plan)
      : connection_(connection), columns_(columns) {
    for (int i = 0; i < plan.columns.size(); ++i) {
      const ColumnPlan& c = plan.columns[i];
      if (c.target == Target::Skip) continue;
      if (c.target == Target::RecordId) {
        idColumn_ = i;
        // idSlot_ is the ID's place among the appended values, idColumn_ its place among the
        // source columns; skipped columns have no slot.
        idSlot_ = int(sources_.size());
      }
      sources_.push_back(i);
      names_ << (c.target == Target::RecordId ? QStringLiteral("ID") : c.caption);
    }
    views_.resize(sources_.size());
    appender_.emplace(connection_, kRecordTable, names_);
  }

  void write(long row, const QList<Value>& values, Problems& problems) {
    // The row's texts as UTF-8, back to back in one buffer kept from row to row.
    qsizetype need = 1;
    // The space is summed first so scratch_ is large enough before any view is made: views point
    // into it, and a resize mid-row would leave them dangling. Half again is added to spare later
    // rows a resize.
    for (int source : sources_) need += encoder_.requiredSpace(values[source].text.size());
    if (scratch_.size() < need) scratch_.resize(need + need / 2);
    char* out = scratch_.data();
    for (size_t k = 0; k < sources_.size(); ++k) {
      const Value& v = values[sources_[k]];
      if (v.null || !v.problem.isEmpty()) {
        views_[k] = QByteArrayView();
        continue;
      }
      char* start = out;
      out = encoder_.appendToBuffer(out, v.text);
      views_[k] = QByteArrayView(start, out - start);
    }
    // A row whose ID text is not a record number is held back to be appended without ID; the
    // warning is added only when the value had no problem, since checkRow reported that one.
    if (idSlot_ >= 0 && !isRecordNumber(values[idColumn_].text)) {
      if (values[idColumn_].problem.isEmpty())
        problems.add({row, columns_[idColumn_].name,
                      ImportRun::tr("\"%1\" cannot be a record number; the record gets a new number")
                          .arg(values[idColumn_].null ? ImportRun::tr("(empty)") : values[idColumn_].text)});
      renumbered_.push_back(values);
      return;
    }
    try {
      appender_->append(views_.data());
    } catch (const adodb::Error& e) {
      // A duplicate number can only be blamed on the ID column; any other failure is rethrown
      // naming the row.
      if (e.Number() == adodb::errors::IntegrityViolation && idSlot_ >= 0) raiseNumberTaken(e);
      throw adodb::Error(e.Number(), ImportRun::tr("Row %1 could not be added: %2").arg(row).arg(e.Description()),
                         e.Statement());
    }
    ++written_;
  }

  // A server checks the rows a batch at a time, so the row is not always known: the column is.
  [[noreturn]] void raiseNumberTaken(const adodb::Error& e) const {
    throw adodb::Error(e.Number(), ImportRun::tr("A record number in the column \"%1\" is one a record has already, "
                                                  "or is given twice (%2).")
                                       .arg(columns_[idColumn_].name, e.Description()),
                       e.Statement());
  }

  // The records whose number could not be taken come last, numbered by the database.
  long finish() {
    try {
      // finish() can raise the same duplicate-number failure as append(), reported the same way.
      appender_->finish();
    } catch (const adodb::Error& e) {
      if (e.Number() != adodb::errors::IntegrityViolation || idSlot_ < 0) throw;
      raiseNumberTaken(e);
    }
    // The first appender is finished and released before a second one is opened on the same table.
    appender_.reset();
    if (renumbered_.empty()) return written_;
    QStringList names = names_;
    // Held-back rows are written without the ID column, leaving their numbers to the database;
    // sources {0,2,3} with idSlot_ 1 become {0,3}.
    names.removeAt(idSlot_);
    std::vector<int> sources = sources_;
    sources.erase(sources.begin() + idSlot_);
    adodb::Appender rest(connection_, kRecordTable, names);
    std::vector<QByteArray> utf8(sources.size());
    std::vector<QByteArrayView> views(sources.size());
    for (const QList<Value>& values : renumbered_) {
      for (size_t k = 0; k < sources.size(); ++k) {
        const Value& v = values[sources[k]];
        // Each value gets its own UTF-8 copy, kept alive in utf8 until rest.append() has used the
        // views.
        utf8[k] = v.text.toUtf8();
        views[k] = v.null || !v.problem.isEmpty() ? QByteArrayView() : QByteArrayView(utf8[k]);
      }
      rest.append(views.data());
      ++written_;
    }
    rest.finish();
    return written_;
  }

 private:
  adodb::Connection& connection_;
  const QList<Column>& columns_;
  std::vector<int> sources_;  // the source column of each appended value
  QStringList names_;
  int idColumn_ = -1, idSlot_ = -1;
  QStringEncoder encoder_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
  QByteArray scratch_;
  std::vector<QByteArrayView> views_;
  std::optional<adodb::Appender> appender_;
  std::vector<QList<Value>> renumbered_;
  long written_ = 0;
};

}  // namespace

Survey survey(Table& table, const Watch& watch) {
  Survey s;
  const QList<Column> columns = table.columns();
  s.facts.resize(columns.size());
  addColumnProblems(columns, s.problems);
  Watcher watcher(watch, table);
  QList<Value> values;
  QString rowProblem;
  while (table.next(&values, &rowProblem)) {
    // Counted before checking, so s.rows includes rows that cannot be imported.
    ++s.rows;
    watcher.row();
    if (!checkRow(rowIn(table, s.rows), columns, values, rowProblem, s.problems)) {
      rowProblem.clear();
      continue;
    }
    // Facts cover every column, but only rows checkRow accepts.
    for (int i = 0; i < values.size(); ++i) s.facts[i].see(values[i]);
    rowProblem.clear();
  }
  return s;
}

Outcome run(adodb::Connection& connection, Table& table, const Plan& plan, const Watch& watch,
            const std::function<bool(const Problems&)>& accept) {
  const QList<Column> columns = table.columns();
  // The plan needs one entry per column, since Writer and facts index both lists by the same
  // position.
  if (plan.columns.size() != columns.size())
    throw Error(ImportRun::tr("The import plan does not fit the table: it has %1 columns where the "
                               "table has %2.")
                    .arg(plan.columns.size())
                    .arg(columns.size()));
  Outcome outcome;
  addColumnProblems(columns, outcome.problems);
  QList<ColumnFacts> facts(columns.size());
  std::vector<int> guessed;  // the new fields whose type their values decide
  for (int i = 0; i < plan.columns.size(); ++i)
    if (plan.columns[i].target == Target::NewField && !plan.columns[i].typeChosen) guessed.push_back(i);
  backup::beforeBigChange(connection);
  // Everything up to commit() happens in this transaction; any exception, Cancelled included,
  // leaves commit() uncalled.
  adodb::Transaction transaction(connection);
  outcome.fieldsMade = makeFields(connection, plan);
  {
    // The Writer lives in its own block so its appenders are done before field types change and
    // the transaction commits.
    Writer writer(connection, columns, plan);
    Watcher watcher(watch, table);
    QList<Value> values;
    QString rowProblem;
    for (long count = 1; table.next(&values, &rowProblem); ++count) {
      const long row = rowIn(table, count);
      watcher.row();
      if (!checkRow(row, columns, values, rowProblem, outcome.problems)) {
        rowProblem.clear();
        continue;
      }
      for (int i : guessed) facts[i].see(values[i]);
      writer.write(row, values, outcome.problems);
    }
    outcome.records = writer.finish();
  }
  settleTypes(connection, plan, facts);
  // Problems are put to the caller only when a callback is given; without one they are accepted.
  if (!outcome.problems.isEmpty() && accept && !accept(outcome.problems)) throw Cancelled();
  transaction.commit();
  return outcome;
}

QString describe(const Problem& problem) {
  // No column means a whole row, row 0 means a column-wide problem, otherwise one cell.
  if (problem.column.isEmpty()) return ImportRun::tr("row %1: %2").arg(problem.row).arg(problem.why);
  if (problem.row == 0) return ImportRun::tr("column \"%1\" (every row): %2").arg(problem.column, problem.why);
  return ImportRun::tr("row %1, column \"%2\": %3").arg(problem.row).arg(problem.column, problem.why);
}

}  // namespace import
