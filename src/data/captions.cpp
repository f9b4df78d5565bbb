/*
 * Holds the caption rules. check() gives the first fault in the order Empty, Id, Taken, Invalid.
 * fromName() reshapes a name read from a file step by step until check() finds no fault,
 * collecting a reason for each step that changed it.
 */
#include "data/captions.h"

#include "data/statements.h"
#include "ui/vbtext.h"

#include <QCoreApplication>

namespace captions {

namespace {
struct Captions {
  Q_DECLARE_TR_FUNCTIONS(Captions)
};
}  // namespace

QString unnamedColumn(int number) { return Captions::tr("Column %1").arg(number); }

QString asTyped(const QString& text) { return ui::IsNumeric(text) ? u'_' + text : text; }

bool isTaken(const QString& caption, const QStringList& taken) {
  const QString wanted = ui::LCase(caption);
  for (const QString& t : taken)
    if (ui::LCase(t) == wanted) return true;
  return false;
}

Fault check(const QString& caption, const QStringList& taken, QString* problem) {
  const QString trimmed = ui::Trim(caption);
  if (trimmed.isEmpty()) return Fault::Empty;
  if (ui::LCase(trimmed) == QLatin1String("id")) return Fault::Id;
  if (isTaken(trimmed, taken)) return Fault::Taken;
  const QString invalid = sql::captionProblem(trimmed);
  // problem is written only when this step is reached, and it gets an empty string when the
  // caption passes. An earlier fault leaves it untouched.
  if (problem) *problem = invalid;
  return invalid.isEmpty() ? Fault::None : Fault::Invalid;
}

namespace {

// At most `length` characters, never half of a pair of surrogates.
QString cut(const QString& text, int length) {
  if (text.size() <= length) return text;
  // Example: with length 15 and a high surrogate at index 14, the result is 14 characters, keeping
  // the pair whole.
  if (text.at(length - 1).isHighSurrogate()) --length;
  return text.left(length);
}

// Brackets and control characters, which cannot stand in a caption, replaced.
QString cleaned(const QString& name) {
  QString out = name;
  for (QChar& c : out) {
    if (c == u'[') c = u'(';
    else if (c == u']') c = u')';
    else if (c.category() == QChar::Other_Control) c = u' ';
  }
  return ui::Trim(out);
}

}  // namespace

QString fromName(const QString& name, const QStringList& taken, const QString& fallback,
                 QString* why) {
  QStringList reasons;
  if (ui::Trim(name) != name) reasons << Captions::tr("blanks around a caption are taken off");
  QString base = cleaned(name);
  if (base != ui::Trim(name)) reasons << Captions::tr("brackets and control characters cannot stand in a caption");
  if (base.isEmpty()) {
    base = fallback;
    // The fallback replaces every earlier reason, since the name gave nothing to keep.
    reasons = {Captions::tr("the column has no name")};
  } else if (ui::LCase(base) == QLatin1String("id")) {
    base = Captions::tr("Source ID");
    reasons << Captions::tr("ID is the records' own number");
  }
  if (base.size() > kMaxLength) {
    base = ui::Trim(cut(base, kMaxLength));
    reasons << Captions::tr("a caption has at most %1 characters").arg(kMaxLength);
  }
  const QString typed = asTyped(base);
  if (typed != base) reasons << Captions::tr("a number cannot be a caption");
  QString caption = typed;
  for (int n = 2; check(caption, taken) != Fault::None; ++n) {
    const QString suffix = QStringLiteral(" %1").arg(n);
    // The base is shortened to leave room for the suffix. A taken 15-character caption becomes its
    // first 13 characters plus " 2", and n grows until check() finds no fault.
    caption = ui::Trim(cut(typed, kMaxLength - int(suffix.size()))) + suffix;
    if (n == 2) reasons << Captions::tr("another field has that caption");
  }
  // why is cleared only when the final caption equals the name exactly.
  if (why) *why = caption == name ? QString() : reasons.join(QStringLiteral("; "));
  return caption;
}

}  // namespace captions
