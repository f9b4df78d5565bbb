// Records written the way the record editor writes them, for tests of any layer above the data.
#pragma once

#include "data/statements.h"
#include "platform/adodb/adodb.h"

#include <QList>
#include <QStringList>

namespace fixture {

// Records as texts for columns 1, 2, ...; a null QString is stored as Null. One transaction.
inline void storeRecords(adodb::Connection& c, const QList<QStringList>& records) {
  adodb::Recordset rs;
  rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockOptimistic);
  adodb::Transaction t(c);
  for (const QStringList& record : records) {
    rs.AddNew();
    for (int i = 0; i < record.size(); ++i)
      rs.Fields(i + 1).setValue(record[i].isNull() ? QVariant() : QVariant(record[i]));
    rs.Update();
  }
  t.commit();
}

}  // namespace fixture
