// The spreadsheet report of the records.

#include "editor/form1.h"

void Form1::generateReports() {}
