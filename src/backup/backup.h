// Checked copies of the database file, made without the user noticing, and the way back to them.
#pragma once

#include "platform/adodb/adodb.h"

namespace backup {

// Before a change of many records or of the fields (a field delete on a table with values, an
// import, a conversion of the records table): makes a checked copy of the database the connection
// is open on when the newest copy is older than the database's last change. Never raises and never
// blocks the work: a copy that cannot be made is told once, and the change goes on. On a database
// server it does nothing (the server's backups are its administrator's).
void beforeBigChange(adodb::Connection& connection);

}  // namespace backup
