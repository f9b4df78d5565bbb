// The rules a field caption keeps, in one place: the field editor applies them to what the user
// types, the importers to the column names they read, so a caption made either way could have
// been made the other way.
#pragma once

#include <QString>
#include <QStringList>

namespace captions {

// What can be typed into the caption box; a number then gets a leading "_" (see asTyped).
constexpr int kMaxLength = 15;

// The caption a typed text becomes when it leaves the caption box: a number cannot name a
// column, so 12 becomes _12 ("_12" is no number, so this never doubles).
QString asTyped(const QString& text);

// True when `taken` holds the caption, compared without regard to case.
bool isTaken(const QString& caption, const QStringList& taken);

enum class Fault {
  None,
  Empty,    // nothing but blanks
  Id,       // "ID" in any case: the records' own number
  Taken,    // another field has it, compared without regard to case
  Invalid,  // a bracket or a control character (problem() says which)
};

// Why a caption (blanks around it taken off) cannot be given to a new field, in the order the
// field editor tells the user; problem receives the message for Invalid.
Fault check(const QString& caption, const QStringList& taken, QString* problem = nullptr);

// A caption that can be given to a new field, made from a name read from a file: blanks around it
// taken off, brackets become parentheses, control characters blanks, cut to kMaxLength
// characters, a number gets its "_", "ID" becomes "Source ID", nothing becomes `fallback`, and a
// taken one gets " 2", " 3"... When the caption is not the name, why receives the reason, for
// the user ("longer than 15 characters"); otherwise it is cleared.
QString fromName(const QString& name, const QStringList& taken, const QString& fallback,
                 QString* why);

// The fallback caption of the column at this place (from 1) that has no name: "Column 3", in the
// user's language, as a caption the user would have typed.
QString unnamedColumn(int number);

}  // namespace captions
