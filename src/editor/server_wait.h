// What the windows show of the database server's waits and of a database that can only be read.
#pragma once

class QWidget;

namespace adodb {
class Connection;
}

namespace editor {

// From now on every wait on the database server that has no progress of its window's own shows
// a progress dialog with Cancel once it has taken half a second, over the window in front; Cancel
// gives control back within a second (the call then fails as cancelled, what was typed stays).
void showServerWaits();

// Says once a run, over window, that the database can only be read and why (nothing when it can
// be written).
void tellReadOnlyOnce(QWidget* window, const adodb::Connection& connection);

}  // namespace editor
