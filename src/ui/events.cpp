/*
 * Runs the pending events once per requested time.
 */
#include "ui/events.h"

#include <QCoreApplication>

namespace ui {

void DoEvents(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

}  // namespace ui
