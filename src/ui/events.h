// Yielding to the event loop: events that arrived meanwhile run at once, so callers keep their
// re-entry guards.
#pragma once

namespace ui {

void DoEvents(int times = 1);

}  // namespace ui
