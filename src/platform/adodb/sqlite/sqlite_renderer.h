// The file engine's renderer: the statement model as SQLite runs it.
#pragma once

#include "platform/adodb/model.h"

namespace adodb {

// Names backquoted (SQLite reads a double-quoted name that matches no column as a text), the
// Access long text types as TEXT, parameters as ?N, LIKE as the like() every connection of the
// layer gets (the Access meaning), COLLATE NOCASE and BINARY as the engine's own.
Rendered renderForFile(const model::Statement& statement);

}  // namespace adodb
