// pelmora-trash-child DATABASE JOURNAL SEED FIRST
// Deletes records and fields and puts records back, the way the windows do, for ever, until it is
// killed; it also adds records and fields to delete. Every step is written to the journal before
// it starts ("?") and once it has returned ("!"), so a test that kills this process at any moment
// knows what the database must hold. Names of added fields count up from FIRST. DATABASE is a
// file or a server's address.

#include "data/access1.h"
#include "data/catalogue.h"
#include "data/schema.h"
#include "data/statements.h"
#include "data/trash.h"

#include "child_journal.h"

#include <QCoreApplication>


namespace {

int rowOf(const adodb::Connection& connection, const QString& field) {
  const std::vector<schema::FieldDefinition> fields = catalogue::read(connection);
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].caption == field) return int(i);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) return 2;
  child::Journal journal(args[2]);
  QRandomGenerator random(args[3].toUInt());
  int next = args[4].toInt();

  adodb::Connection connection;
  connection.Open(Access1::buildConnectionString(args[1]));
  QStringList added;  // fields to delete from: this run's and those earlier runs left
  for (const schema::FieldDefinition& f : catalogue::read(connection))
    if (f.caption.startsWith(u'T')) added << f.caption;
  for (int n = 0;; ++n) {
    const quint32 step = random.bounded(10u);
    try {
      if (step < 4) {
        adodb::Recordset rs;
        rs.Open(sql::kRecordRead, connection, adodb::adOpenKeyset, adodb::adLockOptimistic);
        const QString name = child::value(random, n), notes = child::value(random, n + 1);
        rs.AddNew();
        rs.Fields(1).setValue(name);
        rs.Fields(2).setValue(notes);
        // A value for the newest temporary field, which a field delete then keeps.
        if (rs.FieldCount() > 3) rs.Fields(rs.FieldCount() - 1).setValue(child::value(random, n + 2));
        rs.Update();
        journal.write({"R", rs.Fields(0).Value().toString(), child::hex(name), child::hex(notes)});
      } else if (step < 7) {
        adodb::Recordset rs;
        rs.Open(sql::kRecordRead, connection, adodb::adOpenKeyset, adodb::adLockReadOnly);
        if (rs.RecordCount() == 0) continue;
        rs.setAbsolutePosition(long(random.bounded(quint32(rs.RecordCount()))) + 1);
        const QString id = rs.Fields(0).Value().toString();
        rs.Close();
        journal.write({"D?", id});
        trash::deleteRecord(connection, id.toLongLong());
        journal.write({"D!", id});
      } else if (step == 7) {
        std::vector<qint64> keys = trash::keys(connection, QString());
        const std::vector<trash::Entry> entries = trash::read(connection, keys.data(), keys.size());
        std::vector<qint64> records;
        for (const trash::Entry& e : entries)
          if (!e.isField) records.push_back(e.key);
        if (records.empty()) continue;
        const qint64 entry = records[size_t(random.bounded(quint32(records.size())))];
        journal.write({"P?", QString::number(entry)});
        trash::restore(connection, entry, true);
        journal.write({"P!", QString::number(entry)});
      } else if (step == 8 || added.isEmpty()) {
        const QString field = QStringLiteral("T%1").arg(next++);
        journal.write({"A?", field});
        schema::addField(connection, {field, QStringLiteral("Textfield"), QStringLiteral("8"), {}});
        journal.write({"A!", field});
        added << field;
      } else {
        const QString field = added.takeAt(int(random.bounded(added.size())));
        journal.write({"F?", field});
        schema::deleteField(connection, rowOf(connection, field), field);
        journal.write({"F!", field});
      }
    } catch (const adodb::Error&) {
      // A busy file or the like (the engine has waited out its busy time already): the journal
      // says the step did not return, and the next step goes on.
    }
  }
}
