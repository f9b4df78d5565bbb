/*
 * Makes the database layer's waits visible and tells the user once when the database can only be
 * read. showServerWaits installs one process-wide hook on adodb::Connection. For each wait, that
 * hook builds a ui::Progress over the window in front and returns a callback that polls it.
 * tellReadOnlyOnce keeps its "already told" flag in a function static, so at most one message
 * appears per run.
 */
#include "editor/server_wait.h"

#include "platform/adodb/adodb.h"
#include "ui/look.h"
#include "ui/progress.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <memory>

namespace editor {

namespace {

struct ServerWait {
  Q_DECLARE_TR_FUNCTIONS(ServerWait)
};

// The window the wait belongs to: a modal dialog in front, the active window, else the first
// window on show.
QWidget* windowInFront() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible()) return widget;
  return nullptr;
}

}  // namespace

void showServerWaits() {
  adodb::Connection::setServerWait([](const QString& server) {
    auto progress = std::make_shared<ui::Progress>(
        windowInFront(), ServerWait::tr("Waiting for the database server %1...").arg(server));
    // The shared_ptr ties the dialog's life to the returned callback, so the dialog lasts exactly
    // as long as the connection holds that callback; step()'s result is handed back unchanged.
    return std::function<bool()>([progress] { return progress->step(); });
  });
}

void tellReadOnlyOnce(QWidget* window, const adodb::Connection& connection) {
  static bool told = false;
  // A closed connection returns without setting told, so a later call with an open one can still
  // speak.
  if (told || connection.State() != adodb::adStateOpen) return;
  QString reason;
  try {
    reason = connection.ReadOnlyReason();
  } catch (const adodb::Error&) {
    // A failing query ends silently with told still false, so the next call asks again.
    return;
  }
  if (reason.isEmpty()) return;
  told = true;
  QMessageBox::information(window, ui::applicationTitle(),
                           ServerWait::tr("The database %1 can only be read: %2.\n\nYou can browse, search "
                                          "and make reports; changes cannot be saved.")
                               .arg(connection.DataSource(), reason));
}

}  // namespace editor
