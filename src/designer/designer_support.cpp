#include "designer/designer_support.h"

#include "data/field_types.h"

#include <QComboBox>
#include <QCoreApplication>

namespace designer {

namespace {
struct Designer {
  Q_DECLARE_TR_FUNCTIONS(Designer)
};
}  // namespace

QString joinValues(const QComboBox* list) {
  QString values;
  for (int i = 0; i < list->count(); ++i) {
    // An item shown in the user's language (a check box's Yes and No) keeps its stored text.
    const QVariant stored = list->itemData(i, fieldtypes::kStoredRole);
    const QString item = stored.isValid() ? stored.toString() : list->itemText(i);
    values += i == list->currentIndex() ? u'[' + item + QStringLiteral("],") : item + u',';
  }
  if (!values.isEmpty()) values.chop(1);
  return values;
}

QString nothingChanged(const QString& description) {
  return Designer::tr("%1\nNothing was changed.").arg(description);
}

}  // namespace designer
