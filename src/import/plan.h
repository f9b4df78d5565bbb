// The import plan: where each column of a source table goes in the records.
#pragma once

#include "data/schema.h"
#include "import/source.h"
#include "platform/adodb/adodb.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace import {

// The types a new field can be given (as the field editor names them).
inline const QString kTextfield = QStringLiteral("Textfield");
inline const QString kMultiline = QStringLiteral("Multiline Textfield");
inline const QString kCheckbox = QStringLiteral("Checkbox");
// A text longer than this is kept in a multi-line field.
constexpr int kSingleLineMax = 255;

enum class Target {
  Skip,      // not imported
  Existing,  // into the field of that caption
  NewField,  // into a new field made for it
  RecordId,  // the records' own numbers (a column named ID, when they are free)
};

struct ColumnPlan {
  QString name;  // as the source names it
  ColumnKind kind = ColumnKind::Text;
  Target target = Target::Skip;
  QString caption;  // Existing: the field's caption; NewField: the caption it will have
  QString type;     // NewField: kTextfield, kMultiline or kCheckbox
  bool typeChosen = false;  // the user chose the type; otherwise the values decide it
  QString renamed;  // NewField: why the caption is not the column's name; empty when it is
};

struct Plan {
  QList<ColumnPlan> columns;  // one per source column, in the source's order
  // The captions of the new fields, in the order they are made.
  QStringList newCaptions() const;
  bool hasRecordId() const;
};

// What the database holds, for making a plan.
struct Destination {
  std::vector<schema::FieldDefinition> fields;  // the catalogue, in its order
  QStringList columns;                          // the record table's columns, ID first
  long records = 0;                             // how many records there are
  // The captions a new field cannot take: every field's, and every column's.
  QStringList takenCaptions() const;
  // The field that has a column, whose caption is the name without regard to case; -1 if none.
  int fieldNamed(const QString& name) const;
};
Destination readDestination(adodb::Connection& connection);

// A record number as a source gives it: digits without a leading zero, within the key's range.
bool isRecordNumber(const QString& text);

// What a column's values were seen to hold, for guessing a new field's type and whether an ID
// column can give the records their numbers.
struct ColumnFacts {
  bool lineBreak = false;
  qsizetype longest = 0;  // in characters
  bool notRecordNumbers = false;  // a value (or a Null) that cannot be a record number
  void see(const Value& value) {
    if (value.null || !value.problem.isEmpty()) {
      notRecordNumbers = true;
      return;
    }
    if (value.text.size() > longest) longest = value.text.size();
    if (!lineBreak) {
      for (const QChar c : value.text)
        if (c == u'\n' || c == u'\r') {
          lineBreak = true;
          break;
        }
    }
    if (!notRecordNumbers && !isRecordNumber(value.text)) notRecordNumbers = true;
  }
};

// A new field's type: a Yes/No column a check box, a text with line breaks or longer than
// kSingleLineMax a multi-line field, anything else a text field.
QString guessType(ColumnKind kind, const ColumnFacts& facts);

// The plan the window starts from: a column none of whose values can be read exactly skipped,
// each other column into the field of its name (without regard to case), else into a new field with a caption by the field editor's rules and its type guessed
// from `facts` (one per column, or none); a column named ID gives the records their numbers when
// the database has no record yet, else goes to a new field.
Plan propose(const QList<Column>& columns, const Destination& destination,
             const QList<ColumnFacts>& facts = {});

// Once every value has been seen: a column meant for the records' numbers that holds something
// else goes into a new field instead, so that none of its values is lost; a new field whose type
// the user did not choose gets the type its values call for. Returns the columns moved.
QStringList settle(Plan& plan, const QList<ColumnFacts>& facts, const Destination& destination);

// Why the plan cannot be carried out (two columns into one field, a caption the field editor
// would refuse, two columns to the records' numbers), for the user; empty when it can.
QString planProblem(const Plan& plan, const Destination& destination);

// A new caption the user typed for column `column`, checked by the field editor's rules against
// the database's captions and the plan's other new ones: empty when it can be given.
QString captionProblem(const Plan& plan, int column, const QString& caption,
                       const Destination& destination);

}  // namespace import
