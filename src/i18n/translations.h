// Pelmora in the user's language: its texts are written in English and translated through Qt's
// translation system. The translations are built into the program (translations/*.ts, compiled
// by lrelease into a resource), so nothing needs to lie beside it; Qt's own texts (the buttons
// of message boxes and file dialogs) come from Qt's translations on the system.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace i18n {

// Installs the translation for the first of the locale's languages that Pelmora is translated
// into (the desktop's: LANGUAGE, LC_ALL, LC_MESSAGES, LANG), with Qt's own texts in the same
// language. English, and a language Pelmora has no translation for, install nothing: the texts
// stay as written. Calling it again replaces what an earlier call installed. Returns the
// language installed ("de"), empty for none.
QString install(const QLocale& locale = QLocale());

// The languages Pelmora is translated into, as the names of the built-in catalogues ("de").
QStringList languages();

}  // namespace i18n
