// The bench's databases: a members' register of 52 fields (two pages) whose texts look like a
// real one's (names, addresses, phone numbers, sentences, now and then a long note), with Null
// values, single quotes and letters beyond ASCII, the same for the same seed; and a wide variant
// of 500 fields that repeats those 52 with numbered captions.
//
// A database is built once in a folder of its own and kept: a later run finds it by its shape
// file and reuses it while the file still has that shape.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The seed every database is built from; a database built from another is rebuilt.
constexpr std::uint64_t kSeed = 20240610;

// A search text that prefixes a value in every record, in the 26th field of page 1 and in no
// other ("File ref" is R- followed by digits), so that each record is tried against every field
// before it matches; and one that prefixes about one record in two hundred (a surname among 200
// drawn evenly, in the first field: the records that do not match are tried against all 26).
inline const QString kEveryRecordText = QStringLiteral("R-");
inline const QString kRareText = QStringLiteral("Müller");

struct FieldSpec {
  QString caption, type, size, values;
};

// The fields of a table of `fields` fields, in catalogue order.
std::vector<FieldSpec> fieldSpecs(int fields);

// Column names of the 26 fields of page `page` (from 0) in a table of that many fields.
QStringList pageColumns(int fields, int page);

// The folder of the database file of that shape under the cache folder.
QString tableFolder(const QString& cache, long records, int fields);
// The folder under the cache folder whose pelmora.conf points at the server's database of that
// shape.
QString serverFolder(const QString& cache, long records, int fields);

// Builds folder/Viruvezadi.mdb unless the folder already holds it with that shape. The file is
// made with the application's own schema routines; the records go in through the engine
// directly, one prepared insert in one transaction. Prints what it does. Returns the path.
QString ensureDatabase(const QString& folder, long records, int fields);

// The same records in a database of their own on the server at `server` (a libpq URI naming any
// database there: the bench's databases are made beside it), named pelmora_bench_<fields>_<records>
// and kept while it still has that shape. The tables are made with the application's own schema
// routines, the records go in with COPY. Writes folder/pelmora.conf naming the database. Prints
// what it does. Returns the database's URI.
QString ensureServerDatabase(const QString& folder, const QString& server, long records,
                             int fields);

// The parts the two builds share.
// What a database of that shape is marked with once it is complete.
QString shapeText(long records, int fields);
// A new database at path (a file, or a server database's URI) with the fields of the table of
// `fields` fields, made as the field designer makes them.
void createWithSchema(const QString& path, int fields);
// Makes every record's texts in turn and hands them on: row holds the record's texts back to
// back, ends[i] the end of field i's text in row, or -1 when the field is Null.
using RecordTaker = std::function<void(const std::string& row, const std::vector<long>& ends)>;
void generateRecords(long records, int fields, const RecordTaker& take);

}  // namespace bench
