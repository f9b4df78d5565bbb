/*
 * Builds SQL text over the catalogue (FieldControl), the records (CustomTable) and the tables of
 * deleted things (DeletedEntries, DeletedValues); nothing here runs a statement. Texts go in
 * through quoteText and column names through bracketed, so a caption holding quotes or brackets
 * stays one literal or one identifier, while keys and counts are written as decimal numbers.
 * searchStep and filledCountStep take one inclusive range of keys, so a caller can run them a
 * range at a time. captionProblem and quotedTextProblem report what cannot go into a caption or a
 * quoted text.
 */
#include "data/statements.h"

#include <QCoreApplication>

namespace sql {

// Doubles each single quote and wraps the result in quotes: it's gives 'it''s', and the empty text
// gives ''.
QString quoteText(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

namespace {
// One identifier whatever the name holds: a ']' inside is doubled, as the data layer reads it.
QString bracketed(const QString& name) {
  // For example, a]b gives [a]]b].
  return u'[' + QString(name).replace(u']', QStringLiteral("]]")) + u']';
}
}  // namespace

// A record matches when any of the fields starts with the text: the pattern is the text plus %, so
// "Sm" finds "Smith" and "Smart". With no fields the result is a null QString, not a statement.
QString recordSearch(const QStringList& fields, const QString& text) {
  if (fields.isEmpty()) return QString();
  const QString pattern = quoteText(text + u'%');
  QString statement = QStringLiteral("select * from CustomTable where ");
  for (const QString& field : fields)
    statement += bracketed(field) + QStringLiteral(" like ") + pattern + QStringLiteral(" or ");
  // Drops the "or " after the last field; the space before it stays.
  statement.chop(3);
  return statement;
}

// Wraps a search statement as a subquery and keeps the rows with keys from low to high inclusive.
// A column named "*" is left unbracketed, so it still selects every column.
QString searchStep(const QStringList& columns, const QString& search, qint64 low, qint64 high) {
  QStringList named;
  for (const QString& c : columns) named << (c == QLatin1String("*") ? c : bracketed(c));
  return QStringLiteral("select ") + named.join(QStringLiteral(", ")) + QStringLiteral(" from (") +
         search + QStringLiteral(") where ID >= ") + QString::number(low) +
         QStringLiteral(" and ID <= ") + QString::number(high);
}

// Reads ID and the named columns of the given records: keys {3, 7} give "where ID in (3,7)".
QString recordsByKey(const QStringList& columns, const qint64* keys, size_t count) {
  QString statement = QStringLiteral("select ID");
  for (const QString& c : columns) statement += QStringLiteral(", ") + bracketed(c);
  statement += QStringLiteral(" from CustomTable where ID in (");
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) statement += u',';
    statement += QString::number(keys[i]);
  }
  return statement + u')';
}

// Every column is added as MEMO, whatever the field's type or size; the size is kept only in the
// catalogue row.
QString columnAdd(const QString& caption) {
  return QStringLiteral("ALTER TABLE `CustomTable` ADD COLUMN ") + bracketed(caption) +
         QStringLiteral(" MEMO");
}

// The four values fill the catalogue's columns by position, in the order kCreateFieldControl
// declares them.
QString definitionInsert(const QString& caption, const QString& type, const QString& size,
                         const QString& values) {
  return QStringLiteral("insert into FieldControl values (") + quoteText(caption) + u',' +
         quoteText(type) + u',' + quoteText(size) + u',' + quoteText(values) + u')';
}

namespace {
// The catalogue row of a caption: captions compare with their ASCII letters in either case and
// every other character as it is, as the stores compare column names (the server's collation
// would also take 'ﬁle' for 'file').
QString captionIs(const QString& caption) {
  // Both sides are folded, so a caption "Name" finds a row stored as "NAME".
  return QStringLiteral(" where lower(fieldname collate binary)=lower(") + quoteText(caption) +
         QStringLiteral(" collate binary)");
}
}  // namespace

QString definitionUpdate(const QString& type, const QString& size, const QString& values,
                         const QString& caption) {
  // Only type, size and values change, in every row the caption matches; the caption and its
  // column stay.
  return QStringLiteral("update FieldControl set FieldType=") + quoteText(type) +
         QStringLiteral(",FieldLength=") + quoteText(size) + QStringLiteral(",FieldValues=") +
         quoteText(values) + captionIs(caption);
}

// schema::deleteField runs this only after trash::keepField, since dropping the column removes its
// values from every record.
QString columnDrop(const QString& name) {
  return QStringLiteral("ALTER TABLE `CustomTable` DROP COLUMN ") + bracketed(name);
}

