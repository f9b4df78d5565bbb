/*
 * Builds and checks the plan that sends each source column somewhere in the records.
 * readDestination gathers the catalogue, the record table's columns and the record count;
 * propose() makes a first plan from column names and any facts seen; settle() revises it once
 * every value has been surveyed; captionProblem() and planProblem() give the user the reason a
 * plan cannot be carried out.
 */
#include "import/plan.h"

#include "data/captions.h"
#include "data/catalogue.h"
#include "data/statements.h"
#include "ui/vbtext.h"

#include <QCoreApplication>

namespace import {

namespace {
struct ImportPlan {
  Q_DECLARE_TR_FUNCTIONS(ImportPlan)
};
}  // namespace

QStringList Plan::newCaptions() const {
  QStringList out;
  for (const ColumnPlan& c : columns)
    if (c.target == Target::NewField) out << c.caption;
  return out;
}

bool Plan::hasRecordId() const {
  for (const ColumnPlan& c : columns)
    if (c.target == Target::RecordId) return true;
  return false;
}

QStringList Destination::takenCaptions() const {
  QStringList taken = columns;
  for (const schema::FieldDefinition& f : fields) taken << f.caption;
  return taken;
}

int Destination::fieldNamed(const QString& name) const {
  // Only fields with a positive entry from columnsOf can match; when two captions differ only in
  // case, the first in catalogue order wins.
  const std::vector<int> bound = catalogue::columnsOf(fields, columns);
  for (size_t i = 0; i < fields.size(); ++i)
    if (bound[i] > 0 && fields[i].caption.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

Destination readDestination(adodb::Connection& connection) {
  Destination d;
  d.fields = catalogue::read(connection);
  d.columns = schema::recordColumns(connection);
  adodb::Recordset count;
  // The count comes from the first field of the kRecordCount query, read through a static,
  // read-only recordset.
  count.Open(sql::kRecordCount, connection, adodb::adOpenStatic, adodb::adLockReadOnly);
  d.records = long(count.Fields(0).Value().toLongLong());
  count.Close();
  return d;
}

bool isRecordNumber(const QString& text) {
  // At most 18 digits keeps any accepted value below 10^18, inside a signed 64-bit range; "0",
  // "007" and "-5" are refused, "42" is accepted.
  if (text.isEmpty() || text.size() > 18 || text.front() == u'0') return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

QStringList settle(Plan& plan, const QList<ColumnFacts>& facts, const Destination& destination) {
  QStringList moved;
  for (int i = 0; i < plan.columns.size() && i < facts.size(); ++i) {
    ColumnPlan& c = plan.columns[i];
    // A planned ID column whose values are not all record numbers goes to a new field instead, its
    // caption kept clear of every other planned new caption.
    if (c.target == Target::RecordId && facts[i].notRecordNumbers) {
      c.target = Target::NewField;
      QStringList taken = destination.takenCaptions() + plan.newCaptions();
      c.caption = captions::fromName(c.name, taken, captions::unnamedColumn(i + 1), &c.renamed);
      moved << c.name;
    }
    // Also runs for a column just moved, so it too gets a type from its values.
    if (c.target == Target::NewField && !c.typeChosen) c.type = guessType(c.kind, facts[i]);
  }
  return moved;
}

QString guessType(ColumnKind kind, const ColumnFacts& facts) {
  if (kind == ColumnKind::YesNo) return kCheckbox;
  if (kind == ColumnKind::LongText || facts.lineBreak || facts.longest > kSingleLineMax)
    return kMultiline;
  return kTextfield;
}

namespace {

bool isIdName(const QString& name) { return name.trimmed().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0; }

}  // namespace

Plan propose(const QList<Column>& columns, const Destination& destination,
             const QList<ColumnFacts>& facts) {
  Plan plan;
  // taken grows with each new caption so no two columns get the same one; usedFields lets an
  // existing field take only the first column that matches it, a later one getting a new field.
  QStringList taken = destination.takenCaptions();
  QStringList usedFields;
  bool idGiven = false;
  for (int i = 0; i < columns.size(); ++i) {
    const Column& column = columns[i];
    ColumnPlan c;
    c.name = column.name;
    c.kind = column.kind;
    // A column goes into the field of its name, or of the caption its name was made into when
    // the file was imported before.
    int field = destination.fieldNamed(column.name);
    if (field < 0)
      field = destination.fieldNamed(captions::fromName(column.name, {}, captions::unnamedColumn(i + 1), nullptr));
    if (!column.problem.isEmpty()) {
      // Nothing of it can be read exactly (an attachment, an OLE object): left out unless the
      // user asks for it.
      c.target = Target::Skip;
      // Caption and type are filled in so the user can switch the column to a new field, but the
      // caption is not added to taken.
      c.caption = captions::fromName(column.name, taken, captions::unnamedColumn(i + 1), &c.renamed);
      c.type = guessType(column.kind, ColumnFacts());
    } else if (!idGiven && isIdName(column.name) && destination.records == 0) {
      c.target = Target::RecordId;
      c.caption = QStringLiteral("ID");
      idGiven = true;
    } else if (field >= 0 && !captions::isTaken(destination.fields[size_t(field)].caption, usedFields)) {
      c.target = Target::Existing;
      c.caption = destination.fields[size_t(field)].caption;
      usedFields << c.caption;
    } else {
      c.target = Target::NewField;
      c.caption = captions::fromName(column.name, taken, captions::unnamedColumn(i + 1),
                                     &c.renamed);
      c.type = guessType(column.kind, i < facts.size() ? facts[i] : ColumnFacts());
      taken << c.caption;
    }
    plan.columns << c;
  }
  return plan;
}

QString captionProblem(const Plan& plan, int column, const QString& caption,
                       const Destination& destination) {
  QStringList taken = destination.takenCaptions();
  // Every other column's new caption counts as taken, so two new fields cannot share a caption;
  // this column's own is left out.
  for (int i = 0; i < plan.columns.size(); ++i)
    if (i != column && plan.columns[i].target == Target::NewField) taken << plan.columns[i].caption;
  QString problem;
  switch (captions::check(caption, taken, &problem)) {
    case captions::Fault::None: {
      // The limit is on what is typed; a number's "_" comes on top.
      const bool numbered = caption.startsWith(u'_') && ui::IsNumeric(caption.mid(1));
      if ((numbered ? caption.size() - 1 : caption.size()) > captions::kMaxLength)
        return ImportPlan::tr("A field caption has at most %1 characters.").arg(captions::kMaxLength);
      // When asTyped gives a caption other than the one typed, that one is offered instead.
      if (captions::asTyped(caption) != caption)
        return ImportPlan::tr("A number cannot be a field caption; \"%1\" can.").arg(captions::asTyped(caption));
      return QString();
    }
    case captions::Fault::Empty:
      return ImportPlan::tr("The column \"%1\" needs a caption.").arg(plan.columns[column].name);
    case captions::Fault::Id:
      return ImportPlan::tr("ID is the records' own number; it cannot be a field caption.");
    case captions::Fault::Taken:
      return ImportPlan::tr("Another field already has the caption \"%1\".").arg(caption);
    case captions::Fault::Invalid:
      return problem;
  }
  return QString();
}

// Stops at the first problem in column order, so the user sees one message at a time.
QString planProblem(const Plan& plan, const Destination& destination) {
  QStringList intoFields;
  bool recordId = false;
  for (int i = 0; i < plan.columns.size(); ++i) {
    const ColumnPlan& c = plan.columns[i];
    switch (c.target) {
      case Target::Skip:
        break;
      case Target::RecordId:
        if (recordId) return ImportPlan::tr("Only one column can give the records their numbers.");
        recordId = true;
        break;
      case Target::Existing:
        // An existing target must still name a field that has a column, and no two columns may
        // fill one field.
        if (destination.fieldNamed(c.caption) < 0)
          return ImportPlan::tr("The database has no field \"%1\".").arg(c.caption);
        if (captions::isTaken(c.caption, intoFields))
          return ImportPlan::tr("Two columns go into the field \"%1\"; skip one of them.").arg(c.caption);
        intoFields << c.caption;
        break;
      case Target::NewField: {
        const QString problem = captionProblem(plan, i, c.caption, destination);
        if (!problem.isEmpty()) return problem;
        if (c.type != kTextfield && c.type != kMultiline && c.type != kCheckbox)
          return ImportPlan::tr("A new field is a text field, a multi-line text field or a check box.");
        break;
      }
    }
  }
  return QString();
}

}  // namespace import
