// mdbtools' library, as C++ can include it: mdbtools.h includes <glib.h> inside its extern "C"
// block, where glib's C++ templates do not compile; included first, glib keeps its own linkage
// and the second inclusion is empty.
#pragma once

#include <glib.h>

#include <mdbtools.h>
