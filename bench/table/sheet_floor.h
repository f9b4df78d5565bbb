// The report's floor on the spreadsheet writer's side: libxlsxwriter alone in constant-memory
// mode, one worksheet "Reports", landscape, a bold header of captions, each column as wide as its
// longest text counted in characters. Fed a cell at a time by whichever store it reads.
#pragma once

#include <xlsxwriter.h>

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace bench::floors {

class SheetFloor {
 public:
  SheetFloor(const QString& out, const QStringList& captions);
  // Sets the widths and writes the file.
  ~SheetFloor();
  SheetFloor(const SheetFloor&) = delete;
  SheetFloor& operator=(const SheetFloor&) = delete;

  // A record's value (UTF-8; Null or empty writes nothing) at row (from 1: row 0 is the header).
  void cell(long row, int column, const char* text, int bytes);

 private:
  QByteArray tmpdir_;
  lxw_workbook* book_;
  lxw_worksheet* sheet_;
  std::vector<int> widest_;
};

}  // namespace bench::floors
