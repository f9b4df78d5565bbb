// Appending rows on the database server with COPY FROM STDIN (the server engine's Appender).
#pragma once

#include "platform/adodb/adodb_p.h"

#include <libpq-fe.h>

#include <functional>

namespace adodb {

// What the COPY needs of the server engine.
struct CopyLink {
  std::function<PGconn*()> live;  // the connection, connected again when it was lost
  // Raises the layer's Error for a result (taken), or for a lost connection when it is null.
  std::function<void(PGresult*, const QString&)> raise;
  std::function<void(long)> counted;  // rows this connection wrote
};

// Starts "COPY table (columns) FROM STDIN" (names quoted already) on the link's connection;
// finish() ends it and raises when the server refused a row, and an append dropped unfinished
// ends the COPY with an error, so the transaction around it fails and is rolled back.
std::unique_ptr<EngineAppend> serverCopy(const CopyLink& link, const QString& table,
                                         const QStringList& columns);

}  // namespace adodb
