#include "data/schema.h"

#include "data/access1.h"
#include "data/catalogue.h"
#include "data/statements.h"
#include "data/trash.h"
#include "platform/adodb/catalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace schema {

namespace {

struct Schema {
  Q_DECLARE_TR_FUNCTIONS(Schema)
};

const QString kRecordTable = QStringLiteral("CustomTable");

// A number with the user's digit grouping; the C locale has none, so English's then.
QString withSeparators(int number) {
  const QLocale locale;
  return (locale.language() == QLocale::C ? QLocale(QLocale::English) : locale).toString(number);
}

// Refused before the column is added: past the limit the engine refuses the column with a
// message about an internal table, or accepts one that no record read can hold.
void checkColumnLimit(adodb::Connection& connection, const QString& caption) {
  const int limit = connection.MaxColumnsInTable();
  if (recordColumns(connection).size() < limit) return;
  throw adodb::Error(adodb::errors::CommandError,
                     Schema::tr("A table holds at most %1 columns: ID and %2 fields. The field "
                                "\"%3\" cannot be added; delete a field first.")
                         .arg(withSeparators(limit), withSeparators(limit - 1), caption));
}

using Definitions = std::vector<FieldDefinition>;

// How many definitions name that column (captions compared as the engine compares column names,
// without regard to case; a Null caption names none).
int countNamed(const Definitions& fields, const QString& name) {
  return int(std::count_if(fields.begin(), fields.end(), [&](const FieldDefinition& f) {
    return !f.caption.isNull() && f.caption.compare(name, Qt::CaseInsensitive) == 0;
  }));
}

// The catalogue row the list shows at `row`: that row while it still holds the caption, else the
// one row holding it exactly; -1 when there is none.
int findRow(const Definitions& fields, int row, const QString& caption) {
  if (row >= 0 && row < int(fields.size()) && fields[size_t(row)].caption == caption) return row;
  if (caption.isEmpty()) return -1;
  int found = -1;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].caption.isNull() || fields[i].caption != caption) continue;
    if (found >= 0) return -1;
    found = int(i);
  }
  return found;
}

bool hasColumn(adodb::Connection& connection, const QString& name) {
  adodb::Recordset rs = connection.OpenSchema(
      adodb::adSchemaColumns, {QVariant(), QVariant(), kRecordTable, name});
  const bool found = !rs.IsEOF();
  rs.Close();
  return found;
}

// A row that no caption can name alone is taken by its place: a cursor over the catalogue
// deletes the record it stands on.
void deleteCatalogueRow(const adodb::Connection& connection, int row) {
  adodb::Recordset rs;
  rs.Open(sql::kCatalogueRead, connection, adodb::adOpenKeyset, adodb::adLockOptimistic);
  rs.setAbsolutePosition(row + 1);
  rs.Delete();
  rs.Close();
}

void deleteDefinition(adodb::Connection& connection, const Definitions& fields, int row) {
  const QString name = fields[size_t(row)].caption;
  if (name.isEmpty() || countNamed(fields, name) != 1) return deleteCatalogueRow(connection, row);
  if (connection.Execute(sql::definitionDelete(name)) != 1)
    throw adodb::Error(adodb::errors::Unspecified,
                       Schema::tr("The definition of the field \"%1\" could not be told apart "
                                  "from the others.")
                           .arg(name));
}

}  // namespace

namespace {

// The tables of a new database, all or none.
void createTables(adodb::Connection& connection) {
  adodb::Transaction transaction(connection);
  connection.Execute(kCreateFieldControl);
  connection.Execute(kCreateCustomTable);
  connection.Execute(kCreateRecordKeys);
  for (const QString& statement : trash::createStatements()) connection.Execute(statement);
  transaction.commit();
}

}  // namespace

// A file is made new; a server's database, made by its administrator, is taken while it holds
// no table at all (adodb::CreateDatabase).
adodb::Connection createDatabase(const QString& path) {
  if (QFileInfo::exists(path))
    throw adodb::Error(adodb::errors::Unspecified,
                       Schema::tr("The file '%1' already exists; it is left as it is.").arg(path));
  adodb::Connection connection = adodb::CreateDatabase(Access1::buildConnectionString(path));
  createTables(connection);
  return connection;
}

long filledRecords(adodb::Connection& connection, const QString& caption) {
  const std::unique_ptr<FilledCount> count = FilledCount::of(connection, caption);
  if (!count) return -1;
  while (!count->step()) {
  }
  return count->filled();
}

std::unique_ptr<FilledCount> FilledCount::of(adodb::Connection& connection, const QString& caption) {
  if (caption.isEmpty() || !recordColumns(connection).contains(caption, Qt::CaseInsensitive))
    return nullptr;
  // A column another definition names too stays with its values.
  if (countNamed(catalogue::read(connection), caption) > 1) return nullptr;
  return std::unique_ptr<FilledCount>(new FilledCount(connection, caption));
}

FilledCount::FilledCount(adodb::Connection& connection, const QString& caption)
    : connection_(connection), caption_(caption), ranges_(connection) {}

