// What the server engine says, in the user's language (ServerEngine::tr). The server's own
// wording, quoted in parentheses, stays as the server gives it.
#pragma once

#include <QCoreApplication>

namespace adodb {

struct ServerEngine {
  Q_DECLARE_TR_FUNCTIONS(ServerEngine)
};

}  // namespace adodb
