// The data styles of an OpenDocument spreadsheet (how a cell shows its number or date) and the
// cell styles that name them, from styles.xml and content.xml's automatic styles.
#pragma once

#include "import/workbook_format.h"
#include "import/workbook_xml.h"

#include <QHash>

namespace import::workbook::ods {

extern const QLatin1String kOffice, kTable, kText, kStyle, kNumber, kCalcext, kConfig, kDraw;

inline bool is(const XmlStream& xml, QLatin1String space, QLatin1String name) {
  return xml.isNamed(space, name);
}

class Styles {
 public:
  // Takes in the style element whose start was the stream's last token, when it is a data style
  // or a cell style (else skips it).
  void take(XmlStream* stream);
  // How a cell of that style shows a number: its data style, following the style's parents.
  NumberFormat format(const QString& cellStyle) const;

 private:
  QHash<QString, NumberFormat> data_;  // data styles by name
  struct CellStyle {
    QString parent;
    QString data;
  };
  QHash<QString, CellStyle> cells_;
};

}  // namespace import::workbook::ods
