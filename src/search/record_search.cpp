/*
 * Runs the stored statement over one key range per call, reading only the ID column of its
 * matches, and closes the recordset before returning, so no statement stays open between steps.
 */
#include "search/record_search.h"

#include "data/statements.h"

#include <QElapsedTimer>

namespace search {

RecordSearch::RecordSearch(adodb::Connection connection, const QString& statement)
    : connection_(std::move(connection)), statement_(statement), ranges_(connection_) {}

std::vector<qint64> RecordSearch::next() {
  QElapsedTimer timer;
  timer.start();
  qint64 low = 0, high = 0;
  ranges_.next(&low, &high);
  adodb::Recordset rs;
  rs.Open(sql::searchStep({QStringLiteral("ID")}, statement_, low, high), connection_,
          adodb::adOpenStatic, adodb::adLockReadOnly);
  std::vector<qint64> keys;
  keys.reserve(size_t(rs.RecordCount()));
  for (; !rs.IsEOF(); rs.MoveNext()) keys.push_back(rs.Fields(0).Value().toLongLong());
  rs.Close();
  // The step's elapsed milliseconds go to ranges_, which sizes the next range from them.
  ranges_.took(timer.elapsed());
  return keys;
}

}  // namespace search
