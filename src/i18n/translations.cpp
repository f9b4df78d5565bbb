#include "i18n/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace i18n {

namespace {

// Where lrelease's output is embedded (qt_add_translations in src/CMakeLists.txt).
const char kCatalogues[] = ":/i18n";

std::unique_ptr<QTranslator>& own() {
  static std::unique_ptr<QTranslator> t;
  return t;
}

std::unique_ptr<QTranslator>& qts() {
  static std::unique_ptr<QTranslator> t;
  return t;
}

void remove(std::unique_ptr<QTranslator>& t) {
  if (t) QCoreApplication::removeTranslator(t.get());
  t.reset();
}

// English is the source language, but the forms of a text that says a count ("1 record", "2
// records") come from a catalogue: it lies under every other one, so a language without a
// translation of a text still says its count right in English.
void installEnglishPlurals() {
  static QTranslator plurals;
  if (plurals.load(QStringLiteral("plurals_en"), QLatin1String(kCatalogues)))
    QCoreApplication::installTranslator(&plurals);
}

}  // namespace

// Referred to by the linker (src/CMakeLists.txt), so that every program keeps this file and its
// start-up function.
extern "C" {
int pelmora_i18n_english_plurals = 0;
}

Q_COREAPP_STARTUP_FUNCTION(installEnglishPlurals)

QString install(const QLocale& locale) {
  remove(own());
  remove(qts());
  auto pelmora = std::make_unique<QTranslator>();
  if (!pelmora->load(locale, QStringLiteral("pelmora"), QStringLiteral("_"),
                     QLatin1String(kCatalogues)))
    return {};
  // The catalogue's own language, so that Qt's texts never come in another one than Pelmora's.
  const QString language = pelmora->language().section(u'_', 0, 0);
  QCoreApplication::installTranslator(pelmora.get());
  own() = std::move(pelmora);
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(QStringLiteral("qtbase_") + language,
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt.get());
    qts() = std::move(qt);
  }
  return language;
}

QStringList languages() {
  QStringList names;
  for (const QString& file :
       QDir(QLatin1String(kCatalogues)).entryList({QStringLiteral("pelmora_*.qm")}, QDir::Files, QDir::Name))
    names << file.mid(8).chopped(3);
  return names;
}

}  // namespace i18n
