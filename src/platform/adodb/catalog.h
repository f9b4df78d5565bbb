// Creating a database, as a catalog object does: the one place where a new file comes into being.
#pragma once

#include "platform/adodb/adodb.h"

namespace adodb {

// Creates a new, empty database at the connection string's Data Source and returns a read-write
// connection to it. An existing file is never touched: it raises an Error. A database on a server
// (a postgresql:// Data Source) is made by the server's administrator: it is used when it holds
// no table at all yet, and refused (Unspecified, naming the tables it holds) when it holds any,
// the application's or others', so that a database meant for something else is never taken.
Connection CreateDatabase(const QString& connectionString);

}  // namespace adodb
