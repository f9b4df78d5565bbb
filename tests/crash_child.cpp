// pelmora-crash-child DATABASE JOURNAL SEED FIRST
// Works on a database the way the windows do, for ever, until it is killed: saves new records,
// edits saved ones, adds fields and deletes them. Every step is written to the journal before it
// starts ("?") and once it has returned ("!"), so a test that kills this process at any moment
// knows what the database must hold. Names of added fields count up from FIRST.

#include "data/access1.h"
#include "data/schema.h"
#include "data/statements.h"

#include "child_journal.h"

#include <QCoreApplication>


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
  {
    adodb::Recordset rs;
    rs.Open(sql::kCatalogueRead, connection, adodb::adOpenStatic, adodb::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
      if (rs.Fields(0).Value().toString().startsWith(u'T')) added << rs.Fields(0).Value().toString();
  }
  for (int n = 0;; ++n) {
    const quint32 step = random.bounded(10u);
    try {
      if (step < 6) {
        adodb::Recordset rs;
        rs.Open(sql::kRecordRead, connection, adodb::adOpenKeyset, adodb::adLockOptimistic);
        const QString name = child::value(random, n), notes = child::value(random, n + 1);
        rs.AddNew();
        rs.Fields(1).setValue(name);
        rs.Fields(2).setValue(notes);
        rs.Update();
        journal.write({"R", rs.Fields(0).Value().toString(), child::hex(name), child::hex(notes)});
      } else if (step < 8) {
        adodb::Recordset rs;
        rs.Open(sql::kRecordRead, connection, adodb::adOpenKeyset, adodb::adLockOptimistic);
        if (rs.RecordCount() == 0) continue;
        rs.setAbsolutePosition(long(random.bounded(quint32(rs.RecordCount()))) + 1);
        const QString id = rs.Fields(0).Value().toString(), name = child::value(random, n);
        journal.write({"E?", id, child::hex(name)});
        rs.Fields(1).setValue(name);
        rs.Update();
        journal.write({"E!", id});
      } else if (step == 8 || added.isEmpty()) {
        const QString field = QStringLiteral("T%1").arg(next++);
        journal.write({"A?", field});
        schema::addField(connection, {field, QStringLiteral("Textfield"), QStringLiteral("8"), {}});
        journal.write({"A!", field});
        added << field;
      } else {
        const QString field = added.takeAt(int(random.bounded(added.size())));
        journal.write({"D?", field});
        adodb::Transaction transaction(connection);
        connection.Execute(sql::columnDrop(field));
        connection.Execute(sql::definitionDelete(field));
        transaction.commit();
        journal.write({"D!", field});
      }
    } catch (const adodb::Error&) {
      // A busy file or the like (the engine has waited out its busy time already): the journal
      // says the step did not return, and the next step goes on.
    }
  }
}
