#include "command_line.h"
#include "editor/startup.h"
#include "i18n/translations.h"

#include <QApplication>

int main(int argc, char** argv) {
  if (const std::optional<int> status = commandLine::answer(argc, argv)) return *status;
  QApplication app(argc, argv);
  i18n::install();  // the desktop's language
  QApplication::setApplicationName(QStringLiteral("Pelmora"));
  QApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
  // Lets the desktop match the window with its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.pelmora.Pelmora"));
  return Main::run();
}
