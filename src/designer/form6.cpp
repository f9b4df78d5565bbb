#include "designer/form6.h"

#include "editor/form1.h"

Form6::Form6(Form1* editor) : QDialog(editor) { setWindowTitle(QStringLiteral("Setup Fields")); }

void Form6::Form_Load() {}
