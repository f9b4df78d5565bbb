// A record search read in steps, so that its first matches are on show at once and the window
// stays usable while the rest are read.
//
// The search statement is run over one range of record keys at a time, ranges in ascending key
// order: the order in which the plain statement returns the records, since it reads the table in
// key order. Each range is sized from the time the previous one took, so a step stays short
// whether one record in ten or one in a million matches. Between two steps no statement is open,
// so the search holds no lock while the user works; only the rows of one step are in memory, and
// after the first step only their shown columns.
#pragma once

#include "platform/adodb/adodb.h"

#include <QStringList>

#include <vector>

namespace search {

class RecordSearch {
 public:
  // Opens a connection of its own to the default database and notes the range of record keys.
  // columns: the ordinals (in the statement's columns) of the texts a row shows, in order.
  // Raises adodb::Error.
  RecordSearch(const QString& statement, std::vector<int> columns);
  ~RecordSearch();
  RecordSearch(const RecordSearch&) = delete;
  RecordSearch& operator=(const RecordSearch&) = delete;

  // The matching records of the next key range, each as the texts of the columns (Null gives the
  // empty text). The first call always runs the statement, so a faulty statement raises at once
  // even over an empty table. Raises adodb::Error.
  std::vector<QStringList> next();
  // Every key range has been read; the connection is closed.
  bool finished() const { return finished_; }
  void close();

 private:
  void readKeyRange();
  void nameColumns(adodb::Recordset& firstStep);
  void adaptSpan(qint64 elapsedMs);
  qint64 lastKeyOfStep() const;

  adodb::Connection connection_;
  QString statement_;
  std::vector<int> columns_;         // ordinals of the shown texts in what a step reads
  QStringList projection_{QStringLiteral("*")};  // the columns a step reads
  qint64 from_ = 0;  // the lowest key not read yet
  qint64 end_ = 0;   // the highest key when the search began
  quint64 span_;     // how many keys the next step covers
  bool finished_ = false;
};

}  // namespace search
