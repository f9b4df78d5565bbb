/*
 * Maps the stored English type names and check-box values to the user's language for display. Each
 * lookup compares the text with the kTypes or kCheckValues table and falls back to the text as
 * given, so an unknown type or value is shown unchanged. Only a check box's values are translated:
 * shownValues splits a values string, passes each item through shownValue and joins the results
 * with commas.
 */
#include "data/field_types.h"

#include "data/schema.h"

#include <QCoreApplication>

namespace fieldtypes {

namespace {

// The stored texts are also the English names: each is the source text of its translation.
const char* const kTypes[] = {QT_TRANSLATE_NOOP("FieldType", "Checkbox"),
                              QT_TRANSLATE_NOOP("FieldType", "Dropdown"),
                              QT_TRANSLATE_NOOP("FieldType", "Textfield"),
                              QT_TRANSLATE_NOOP("FieldType", "Multiline Textfield")};
const char* const kCheckValues[] = {QT_TRANSLATE_NOOP("FieldType", "Yes"),
                                    QT_TRANSLATE_NOOP("FieldType", "No")};

// kTypes[0] is the check-box type, matched in any case, so "checkbox" counts too.
bool isCheckbox(const QString& type) {
  return type.compare(QLatin1String(kTypes[0]), Qt::CaseInsensitive) == 0;
}

}  // namespace

QStringList stored() {
  QStringList types;
  for (const char* t : kTypes) types << QLatin1String(t);
  return types;
}

QString shown(const QString& storedType) {
  for (const char* t : kTypes)
    if (storedType.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
      return QCoreApplication::translate("FieldType", t);
  return storedType;
}

QString shownValue(const QString& storedType, const QString& value) {
  if (!isCheckbox(storedType)) return value;
  // Brackets count only around at least one character: "[]" has size 2, stays as it is and matches
  // no value. "[Yes]" gives bare "Yes", which is translated and bracketed again. Values match
  // case-sensitively, unlike types.
  const bool bracketed = value.size() > 2 && value.startsWith(u'[') && value.endsWith(u']');
  const QString bare = bracketed ? value.mid(1, value.size() - 2) : value;
  for (const char* v : kCheckValues)
    if (bare == QLatin1String(v)) {
      const QString word = QCoreApplication::translate("FieldType", v);
      return bracketed ? u'[' + word + u']' : word;
    }
  return value;
}

QString shownValues(const QString& storedType, const QString& values) {
  if (!isCheckbox(storedType)) return values;
  QStringList shownItems;
  for (const QString& item : schema::splitValues(values)) shownItems << shownValue(storedType, item);
  return shownItems.join(u',');
}

}  // namespace fieldtypes
