// Flags that cross windows. Booleans are 16-bit: -1 true, 0 false.
#pragma once

#include <QtGlobal>

namespace Globals {

constexpr qint16 vbTrue = -1;
constexpr qint16 vbFalse = 0;

// A field definition was added, changed or deleted since the record editor last built its
// controls: the next build must reopen the records.
inline qint16 gFieldsChanged = vbFalse;
// The search window has just made a record current: the record editor's next activation must not
// rebuild over it.
inline qint16 gSkipRebuild = vbFalse;

}  // namespace Globals
