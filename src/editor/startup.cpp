#include "editor/startup.h"

#include "editor/form1.h"
#include "ui/look.h"

#include <QApplication>
#include <QMessageBox>

namespace Main {

int run() {
  Form1 form;
  try {
    form.Form_Load();
  } catch (const adodb::Error& e) {
    QMessageBox::critical(nullptr, ui::applicationTitle(),
                          QStringLiteral("Pelmora cannot start: its database could not be "
                                         "opened.\n\n") +
                              e.Description());
    return 1;
  }
  form.show();
  return QApplication::exec();
}

}  // namespace Main
