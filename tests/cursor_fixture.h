// What the cursor tests share: five people in a database of the store under test.
#pragma once

#include "tst_adodb_fixture.h"

namespace cursor_test {

using namespace adodb;

// Five people; the third has no city, the fifth an empty name.
struct People {
  fixture::Database db;
  Connection connection = db.openWithTables();
  People() {
    fixture::addPeople(connection, {{"Smith", "Paris"}, {"Jones", "Smyrna"}, {"Brown", ""},
                                    {"Smythe", "Oslo"}, {"", "007"}});
    connection.Execute("update CustomTable set [City] = NULL where ID = 3");
  }
  Recordset open(CursorTypeEnum type = adOpenKeyset, LockTypeEnum lock = adLockOptimistic,
                 const QString& sql = "select * from CustomTable") {
    Recordset rs;
    rs.setCursorLocation(adUseClient);
    rs.Open(sql, connection, type, lock);
    return rs;
  }
  // What another connection reads from the file.
  QVariant stored(const QString& column, int id) const {
    Connection other = db.open();
    Recordset rs;
    rs.Open(QStringLiteral("select [%1] from CustomTable where ID = %2").arg(column).arg(id), other,
            adOpenStatic, adLockReadOnly);
    return rs.IsEOF() ? QVariant(QStringLiteral("<no record>")) : rs.Fields(0).Value();
  }
};

inline QString name(Recordset& rs) { return rs.Fields(1).Value().toString(); }

}  // namespace cursor_test
