// What the importers read: a source file (an Access database, a workbook, a CSV file) holding
// tables (or sheets), each read row by row as text values, exactly as the source holds them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace import {

// A source that cannot be opened or read on: the description says what and why, naming the file.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& description)
      : std::runtime_error(description.toStdString()), description_(description) {}
  QString description() const { return description_; }

 private:
  QString description_;
};

// One value as text, exactly as the source holds it: texts byte for byte, numbers as the source
// shows them in full precision, dates and times as ISO 8601 ("1582-10-15", "2024-02-29 13:30:00"),
// Yes/No as the check box stores it ("1", "0"), a formula cell as its stored result.
struct Value {
  QString text;
  bool null = false;  // the source holds nothing here (an empty cell, a Null, an unquoted empty
                      // CSV value; a quoted one, "", is the empty text)
  QString problem;    // not empty: the value cannot be read exactly, and why; text is then empty
};

enum class ColumnKind { Text, LongText, YesNo, Number, Currency, DateTime, Other };

struct Column {
  QString name;  // as the source names it: a header cell, an Access column name
  ColumnKind kind = ColumnKind::Text;
  // The most characters a value may hold as the source declares it (an Access Text column's
  // size, in characters also where the file counts bytes); 0: the source declares none.
  int size = 0;
  // Not empty: no value of this column can be read exactly (an attachment, an OLE object, a
  // calculated column), and why; its values come with that problem.
  QString problem;
};

// One table or sheet, read from its first row to its last.
class Table {
 public:
  virtual ~Table() = default;
  virtual QList<Column> columns() const = 0;
  // The next row into values (one per column, in column order); false after the last row. A row
  // with more or fewer values than there are columns is given as it stands, never shifted, with
  // rowProblem saying so; otherwise rowProblem is left empty. (A sheet's missing cells are Nulls,
  // so its rows are never short; a value right of the last named column makes one long.) Raises
  // Error when the file cannot be read on.
  // Passing the same list again lets the reader reuse its strings.
  virtual bool next(QList<Value>* values, QString* rowProblem) = 0;
  // Where the row next() gave last stands in the source, as the user finds it there: a sheet's
  // row number, the line of a CSV file on which the record starts, the record's place in an
  // Access table (1 for the first). Empty rows of a sheet and empty lines of a CSV file are
  // passed over, so these numbers may leave gaps. 0 before the first row.
  virtual qint64 rowNumber() const { return 0; }
  // How far reading has come, from 0 to 1, for a progress bar.
  virtual double progress() const = 0;
};

struct Options {
  QChar delimiter;   // CSV: the separator; null: sniffed among ',' ';' and TAB ("sep=" honoured)
  QString encoding;  // CSV: "UTF-8", "Windows-1252", ...; empty: from a byte order mark, else
                     // strict UTF-8, else Windows-1252
};

class Source {
 public:
  virtual ~Source() = default;
  // What the file is, for the user: "Access database", "Excel workbook", "CSV file"...
  virtual QString kind() const = 0;
  // Its tables or sheets, in the file's order (a CSV file has one).
  virtual QStringList tableNames() const = 0;
  // Raises Error for a name that is not among tableNames() or a table that cannot be read.
  virtual std::unique_ptr<Table> table(const QString& name) = 0;
  // How the source is read where it was sniffed: a CSV file's delimiter and encoding, as given
  // or as found; both empty for other kinds.
  virtual Options settled() const { return Options(); }
};

// True when the file starts as an Access database does: 00 01 00 00 then "Standard Jet DB" or
// "Standard ACE DB".
bool isAccessDatabase(const QString& path);

// Opens a source by what the file holds and by its name (.mdb, .accdb, .xlsx, .ods, .csv, .tsv,
// .txt). Raises Error naming the file when it cannot be opened or is of no known kind.
std::unique_ptr<Source> openSource(const QString& path, const Options& options = Options());

}  // namespace import
