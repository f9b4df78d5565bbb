/*
 * Builds, or reuses from a cache folder, a bench database of a given number of records and fields,
 * whose fields cycle through a fixed table of 52 kinds. ensureDatabase first asks hasShape whether
 * the file and its shape.txt still match the wanted counts. If they don't, it deletes both,
 * creates the schema with createWithSchema, fills every record with fillRecords, and only then
 * writes shape.txt. Records come from generateRecords, which packs each row's texts into one
 * string with their end offsets. fillRecords binds slices of that string straight into a prepared
 * insert.
 */
#include "dataset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <iterator>
#include <stdexcept>

#include "data/access1.h"
#include "data/schema.h"
#include "engine.h"
#include "texts.h"

namespace bench {

namespace {

// Raise it when the texts change, so that databases built by an older bench are built again.
constexpr int kGeneratorVersion = 2;

// One row of the field table: caption, type, size and values go to schema::addField, and kind and
// nullPercent go with the parsed choices into the texts::Column that generates the field.
struct FieldKind {
  const char* caption;
  const char* type;
  const char* size;
  const char* values;
  texts::Kind kind;
  int nullPercent;
};

// Comma-separated values of the Country drop-down; choicesOf splits them into the choices handed
// to the generator.
const char kCountries[] =
    "United Kingdom,Ireland,Deutschland,Schweiz,Österreich,France,Belgique,Nederland,Polska,"
    "Česko,Magyarország,Sverige,Norge,Danmark,Suomi,Ísland,España,Portugal,Italia,Türkiye,"
    "Elláda,România,Slovenija,Hrvatska";

using K = texts::Kind;
const FieldKind kFields[] = {
    // Page 1
    {"Last name", "Textfield", "5", "", K::Surname, 0},
    {"First name", "Textfield", "5", "", K::FirstName, 2},
    {"Member no", "Textfield", "3", "", K::MemberNo, 0},
    {"Street", "Textfield", "8", "", K::Street, 5},
    {"House no", "Textfield", "2", "", K::HouseNo, 5},
    {"Postcode", "Textfield", "3", "", K::Postcode, 5},
    {"City", "Textfield", "6", "", K::City, 3},
    {"Country", "Dropdown", "6", kCountries, K::Country, 3},
    {"Phone", "Textfield", "5", "", K::Phone, 20},
    {"Mobile", "Textfield", "5", "", K::Phone, 35},
    {"E-mail", "Textfield", "10", "", K::Email, 15},
    {"Birth date", "Textfield", "4", "", K::Date, 10},
    {"Member since", "Textfield", "4", "", K::Date, 0},
    {"Membership", "Dropdown", "5", "Standard,Family,Student,Honorary,Supporting", K::Choice, 0},
    {"Active", "Checkbox", "1", "Yes", K::Check, 0},
    {"Newsletter", "Checkbox", "1", "No", K::Check, 5},
    {"Employer", "Textfield", "8", "", K::Company, 40},
    {"Job title", "Textfield", "8", "", K::JobTitle, 30},
    {"Department", "Textfield", "6", "", K::Department, 50},
    {"Language", "Dropdown", "5", "English,Deutsch,Français,Español,Polski,Suomi,Português,Türkçe",
     K::Choice, 10},
    {"Contact by", "Dropdown", "5", "E-mail,Phone,Letter", K::Choice, 10},
    {"Fee paid", "Textfield", "3", "", K::Money, 10},
    {"IBAN", "Textfield", "9", "", K::Iban, 40},
    {"Website", "Textfield", "10", "", K::Website, 75},
    {"Notes", "Multiline Textfield", "10", "", K::Note, 40},
    // In every record, and the only field of page 1 whose values begin with "R-": a search for
    // that text matches every record on the last field it tries.
    {"File ref", "Textfield", "4", "", K::FileRef, 0},
    // Page 2
    {"Partner", "Textfield", "8", "", K::FullName, 50},
    {"Children", "Textfield", "1", "", K::Number, 20},
    {"Emergency name", "Textfield", "8", "", K::FullName, 30},
    {"Emergency phone", "Textfield", "5", "", K::Phone, 30},
    {"Doctor", "Textfield", "6", "", K::Doctor, 60},
    {"Allergies", "Multiline Textfield", "8", "", K::Remark, 85},
    {"Shirt size", "Dropdown", "3", "XS,S,M,L,XL,XXL", K::Choice, 20},
    {"Diet", "Dropdown", "5", "None,Vegetarian,Vegan,Gluten-free,Halal,Kosher", K::Choice, 20},
    {"Skills", "Textfield", "10", "", K::Words, 40},
    {"Interests", "Textfield", "10", "", K::Words, 30},
    {"Volunteer", "Checkbox", "1", "No", K::Check, 0},
    {"Committee", "Dropdown", "6", "Board,Events,Finance,Youth,Outings,Newsletter", K::Choice, 80},
    {"Last visit", "Textfield", "4", "", K::Date, 10},
    {"Visits", "Textfield", "2", "", K::Number, 5},
    {"Donations", "Textfield", "3", "", K::Money, 50},
    {"Referred by", "Textfield", "8", "", K::FullName, 70},
    {"Second street", "Textfield", "8", "", K::Street, 85},
    {"Second city", "Textfield", "6", "", K::City, 85},
    {"Second country", "Textfield", "6", "", K::Country, 85},
    {"Fax", "Textfield", "5", "", K::Phone, 90},
    {"Handle", "Textfield", "6", "", K::Handle, 60},
    {"Photo", "Textfield", "8", "", K::Photo, 30},
    {"Licence no", "Textfield", "5", "", K::Licence, 50},
    {"Car plate", "Textfield", "4", "", K::Plate, 60},
    {"History", "Multiline Textfield", "10", "", K::Note, 50},
    {"Comments", "Textfield", "10", "", K::Remark, 60},
};
constexpr int kBaseFields = int(std::size(kFields));
// pageColumns splits fields into pages of 26, so the table must stay at exactly two pages.
static_assert(kBaseFields == 52, "two pages of 26");

// Field numbers past the table wrap around: field 60 uses kFields[8], Phone.
const FieldKind& kindOf(int field) { return kFields[field % kBaseFields]; }

// Fields after the first 52 get a copy number: field 60 is "Phone 2", and field 110 (110 % 52 = 6,
// 110 / 52 + 1 = 3) is "City 3".
QString captionOf(int field) {
  const QString base = QString::fromUtf8(kindOf(field).caption);
  return field < kBaseFields ? base : base + u' ' + QString::number(field / kBaseFields + 1);
}

// SkipEmptyParts makes text fields with "" values yield no choices rather than one empty string.
std::vector<std::string> choicesOf(const FieldKind& field) {
  std::vector<std::string> items;
  for (const QString& item : QString::fromUtf8(field.values).split(u',', Qt::SkipEmptyParts))
    items.push_back(item.toStdString());
  return items;
}

}  // namespace

// Written to shape.txt after a complete build and compared whole by hasShape, so a change in seed,
// counts or generator version forces a rebuild.
QString shapeText(long records, int fields) {
  return QStringLiteral("seed %1\nrecords %2\nfields %3\ngenerator %4\n")
      .arg(kSeed)
      .arg(records)
      .arg(fields)
      .arg(kGeneratorVersion);
}

// Fields are added in index order, which is the column order insertStatement and fieldSpecs
// assume.
void createWithSchema(const QString& path, int fields) {
  adodb::Connection connection = schema::createDatabase(path);
  for (int i = 0; i < fields; ++i) {
    const FieldKind& kind = kindOf(i);
    schema::addField(connection, {captionOf(i), QString::fromUtf8(kind.type),
                                  QString::fromUtf8(kind.size), QString::fromUtf8(kind.values)});
  }
  connection.Close();
}

// row is reused and cleared for each record, so take must not keep a reference to it. ends[i] is
// the offset just past field i's text, or -1 for a null: texts "ab", null, "c" give row "abc" and
// ends {2, -1, 3}.
void generateRecords(long records, int fields, const RecordTaker& take) {
  std::vector<texts::Column> columns;
  for (int i = 0; i < fields; ++i)
    columns.push_back({kindOf(i).kind, kindOf(i).nullPercent, choicesOf(kindOf(i))});
  texts::RowWriter writer(kSeed);
  std::string row;
  std::vector<long> ends(std::size_t(fields), -1);
  for (long id = 1; id <= records; ++id) {
    writer.beginRow(id);
    row.clear();
    for (int i = 0; i < fields; ++i)
      ends[std::size_t(i)] = writer.cell(columns[std::size_t(i)], row) ? long(row.size()) : -1;
    take(row, ends);
  }
}

namespace {

// The file still has the shape it was built with: the bench's field steps add and delete a
// field, and a run stopped between the two leaves one too many.
bool hasShape(const QString& folder, const QString& path, long records, int fields) {
  // Any mismatch in the shape text, a file that fails to open as a database, or wrong counts
  // returns false. CustomTable must have one column more than fields, for ID.
  QFile shape(QDir(folder).filePath(QStringLiteral("shape.txt")));
  if (!QFile::exists(path) || !shape.open(QIODevice::ReadOnly) ||
      QString::fromUtf8(shape.readAll()) != shapeText(records, fields))
    return false;
  try {
    Engine engine(path, SQLITE_OPEN_READONLY);
    return engine.number("select count(*) from FieldControl") == fields &&
           engine.number("select count(*) from pragma_table_info('CustomTable')") == fields + 1 &&
           engine.number("select max(ID) from CustomTable") == records;
  } catch (const std::exception&) {
    return false;
  }
}

// Captions hold spaces, hence the brackets, and ID is left to the table. For two fields this gives
// "insert into CustomTable ([Last name],[First name]) values (?,?)".
QString insertStatement(int fields) {
  QStringList names, marks;
  for (int i = 0; i < fields; ++i) {
    names << u'[' + captionOf(i) + u']';
    marks << QStringLiteral("?");
  }
  return QStringLiteral("insert into CustomTable (%1) values (%2)")
      .arg(names.join(u','), marks.join(u','));
}

void fillRecords(const QString& path, long records, int fields) {
  Engine engine(path, SQLITE_OPEN_READWRITE);
  // A build that stops half way leaves no shape file, so the next run builds again: the
  // journal and the waits for the disk would only cost time.
  engine.exec("PRAGMA synchronous=OFF");
  engine.exec("PRAGMA journal_mode=OFF");
  // A negative cache_size counts KiB, so this asks for a 64 MiB page cache.
  engine.exec("PRAGMA cache_size=-65536");
  // All records go in one transaction, committed once at the end.
  engine.exec("BEGIN");
  sqlite3_stmt* insert = engine.prepare(insertStatement(fields).toStdString());
  generateRecords(records, fields, [&](const std::string& row, const std::vector<long>& ends) {
    // The texts lie back to back in row: bind them where they are.
    long begin = 0;
    for (int i = 0; i < fields; ++i) {
      const long end = ends[std::size_t(i)];
      if (end < 0) {
        sqlite3_bind_null(insert, i + 1);
        continue;
      }
      // SQLITE_STATIC is enough because row is unchanged until sqlite3_step returns, and every
      // parameter is bound afresh for each record.
      sqlite3_bind_text(insert, i + 1, row.data() + begin, int(end - begin), SQLITE_STATIC);
      begin = end;
    }
    if (sqlite3_step(insert) != SQLITE_DONE) engine.fail("insert");
    // Reset lets the same statement be stepped again for the next record.
    sqlite3_reset(insert);
  });
  sqlite3_finalize(insert);
  engine.exec("COMMIT");
}

}  // namespace

// Gives the same captions, types, sizes and values createWithSchema uses, so callers can name the
// columns without opening the database.
std::vector<FieldSpec> fieldSpecs(int fields) {
  std::vector<FieldSpec> specs;
  for (int i = 0; i < fields; ++i) {
    const FieldKind& kind = kindOf(i);
    specs.push_back({captionOf(i), QString::fromUtf8(kind.type), QString::fromUtf8(kind.size),
                     QString::fromUtf8(kind.values)});
  }
  return specs;
}

// Page p covers fields 26p to 26p + 25, cut short at fields: with 30 fields, page 1 gives the four
// captions of fields 26 to 29.
QStringList pageColumns(int fields, int page) {
  QStringList names;
  for (int i = page * 26; i < fields && i < (page + 1) * 26; ++i) names << captionOf(i);
  return names;
}

QString tableFolder(const QString& cache, long records, int fields) {
  // The generator in the name: a branch whose bench makes other texts keeps databases of its own.
  return QDir(cache).filePath(
      QStringLiteral("%1-fields-%2-records-g%3").arg(fields).arg(records).arg(kGeneratorVersion));
}

// Unlike tableFolder, the generator version is not part of this name.
QString serverFolder(const QString& cache, long records, int fields) {
  return QDir(cache).filePath(QStringLiteral("server-%1-fields-%2-records").arg(fields).arg(records));
}

QString ensureDatabase(const QString& folder, long records, int fields) {
  const QString path = QDir(folder).filePath(Access1::kDatabaseFileName);
  if (hasShape(folder, path, records, fields)) return path;
  QDir().mkpath(folder);
  // The shape file goes first, so a build stopped at any later step leaves none and the next run
  // builds again.
  QFile::remove(QDir(folder).filePath(QStringLiteral("shape.txt")));
  QFile::remove(path);
  std::printf("building %ld records x %d fields in %s ... ", records, fields, qPrintable(path));
  std::fflush(stdout);
  QElapsedTimer timer;
  timer.start();
  createWithSchema(path, fields);
  const qint64 schemaMs = timer.elapsed();
  fillRecords(path, records, fields);
  // Written only after fillRecords has committed, which makes the shape file the mark of a
  // finished build.
  QFile shape(QDir(folder).filePath(QStringLiteral("shape.txt")));
  if (!shape.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the shape file");
  shape.write(shapeText(records, fields).toUtf8());
  // The file size shifted right by 20 is in whole MiB, rounded down.
  std::printf("%.1f s (fields %.1f s), %lld MB\n", double(timer.elapsed()) / 1000,
              double(schemaMs) / 1000, static_cast<long long>(QFileInfo(path).size() >> 20));
  std::fflush(stdout);
  return path;
}

}  // namespace bench
