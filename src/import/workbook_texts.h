// The translation context of what the workbook readers say (problems, refusals).
#pragma once

#include <QCoreApplication>

namespace import::workbook {

struct Workbook {
  Q_DECLARE_TR_FUNCTIONS(Workbook)
};

}  // namespace import::workbook
