// Access databases (.mdb of Jet 3 and Jet 4, .accdb of ACE 12 and later) through mdbtools'
// library: every user table, its values read exactly (see access_values.h). Attachment, OLE
// Object, multi-value, Date/Time Extended and calculated columns are given as columns whose
// values cannot be read (Column::problem).
#pragma once

#include "import/source.h"

namespace import::access {

std::unique_ptr<Source> openAccess(const QString& path);

}  // namespace import::access
