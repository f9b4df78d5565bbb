// An Access column's stored bytes as exact text. mdbtools finds the rows and cuts them into
// fields; its text conversion is not used, as it loses what matters here: dates before
// 1899-12-30 (it gives "1900-01-00"), characters outside the Basic Multilingual Plane (it gives
// "??"), Memo text past its bind size (16 KB) and Decimal scales. The bytes are read instead:
// texts as UTF-16 (Jet 4's compressed form too) or the file's code page (Jet 3), long values
// from their pages, numbers and dates from their stored form.
#pragma once

#include "import/access_mdbtools.h"
#include "import/csv_encoding.h"
#include "import/source.h"

namespace import::access {

// Access 2019's Date/Time Extended, which mdbtools does not know.
constexpr int kDateTimeExtended = 0x14;

// The column as the interface gives it: its kind, its size in characters, and why none of its
// values can be read, when so (complexKind names what a complex column holds, from
// MSysComplexColumns: "attachment", "version history", "multi-value").
Column describe(MdbHandle* mdb, MdbColumn* column, const QString& complexKind);

class ValueReader {
 public:
  explicit ValueReader(MdbHandle* mdb);
  // The value of a field mdb_crack_row cut from the row on the current page, for that column.
  void read(MdbColumn* column, const MdbField& field, Value* value);

 private:
  void readText(const uchar* bytes, int size, Value* value);
  bool readLongValue(const uchar* field, int size, QByteArray* bytes, QString* problem);

  MdbHandle* mdb_;
  bool jet3_;
  csv::FieldDecoder codePage_;  // Jet 3's texts
  QByteArray longValue_;
};

}  // namespace import::access
