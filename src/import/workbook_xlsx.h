// Excel workbooks (.xlsx): the sheets' XML read as it streams out of the zip, each cell's value
// as the cell shows it (see workbook_format.h), the first row naming the columns.
#pragma once

#include "import/source.h"

namespace import::workbook {

std::unique_ptr<Source> openXlsx(const QString& path);

// Decodes the _xHHHH_ escapes Excel writes for characters XML cannot carry (_x000D_ for CR,
// _x005F_ for an underscore that would start one).
QString decodeEscapes(const QString& text);

}  // namespace import::workbook
