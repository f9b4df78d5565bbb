// OpenDocument spreadsheets (.ods): content.xml read as it streams out of the zip; a cell's text
// is every paragraph it holds (joined by line breaks, with text:s, text:tab and text:line-break
// as the characters they stand for), numbers as the cell's data style shows them (see
// workbook_format.h), dates and times from office:date-value and office:time-value.
#pragma once

#include "import/source.h"

namespace import::workbook {

std::unique_ptr<Source> openOds(const QString& path);

}  // namespace import::workbook
