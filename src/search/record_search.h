// A record search read in steps, so that its first matches are on show at once and the window
// stays alive while the rest are read.
//
// The search statement is run over one range of record keys at a time, ranges in ascending key
// order: the order in which the plain statement returns the records, since it reads the table in
// key order. Each range is sized from the time the previous one took, so a step stays short
// whether one record in ten or one in a million matches. A step reads only the keys of its
// matches; the rows on show are read by key when they are shown (result_list.h). Between two
// steps no statement is open, so the search holds no lock while the user works.
#pragma once

#include "data/key_ranges.h"
#include "platform/adodb/adodb.h"

#include <QString>

#include <vector>

namespace search {

class RecordSearch {
 public:
  // Notes the range of record keys over the connection. Raises adodb::Error.
  RecordSearch(adodb::Connection connection, const QString& statement);

  // The keys of the matching records of the next key range, in ascending order. The first call
  // always runs the statement, so a faulty statement raises at once even over an empty table.
  // Raises adodb::Error.
  std::vector<qint64> next();
  // Every key range has been read.
  bool finished() const { return ranges_.finished(); }
  // How far the search is, as the share of the key range read (0 to 1).
  double share() const { return ranges_.share(); }

 private:
  adodb::Connection connection_;
  QString statement_;
  data::KeyRanges ranges_;
};

}  // namespace search