// .arg(column) fills both %1; low 1 and high 2048 give "ID >= 1 and ID <= 2048".
QString filledCountStep(const QString& name, qint64 low, qint64 high) {
  const QString column = bracketed(name);
  // The records holding a text that is not empty, and those holding any value (an empty text
  // too), in one pass over the range of keys.
  return QStringLiteral("select count(nullif(%1, '')), count(%1) from CustomTable "
                        "where ID >= %2 and ID <= %3")
      .arg(column)
      .arg(low)
      .arg(high);
}

// Removes every row the caption matches; schema::deleteDefinition checks that exactly one went.
QString definitionDelete(const QString& name) {
  return QStringLiteral("delete from FieldControl") + captionIs(name);
}

// The id text goes in as it stands, unquoted, as a condition without "where":
// recordAtOrAfter("42") gives "ID >= 42".
QString recordLocate(const QString& id) { return QStringLiteral("id=") + id; }

QString recordAtOrAfter(const QString& id) { return QStringLiteral("ID >= ") + id; }

QString recordAfter(const QString& id) { return QStringLiteral("ID > ") + id; }

namespace {
// Keys joined by commas for an "in (...)" list: {5, 9, 12} gives "5,9,12".
QString keyList(const qint64* keys, size_t count) {
  QString list;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) list += u',';
    list += QString::number(keys[i]);
  }
  return list;
}
}  // namespace

QString recordDelete(qint64 id) {
  return QStringLiteral("delete from CustomTable where ID = %1").arg(id);
}

QString recordCount(qint64 id) {
  return QStringLiteral("select count(*) from CustomTable where ID = %1").arg(id);
}

// Inserts a record under a given key, with every field Null.
QString recordInsertKey(qint64 id) {
  return QStringLiteral("insert into CustomTable (ID) values (%1)").arg(id);
}

// The column goes in twice, quoted as the stored name and bracketed as the value read: column
// Phone gives 'Phone' and [Phone].
QString keepRecordValue(qint64 entry, qint64 id, int position, const QString& column) {
  return QStringLiteral("insert into DeletedValues (EntryID, RecordID, Position, FieldName, Value) "
                        "select %1, ID, %2, %3, %4 from CustomTable where ID = %5")
      .arg(QString::number(entry), QString::number(position), quoteText(column),
           bracketed(column), QString::number(id));
}

// Keeps a whole column: one row for each record whose value is not Null (an empty text included),
// with Position Null; both %3 take the bracketed column.
QString keepFieldValues(qint64 entry, const QString& column) {
  return QStringLiteral("insert into DeletedValues (EntryID, RecordID, Position, FieldName, Value) "
                        "select %1, ID, NULL, %2, %3 from CustomTable where %3 is not null")
      .arg(QString::number(entry), quoteText(column), bracketed(column));
}

// Kept grows by more, so calls add up: Kept 3 with more 2 becomes 5.
QString entryKeptMore(qint64 entry, qint64 more) {
  return QStringLiteral("update DeletedEntries set Kept = Kept + %1 where EntryID = %2")
      .arg(more)
      .arg(entry);
}

// Newest entries come first, and an empty text lists them all. Otherwise an entry matches when its
// field name starts with the text or, for a record, any kept value does; a text that reads as a
// whole number, such as " 42 ", also finds the deleted record with key 42.
QString deletedKeys(const QString& text) {
  const QString order = QStringLiteral(" order by EntryID desc");
  if (text.isEmpty()) return QStringLiteral("select EntryID from DeletedEntries") + order;
  const QString pattern = quoteText(text + u'%');
  QString match = QStringLiteral(
                      "(Kind = 'record' and exists (select 1 from DeletedValues v where "
                      "v.EntryID = DeletedEntries.EntryID and v.Value like %1)) or FieldName like %1")
                      .arg(pattern);
  bool number = false;
  const qint64 id = text.trimmed().toLongLong(&number);
  if (number) match += QStringLiteral(" or (Kind = 'record' and RecordID = %1)").arg(id);
  return QStringLiteral("select EntryID from DeletedEntries where ") + match + order;
}

QString deletedEntriesByKey(const qint64* keys, size_t count) {
  return QStringLiteral("select EntryID, Kind, RecordID, FieldName, FieldType, Kept, DeletedAt "
                        "from DeletedEntries where EntryID in (%1)")
      .arg(keyList(keys, count));
}

// Field entries keep Position Null, which no comparison with positions passes, so they give no
// rows here.
QString deletedFirstValues(const qint64* keys, size_t count, int positions) {
  return QStringLiteral("select EntryID, Position, FieldName, Value from DeletedValues where "
                        "EntryID in (%1) and Position <= %2")
      .arg(keyList(keys, count))
      .arg(positions);
}

// The first count values of a field entry, in record key order.
QString deletedFieldFirstValues(qint64 entry, int count) {
  return QStringLiteral("select Value from DeletedValues where EntryID = %1 order by RecordID "
                        "limit %2")
      .arg(entry)
      .arg(count);
}