bool FilledCount::step() {
  if (finished()) return true;
  QElapsedTimer timer;
  timer.start();
  qint64 low = 0, high = 0;
  ranges_.next(&low, &high);
  adodb::Recordset count;
  count.Open(sql::filledCountStep(caption_, low, high), connection_, adodb::adOpenStatic,
             adodb::adLockReadOnly);
  filled_ += long(count.Fields(0).Value().toLongLong());
  held_ += long(count.Fields(1).Value().toLongLong());
  count.Close();
  ranges_.took(timer.elapsed());
  return finished();
}

QStringList recordColumns(adodb::Connection& connection) {
  adodb::Recordset rs =
      connection.OpenSchema(adodb::adSchemaColumns, {QVariant(), QVariant(), kRecordTable});
  QStringList names;
  for (; !rs.IsEOF(); rs.MoveNext()) names << rs.Fields(QStringLiteral("COLUMN_NAME")).Value().toString();
  rs.Close();
  return names;
}

void addField(adodb::Connection& connection, const FieldDefinition& field) {
  adodb::Transaction transaction(connection);
  addFieldInTransaction(connection, field);
  transaction.commit();
}

void addFieldInTransaction(adodb::Connection& connection, const FieldDefinition& field) {
  checkColumnLimit(connection, field.caption);
  connection.Execute(sql::columnAdd(field.caption));
  connection.Execute(sql::definitionInsert(field.caption, field.type, field.size, field.values));
}

Deleted deleteField(adodb::Connection& connection, int row, const QString& caption) {
  trash::ensureTables(connection);
  // Read inside the transaction, so no other program changes the fields in between.
  adodb::Transaction transaction(connection);
  const Definitions stored = catalogue::read(connection);
  const int at = findRow(stored, row, caption);
  if (at < 0)
    throw adodb::Error(adodb::errors::NoCurrentRecord,
                       Schema::tr("The field \"%1\" is no longer in the database; close the "
                                  "field list and open it again.")
                           .arg(caption));
  // A Null or empty caption names no column, and a column another definition names too is that
  // one's as well: only the definition goes.
  const FieldDefinition& field = stored[size_t(at)];
  const bool shared = !field.caption.isEmpty() && countNamed(stored, field.caption) > 1;
  const bool withColumn = !field.caption.isEmpty() && hasColumn(connection, field.caption);
  if (withColumn && !shared) {
    trash::keepField(connection, field);
    connection.Execute(sql::columnDrop(field.caption));
  }
  deleteDefinition(connection, stored, at);
  transaction.commit();
  if (withColumn && shared) return Deleted::DefinitionOfSharedColumn;
  return withColumn ? Deleted::FieldAndColumn : Deleted::DefinitionOnly;
}

void addSample(adodb::Connection& connection) {
  const QList<FieldDefinition> fields = {
      {QStringLiteral("Name"), QStringLiteral("Textfield"), QStringLiteral("6"), QString()},
      {QStringLiteral("City"), QStringLiteral("Textfield"), QStringLiteral("5"), QString()},
      {QStringLiteral("Phone"), QStringLiteral("Textfield"), QStringLiteral("4"), QString()},
      {QStringLiteral("Member"), QStringLiteral("Checkbox"), QStringLiteral("8"),
       QStringLiteral("Yes,No")},
      {QStringLiteral("Newsletter"), QStringLiteral("Checkbox"), QStringLiteral("8"),
       QStringLiteral("[Yes],No")},
      {QStringLiteral("Colour"), QStringLiteral("Dropdown"), QStringLiteral("8"),
       QStringLiteral("Red,Green,Blue")},
      {QStringLiteral("Size"), QStringLiteral("Dropdown"), QStringLiteral("8"),
       QStringLiteral("S,M,L,XL")},
      {QStringLiteral("Notes"), QStringLiteral("Multiline Textfield"), QStringLiteral("8"),
       QString()},
  };
  for (const FieldDefinition& f : fields) addField(connection, f);

  const QList<QStringList> records = {
      {"Ada Smith", "London", "0207 946 0321", "1", "1", "Green", "M", "Prefers e-mail."},
      {"Bruno O'Brien", "Dublin", "01 555 0199", "0", "1", "Blue", "L", ""},
      {"Chloé Martin", "Lyon", "04 72 00 00 00", "1", "0", "Red", "S", "Two lines:\nsecond line."},
      {"Dev Patel", "Leicester", "0116 496 0575", "1", "1", "", "XL", ""},
      {"Eva Smart", "Smyrna", "", "0", "0", "Green", "", "No phone yet."},
  };
  adodb::Recordset rs;
  rs.Open(sql::kRecordRead, connection, adodb::adOpenKeyset, adodb::adLockOptimistic);
  adodb::Transaction transaction(connection);
  for (const QStringList& record : records) {
    rs.AddNew();
    for (int i = 0; i < record.size(); ++i) rs.Fields(i + 1).setValue(record[i]);
    rs.Update();
  }
  transaction.commit();
  rs.Close();
}

}  // namespace schema
