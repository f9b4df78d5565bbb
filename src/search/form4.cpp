#include "search/form4.h"

#include "editor/form1.h"

Form4::Form4(Form1* editor) : QDialog(editor) { setWindowTitle(QStringLiteral("Search")); }
