#include "designer/designer_support.h"

#include "data/appdir.h"
#include "editor/main_module.h"
#include "ui/look.h"
#include "ui/pointer.h"
#include "ui/pushcheck.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace designer {

ui::PushCheck* addButton(QWidget* parent, const QString& name, const QString& caption,
                         double left, double top, double width, double height) {
  auto* b = new ui::PushCheck(caption, parent);
  b->setObjectName(name);
  ui::makeWhite(b);
  ui::place(b, left, top, width, height);
  return b;
}

void setTabOrder(const QList<QWidget*>& chain) {
  for (int i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void loadHandCursor(ui::WindowPointer* pointer) {
  const QString path = appdir::file(QStringLiteral("HAND-M.CUR"));
  if (Main::fileExists(path)) pointer->setMouseIcon(ui::loadCursorFile(path));
}

void releaseConnection(adodb::Connection& connection) {
  try {
    if (connection.State() != adodb::adStateClosed) connection.Close();
  } catch (const adodb::Error&) {
  }
  connection = adodb::Connection();
}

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

QStringList splitValues(const QString& values) {
  return values.isEmpty() ? QStringList() : values.split(u',');
}

void yieldTwice() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

}  // namespace designer
