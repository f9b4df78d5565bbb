// File > Import... and File > Export All Records...: what the record editor's menu calls.
#pragma once

#include "export/export_all.h"

#include <QString>

class QWidget;

namespace transfer {

// The import window over `parent`, on a connection of its own to the application's database.
// Returns the number of records imported (0: nothing changed).
long showImport(QWidget* parent);

// The file filters of the export's file dialog, and what each asks for.
QString exportFilters();
exporter::Options exportOptionsFor(const QString& path, const QString& filter);

// Asks for a file (unless `path` is given, with `options`), then writes every record to it with
// progress and Cancel, and tells the user what was written (and what could not be exactly).
void exportAllRecords(QWidget* parent, const QString& path = QString(),
                      const exporter::Options& options = {});

}  // namespace transfer
