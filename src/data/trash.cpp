/*
 * Keeps deleted records and fields in the DeletedEntries and DeletedValues tables and puts them
 * back. Deleting a record writes one entry row, copies each record column's value into
 * DeletedValues by position, then deletes the record, all in one transaction; keepField does the
 * same for one column inside the caller's transaction. Restoring reads the entry's own row, then
 * either reinserts the record under its ID and fills the columns still present, or adds the field
 * back and joins its kept values into the records; the entry and its values are then dropped.
 * Values that belong to both a deleted record and a deleted field are handed between their
 * entries, so whichever comes back later still finds them. keys, restore and purge return an empty
 * result when either table is missing.
 */
#include "data/trash.h"

#include "data/catalogue.h"
#include "data/statements.h"

#include <algorithm>
#include <map>

namespace trash {

namespace {

const QString kRecord = QStringLiteral("record");
const QString kField = QStringLiteral("field");

// Asks the tables schema rowset for the name as the third restriction (catalog and schema left
// open); any row means the table exists.
bool hasTable(adodb::Connection& connection, const QString& table) {
  adodb::Recordset rs =
      connection.OpenSchema(adodb::adSchemaTables, {QVariant(), QVariant(), table});
  const bool found = !rs.IsEOF();
  rs.Close();
  return found;
}

bool hasTables(adodb::Connection& connection) {
  return hasTable(connection, kEntriesTable) && hasTable(connection, kValuesTable);
}

// DeletedAt and the purge bound both go through this, so they share one form: UTC, ISO 8601 with
// milliseconds, which read() parses back with the same format.
QString moment(const QDateTime& at) { return at.toUTC().toString(Qt::ISODateWithMs); }

// A new entry; its key is the one the database gave it.
qint64 newEntry(adodb::Connection& connection, const QString& kind, const QVariant& recordId,
                const schema::FieldDefinition& field, qint64 kept) {
  adodb::Recordset rs;
  rs.Open(sql::kDeletedEntriesRead, connection, adodb::adOpenKeyset, adodb::adLockOptimistic);
  rs.AddNew();
  rs.Fields(QStringLiteral("Kind")).setValue(kind);
  // A field's entry gets a Null RecordID, since keepField passes an empty QVariant.
  rs.Fields(QStringLiteral("RecordID")).setValue(recordId);
  if (kind == kField) {
    rs.Fields(QStringLiteral("FieldName")).setValue(field.caption);
    rs.Fields(QStringLiteral("FieldType")).setValue(field.type);
    rs.Fields(QStringLiteral("FieldLength")).setValue(field.size);
    rs.Fields(QStringLiteral("FieldValues")).setValue(field.values);
  }
  // For a record, the number of its columns past the key; keepField starts at 0 and adds the count
  // once the values are in.
  rs.Fields(QStringLiteral("Kept")).setValue(kept);
  rs.Fields(QStringLiteral("DeletedAt")).setValue(moment(QDateTime::currentDateTimeUtc()));
  rs.Update();
  // Field 0 is EntryID, the AUTOINCREMENT key, read back from the row that Update saved.
  const qint64 key = rs.Fields(0).Value().toLongLong();
  rs.Close();
  return key;
}

// Reads the first column of the first row as a number, so the statement must return at least one
// row.
qint64 countOf(adodb::Connection& connection, const QString& statement) {
  adodb::Recordset rs;
  rs.Open(statement, connection, adodb::adOpenStatic, adodb::adLockReadOnly);
  const qint64 n = rs.Fields(0).Value().toLongLong();
  rs.Close();
  return n;
}

// Captions and column names match without regard to case: Name and NAME are one column.
bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The record column of that name, as the table spells it; empty when there is none.
QString columnNamed(const QStringList& columns, const QString& name) {
  // Index 0 is skipped, as deleteRecord skips it when keeping values, so the key column never
  // matches a kept name.
  for (int i = 1; i < columns.size(); ++i)
    if (sameName(columns[i], name)) return columns[i];
  return QString();
}

// The newest deleted field of each caption.
QList<std::pair<qint64, QString>> deletedFields(adodb::Connection& connection) {
  adodb::Recordset rs;
  rs.Open(sql::kDeletedFields, connection, adodb::adOpenStatic, adodb::adLockReadOnly);
  QList<std::pair<qint64, QString>> fields;
  for (; !rs.IsEOF(); rs.MoveNext())
    fields.append({rs.Fields(0).Value().toLongLong(), rs.Fields(1).Value().toString()});
  rs.Close();
  return fields;
}

// The list comes in kDeletedFields order, EntryID descending, so with two deleted fields of one
// caption the newest wins; 0 stands for none.
qint64 deletedFieldNamed(const QList<std::pair<qint64, QString>>& fields, const QString& name) {
  for (const auto& [key, caption] : fields)
    if (sameName(caption, name)) return key;
  return 0;
}

// Values go before the entry row; both run inside the caller's transaction.
void dropEntry(adodb::Connection& connection, qint64 entry) {
  connection.Execute(sql::deletedValuesDelete(entry));
  connection.Execute(sql::deletedEntryDelete(entry));
}

// A record back under its own ID, with every value of the columns that are still there.
void restoreRecord(adodb::Connection& connection, qint64 entry, bool withoutGone, Outcome& out) {
  // A record already holds this ID: nothing is written, and restore then leaves the transaction
  // uncommitted.
  if (countOf(connection, sql::recordCount(out.recordId)) > 0) {
    out.result = Outcome::IdTaken;
    return;
  }
  const QStringList columns = schema::recordColumns(connection);
  QList<std::pair<QString, QString>> kept;  // kept name: its column now
  QStringList goneNames;
  {
    adodb::Recordset rs;
    rs.Open(sql::deletedValueNames(entry), connection, adodb::adOpenStatic, adodb::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const QString name = rs.Fields(0).Value().toString();
      // Pairs the stored name with the table's current spelling, so a column that differs only in
      // case still gets its value.
      const QString column = columnNamed(columns, name);
      if (column.isEmpty()) goneNames << name;
      else kept.append({name, column});
    }
    rs.Close();
  }
  // The gone values go into out.gone even when restoring stops there, so the caller can show them;
  // handedToField is true when a deleted field of that caption exists.
  if (!goneNames.isEmpty()) {
    const QList<std::pair<qint64, QString>> fields = deletedFields(connection);
    adodb::Recordset rs;
    rs.Open(sql::deletedValuesNamed(entry), connection, adodb::adOpenStatic, adodb::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const QString name = rs.Fields(0).Value().toString();
      if (!goneNames.contains(name)) continue;
      out.gone.append({name, rs.Fields(1).Value(), deletedFieldNamed(fields, name) != 0});
    }
    rs.Close();
    if (!withoutGone) {
      out.result = Outcome::FieldsGone;
      return;
    }
    // A value of a field that went after the record goes with that field: putting the field back
    // brings it.
    for (const Outcome::GoneValue& value : out.gone) {
      const qint64 field = deletedFieldNamed(fields, value.field);
      if (field == 0) continue;
      // Execute returns the rows it affected, and the field entry's Kept grows by that many: 1
      // when it lacked this record's value, 0 when it already held one.
      const long handed = connection.Execute(sql::handRecordValueToField(entry, field, value.field));
      if (handed > 0) connection.Execute(sql::entryKeptMore(field, handed));
    }
  }
  // The record is inserted bare under its old ID, then each surviving column is filled from its
  // kept value; values of gone fields are never written to it.
  connection.Execute(sql::recordInsertKey(out.recordId));
  for (const auto& [name, column] : kept)
    connection.Execute(sql::restoreRecordValue(entry, name, column, out.recordId));
  dropEntry(connection, entry);
  out.result = Outcome::Restored;
}

// A field back at the end of the fields, with its values in every record that is still there.
void restoreField(adodb::Connection& connection, qint64 entry,
                  const schema::FieldDefinition& field, Outcome& out) {
  const std::vector<schema::FieldDefinition> fields = catalogue::read(connection);
  // A null caption in the catalogue never matches; a match in either the catalogue or the records
  // table stops with FieldExists.
  const bool defined = std::any_of(fields.begin(), fields.end(), [&](const auto& f) {
    return !f.caption.isNull() && sameName(f.caption, field.caption);
  });
  if (defined || !columnNamed(schema::recordColumns(connection), field.caption).isEmpty()) {
    out.result = Outcome::FieldExists;
    return;
  }
  schema::addFieldInTransaction(connection, field);
  // The count of records updated by the join becomes out.values.
  out.values = connection.Execute(sql::restoreFieldValues(entry, field.caption));
  // Values of records deleted since go with those records.
  connection.Execute(sql::handFieldValuesToRecords(entry));
  dropEntry(connection, entry);
  out.result = Outcome::Restored;
}

// A Null column becomes a null QString.
QString text(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

}  // namespace

QStringList createStatements() {
  return {sql::kCreateDeletedEntries, sql::kCreateDeletedValues, sql::kCreateDeletedValuesKeys};
}

void ensureTables(adodb::Connection& connection) {
  if (hasTables(connection)) return;
  try {
    adodb::Transaction transaction(connection);
    // Each table is checked again inside the transaction, so only the one that is missing is made.
    if (!hasTable(connection, kEntriesTable)) connection.Execute(sql::kCreateDeletedEntries);
    if (!hasTable(connection, kValuesTable)) {
      connection.Execute(sql::kCreateDeletedValues);
      connection.Execute(sql::kCreateDeletedValuesKeys);
    }
    transaction.commit();
  } catch (const adodb::Error&) {
    // Another program may have made them meanwhile.
    if (hasTables(connection)) return;
    // The tables are still missing, so the error stands.
    throw;
  }
}

bool deleteRecord(adodb::Connection& connection, qint64 id) {
  ensureTables(connection);
  adodb::Transaction transaction(connection);
  const QStringList columns = schema::recordColumns(connection);
  // Kept is the column count less the key column: ID plus four fields gives 4.
  const qint64 entry = newEntry(connection, kRecord, id, {}, columns.size() - 1);
  for (int position = 1; position < columns.size(); ++position)
    connection.Execute(sql::keepRecordValue(entry, id, position, columns[position]));
  // The entry and its values are written before the delete; when the delete touches no row,
  // returning before commit leaves nothing changed.
  if (connection.Execute(sql::recordDelete(id)) != 1) return false;
  transaction.commit();
  return true;
}

void keepField(adodb::Connection& connection, const schema::FieldDefinition& field) {
  const qint64 entry = newEntry(connection, kField, QVariant(), field, 0);
  // Execute's count of rows inserted becomes Kept; an empty column leaves Kept at 0, which read()
  // uses to skip querying first values.
  const long kept = connection.Execute(sql::keepFieldValues(entry, field.caption));
  if (kept > 0) connection.Execute(sql::entryKeptMore(entry, kept));
}

std::vector<qint64> keys(adodb::Connection& connection, const QString& text) {
  if (!hasTables(connection)) return {};
  adodb::Recordset rs;
  rs.Open(sql::deletedKeys(text), connection, adodb::adOpenStatic, adodb::adLockReadOnly);
  std::vector<qint64> out;
  out.reserve(size_t(rs.RecordCount()));
  for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.Fields(0).Value().toLongLong());
  rs.Close();
  return out;
}

std::vector<Entry> read(adodb::Connection& connection, const qint64* keys, size_t count) {
  std::vector<Entry> out(count);
  if (count == 0) return out;
  // Entries are gathered by key, then laid out in the order of keys; a key not found leaves a
  // default Entry with key 0.
  std::map<qint64, Entry> found;
  std::vector<qint64> records;
  {
    adodb::Recordset rs;
    rs.Open(sql::deletedEntriesByKey(keys, count), connection, adodb::adOpenStatic,
            adodb::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      Entry e;
      e.key = rs.Fields(0).Value().toLongLong();
      e.isField = rs.Fields(1).Value().toString() == kField;
      e.recordId = rs.Fields(2).Value().toLongLong();
      e.field = text(rs.Fields(3).Value());
      e.type = text(rs.Fields(4).Value());
      e.kept = rs.Fields(5).Value().toLongLong();
      e.deletedAt = QDateTime::fromString(rs.Fields(6).Value().toString(), Qt::ISODateWithMs);
      // Only record entries get first values from the batched query; field entries are read one at
      // a time below.
      if (!e.isField) records.push_back(e.key);
      found.emplace(e.key, e);
    }
    rs.Close();
  }
  if (!records.empty()) {
    adodb::Recordset rs;
    rs.Open(sql::deletedFirstValues(records.data(), records.size(), kFirstValues), connection,
            adodb::adOpenStatic, adodb::adLockReadOnly);
    // The map orders by entry and position, so each record's first values are appended in column
    // order whatever order the rows arrive in.
    std::map<std::pair<qint64, int>, std::pair<QString, QVariant>> values;
    for (; !rs.IsEOF(); rs.MoveNext())
      values[{rs.Fields(0).Value().toLongLong(), rs.Fields(1).Value().toInt()}] = {
          rs.Fields(2).Value().toString(), rs.Fields(3).Value()};
    rs.Close();
    for (const auto& [at, value] : values) found[at.first].first.append(value);
  }
  for (auto& [key, e] : found) {
    // A field entry that kept no values is skipped, saving a query.
    if (!e.isField || e.kept == 0) continue;
    adodb::Recordset rs;
    rs.Open(sql::deletedFieldFirstValues(key, kFirstValues), connection, adodb::adOpenStatic,
            adodb::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) e.first.append({e.field, rs.Fields(0).Value()});
    rs.Close();
  }
  // A key given twice gets a copy of the same entry each time.
  for (size_t i = 0; i < count; ++i) {
    const auto at = found.find(keys[i]);
    if (at != found.end()) out[i] = at->second;
  }
  return out;
}

Outcome restore(adodb::Connection& connection, qint64 entry, bool withoutGone) {
  Outcome out;
  // The result stays NotThere when the tables or the entry row are missing.
  if (!hasTables(connection)) return out;
  adodb::Transaction transaction(connection);
  adodb::Recordset rs;
  rs.Open(sql::deletedEntry(entry), connection, adodb::adOpenStatic, adodb::adLockReadOnly);
  if (rs.IsEOF()) return out;
  out.isField = rs.Fields(0).Value().toString() == kField;
  out.recordId = rs.Fields(1).Value().toLongLong();
  // The field definition is read back from the columns newEntry wrote for a field; for a record
  // entry these are Null and become null texts.
  const schema::FieldDefinition field{text(rs.Fields(2).Value()), text(rs.Fields(3).Value()),
                                      text(rs.Fields(4).Value()), text(rs.Fields(5).Value())};
  out.field = field.caption;
  rs.Close();
  if (out.isField) restoreField(connection, entry, field, out);
  else restoreRecord(connection, entry, withoutGone, out);
  // Any result but Restored leaves the transaction uncommitted, so a refused restore writes
  // nothing.
  if (out.result == Outcome::Restored) transaction.commit();
  return out;
}

int purge(adodb::Connection& connection, int days, const QDateTime& now) {
  // Zero or negative days keeps everything; with 30 days, entries stamped before now less 30 days
  // go.
  if (days <= 0 || !hasTables(connection)) return 0;
  const QString before = moment(now.addDays(-days));
  adodb::Transaction transaction(connection);
  // Values go before their entries; the count returned is the entries removed, not the values.
  connection.Execute(sql::purgeDeletedValues(before));
  const long purged = connection.Execute(sql::purgeDeletedEntries(before));
  transaction.commit();
  return int(purged);
}

}  // namespace trash
