// Export All Records: every record with every field, to a workbook (.xlsx) or a CSV file, written
// to a temporary file beside the target and put in its place only when whole.
#pragma once

#include "platform/adodb/adodb.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace exporter {

enum class Format { Workbook, Csv };

// The format a file name asks for: .xlsx a workbook, anything else CSV.
Format formatFor(const QString& path);

struct Options {
  Format format = Format::Csv;
  bool byteOrderMark = false;  // CSV: starts with one, for spreadsheet programs that need it
};

// A file that cannot be written, or records a workbook cannot hold exactly; nothing was left.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& description)
      : std::runtime_error(description.toStdString()), description_(description) {}
  QString description() const { return description_; }

 private:
  QString description_;
};

// The user cancelled; nothing was left.
class Cancelled : public std::runtime_error {
 public:
  Cancelled() : std::runtime_error("The export was cancelled.") {}
};

// How far the export has come, from 0 to 1; false cancels. Called a few times a second.
using Watch = std::function<bool(double)>;

struct Outcome {
  long records = 0;
  QStringList notes;  // what the file does not hold exactly as the records do, for the user
};

// Writes the header (ID, then each field's caption in catalogue order) and one row per record
// (all of them, in record-number order) to path, replacing a file there only once the new one is
// whole. A CSV file is RFC 4180 (CR LF between records, a value quoted when it holds the
// separator, a quote, a line break or blanks at its ends, and an empty text as "" so that it
// differs from Null) in UTF-8. A workbook holds every value as a text cell; one that it cannot
// hold exactly (a text longer than a cell holds) is refused with the record and field named, and
// CSV suggested; an empty text, which a workbook cannot tell from an empty cell, is said in the
// notes. Raises adodb::Error when the records cannot be read, Error, or Cancelled; then no file was
// left and an existing one at path is as it was.
Outcome exportAll(const adodb::Connection& connection, const QString& path, const Options& options,
                  const Watch& watch = {});

}  // namespace exporter
