#include "designer/designer_support.h"

#include "ui/look.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace designer {

void showError(QWidget* parent, const QString& description) {
  QMessageBox::critical(parent, ui::applicationTitle(), description);
}

QString joinValues(const QComboBox* list) {
  QString values;
  for (int i = 0; i < list->count(); ++i) {
    const QString item = list->itemText(i);
    values += i == list->currentIndex() ? u'[' + item + QStringLiteral("],") : item + u',';
  }
  if (!values.isEmpty()) values.chop(1);
  return values;
}

void yieldTwice() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

}  // namespace designer
