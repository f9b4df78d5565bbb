#include "designer/designer_support.h"

#include <QComboBox>

namespace designer {

QString joinValues(const QComboBox* list) {
  QString values;
  for (int i = 0; i < list->count(); ++i) {
    const QString item = list->itemText(i);
    values += i == list->currentIndex() ? u'[' + item + QStringLiteral("],") : item + u',';
  }
  if (!values.isEmpty()) values.chop(1);
  return values;
}

QString nothingChanged(const QString& description) {
  return description + QStringLiteral("\nNothing was changed.");
}

}  // namespace designer