QString deletedEntry(qint64 entry) {
  return QStringLiteral("select Kind, RecordID, FieldName, FieldType, FieldLength, FieldValues, "
                        "Kept from DeletedEntries where EntryID = %1")
      .arg(entry);
}

QString deletedValueNames(qint64 entry) {
  return QStringLiteral("select FieldName from DeletedValues where EntryID = %1 order by Position")
      .arg(entry);
}

QString deletedValuesNamed(qint64 entry) {
  return QStringLiteral("select FieldName, Value from DeletedValues where EntryID = %1 order by "
                        "Position")
      .arg(entry);
}

// Takes the kept value whose FieldName matches the name exactly; when none matches, the subquery
// gives Null and the column is set to Null.
QString restoreRecordValue(qint64 entry, const QString& name, const QString& column, qint64 id) {
  return QStringLiteral("update CustomTable set %1 = (select Value from DeletedValues where "
                        "EntryID = %2 and FieldName = %3) where ID = %4")
      .arg(bracketed(column), QString::number(entry), quoteText(name), QString::number(id));
}

// Each record with a kept value in this entry gets it back; records without one keep what they
// hold.
QString restoreFieldValues(qint64 entry, const QString& column) {
  return QStringLiteral("update CustomTable set %1 = v.Value from DeletedValues v where "
                        "v.EntryID = %2 and v.RecordID = CustomTable.ID")
      .arg(bracketed(column), QString::number(entry));
}

// Copies the field entry's values to each later record entry (greater EntryID) of the same record
// that holds no value under that name yet, names compared in lower case.
QString handFieldValuesToRecords(qint64 entry) {
  return QStringLiteral(
             "insert into DeletedValues (EntryID, RecordID, Position, FieldName, Value) "
             "select r.EntryID, v.RecordID, NULL, v.FieldName, v.Value "
             "from DeletedValues v, DeletedEntries r "
             "where v.EntryID = %1 and r.Kind = 'record' and r.RecordID = v.RecordID "
             "and r.EntryID > %1 and not exists (select 1 from DeletedValues w where "
             "w.EntryID = r.EntryID and lower(w.FieldName) = lower(v.FieldName))")
      .arg(entry);
}

// Copies the record entry's non-Null value under the name into the field entry, unless that entry
// already holds a value for the record. %1 is the field entry and %2 the record entry, the reverse
// of the parameter order.
QString handRecordValueToField(qint64 recordEntry, qint64 fieldEntry, const QString& name) {
  return QStringLiteral(
             "insert into DeletedValues (EntryID, RecordID, Position, FieldName, Value) "
             "select %1, v.RecordID, NULL, v.FieldName, v.Value from DeletedValues v "
             "where v.EntryID = %2 and v.FieldName = %3 and v.Value is not null "
             "and not exists (select 1 from DeletedValues w where w.EntryID = %1 and "
             "w.RecordID = v.RecordID)")
      .arg(QString::number(fieldEntry), QString::number(recordEntry), quoteText(name));
}

QString deletedValuesDelete(qint64 entry) {
  return QStringLiteral("delete from DeletedValues where EntryID = %1").arg(entry);
}

QString deletedEntryDelete(qint64 entry) {
  return QStringLiteral("delete from DeletedEntries where EntryID = %1").arg(entry);
}

// The values are found through their entries, so this must run before purgeDeletedEntries;
// otherwise the subquery finds no entries and the values stay.
QString purgeDeletedValues(const QString& before) {
  return QStringLiteral("delete from DeletedValues where EntryID in (select EntryID from "
                        "DeletedEntries where DeletedAt < %1)")
      .arg(quoteText(before));
}

QString purgeDeletedEntries(const QString& before) {
  return QStringLiteral("delete from DeletedEntries where DeletedAt < %1").arg(quoteText(before));
}

// The first bracket or control character found decides the message, so a tab reports code 9. A
// caption with neither gives a null QString.
QString captionProblem(const QString& caption) {
  for (QChar c : caption) {
    if (c == u'[' || c == u']')
      return QCoreApplication::translate("Statements",
                                         "A field caption cannot contain the character \"%1\".")
          .arg(c);
    if (c.category() == QChar::Other_Control)
      return QCoreApplication::translate("Statements",
                                         "A field caption cannot contain control characters (code %1).")
          .arg(c.unicode());
  }
  return QString();
}

// The what argument names the text in the message; a text without NUL gives a null QString.
QString quotedTextProblem(const QString& what, const QString& text) {
  if (!text.contains(QChar(0))) return QString();
  return QCoreApplication::translate("Statements", "%1 cannot contain the NUL character (code 0).")
      .arg(what);
}

}  // namespace sql
