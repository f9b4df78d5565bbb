// Every translation catalogue is whole and faithful to the texts as the sources have them now:
// lupdate gathers the texts of src/, app/ and tools/ into a copy of each catalogue, and every
// message of that copy must have a translation (each plural form), with the placeholders, the
// keyboard accelerators, the ellipsis and the blanks and line breaks around it of its source.
// A text added or changed in the sources without its translation fails here.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString kSources = QStringLiteral(PELMORA_SOURCE_DIR);

struct Message {
  QString context, source, comment;
  bool numerus = false;
  bool unfinished = false;
  QStringList translations;  // one, or one per plural form
};

// The catalogue as lupdate makes it from the sources now, starting from the committed one (its
// translations kept).
QString updatedCopy(const QString& committed, bool pluralsOnly, QTemporaryDir& dir, QString* log) {
  const QString copy = dir.filePath(QFileInfo(committed).fileName());
  QFile::remove(copy);
  if (!QFile::copy(committed, copy)) return QString();
  QStringList args = {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                      QStringLiteral("-silent")};
  if (pluralsOnly) args << QStringLiteral("-pluralonly");
  args << kSources + QStringLiteral("/src") << kSources + QStringLiteral("/app")
       << kSources + QStringLiteral("/tools") << QStringLiteral("-ts") << copy;
  QProcess lupdate;
  lupdate.setProcessChannelMode(QProcess::MergedChannels);
  lupdate.start(QStringLiteral(PELMORA_LUPDATE), args);
  if (!lupdate.waitForFinished(120000) || lupdate.exitCode() != 0) {
    *log = QString::fromLocal8Bit(lupdate.readAll());
    return QString();
  }
  *log = QString::fromLocal8Bit(lupdate.readAll());
  return copy;
}

// The messages of a catalogue, each taken whole at its </message>.
QList<Message> readCatalogue(const QString& path, QString* language) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  QList<Message> messages;
  QString context;
  Message m;
  while (!xml.atEnd()) {
    xml.readNext();
    const auto name = xml.name();
    if (xml.isEndElement() && name == QLatin1String("message")) {
      messages << m;
      continue;
    }
    if (!xml.isStartElement()) continue;
    if (name == QLatin1String("TS")) {
      *language = xml.attributes().value(QLatin1String("language")).toString();
    } else if (name == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (name == QLatin1String("message")) {
      m = Message();
      m.context = context;
      m.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
    } else if (name == QLatin1String("source")) {
      m.source = xml.readElementText();
    } else if (name == QLatin1String("comment")) {
      m.comment = xml.readElementText();
    } else if (name == QLatin1String("translation")) {
      m.unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
      if (!m.numerus) m.translations << xml.readElementText();
    } else if (name == QLatin1String("numerusform")) {
      m.translations << xml.readElementText();
    }
  }
  return messages;
}

// The numbered placeholders (%1, %L2...), sorted, the L taken off: a translation may group digits
// where the source does not, but names the same arguments.
QStringList numbered(const QString& text) {
  static const QRegularExpression placeholder(QStringLiteral("%L?(\\d+)"));
  QStringList found;
  for (auto it = placeholder.globalMatch(text); it.hasNext();) found << it.next().captured(1);
  found.sort();
  return found;
}

bool saysCount(const QString& text) { return text.contains(QLatin1String("%n")) || text.contains(QLatin1String("%Ln")); }

// Keyboard accelerators: an '&' before a character; "&&" is a plain ampersand.
int accelerators(const QString& text) {
  int count = 0;
  for (int i = 0; i < text.size() - 1; ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    if (text[i + 1].isLetterOrNumber()) ++count;
  }
  return count;
}

QString leading(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  return text.left(i);
}

QString trailing(const QString& text) {
  qsizetype i = text.size();
  while (i > 0 && text[i - 1].isSpace()) --i;
  return text.mid(i);
}

// What is wrong with one translation (form) of a message; empty when nothing.
QStringList faults(const Message& m, const QString& translation, bool countForm) {
  QStringList found;
  if (translation.trimmed().isEmpty()) found << QStringLiteral("no translation");
  if (numbered(translation) != numbered(m.source))
    found << QStringLiteral("placeholders %1 where the source has %2")
                 .arg(numbered(translation).join(u','), numbered(m.source).join(u','));
  if (countForm && saysCount(m.source) != saysCount(translation))
    found << QStringLiteral("the count %n is %1 where the source has it %2")
                 .arg(saysCount(translation) ? "there" : "missing", saysCount(m.source) ? "" : "not");
  if (accelerators(translation) != accelerators(m.source))
    found << QStringLiteral("%1 keyboard accelerators where the source has %2")
                 .arg(accelerators(translation))
                 .arg(accelerators(m.source));
  if (m.source.trimmed().endsWith(QLatin1String("...")) != translation.trimmed().endsWith(QLatin1String("...")))
    found << QStringLiteral("the ellipsis \"...\" differs");
  if (leading(translation) != leading(m.source) || trailing(translation) != trailing(m.source))
    found << QStringLiteral("blanks or line breaks around the text differ");
  return found;
}

}  // namespace

class TestI18nCatalogue : public QObject {
  Q_OBJECT
 private slots:
  void catalogueIsComplete_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("pluralsOnly");
    QTest::addColumn<int>("pluralForms");
    const QDir translations(kSources + QStringLiteral("/translations"));
    const QStringList languages = translations.entryList({QStringLiteral("pelmora_*.ts")}, QDir::Files);
    QVERIFY2(!languages.isEmpty(), "no translation in translations/");
    for (const QString& ts : languages)
      QTest::newRow(qPrintable(ts)) << translations.filePath(ts) << false << 2;
    QTest::newRow("plurals_en.ts") << translations.filePath(QStringLiteral("plurals_en.ts")) << true << 2;
  }
  void catalogueIsComplete() {
    QFETCH(QString, file);
    QFETCH(bool, pluralsOnly);
    QFETCH(int, pluralForms);
    QTemporaryDir dir;
    QString log;
    const QString copy = updatedCopy(file, pluralsOnly, dir, &log);
    QVERIFY2(!copy.isEmpty(), qPrintable(QStringLiteral("lupdate failed: ") + log));
    // lupdate's complaints (a tr() it cannot read, a class without Q_OBJECT) lose texts.
    QVERIFY2(!log.contains(QLatin1String("arning")) && !log.contains(QLatin1String("rror")), qPrintable(log));
    QString language;
    const QList<Message> messages = readCatalogue(copy, &language);
    QVERIFY2(messages.size() > (pluralsOnly ? 10 : 100), qPrintable(QString::number(messages.size())));
    QStringList wrong;
    for (const Message& m : messages) {
      QStringList found;
      if (m.unfinished) found << QStringLiteral("unfinished");
      if (m.numerus && m.translations.size() != pluralForms)
        found << QStringLiteral("%1 plural forms, not %2").arg(m.translations.size()).arg(pluralForms);
      for (const QString& t : m.translations) found << faults(m, t, m.numerus);
      if (m.translations.isEmpty()) found << QStringLiteral("no translation");
      found.removeDuplicates();
      if (!found.isEmpty())
        wrong << QStringLiteral("%1 \"%2\": %3").arg(m.context, m.source.left(80), found.join(QStringLiteral("; ")));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 (%2):\n").arg(QFileInfo(file).fileName(), language) +
                                         wrong.join(u'\n')));
  }

  // The checks themselves, on texts made to break them.
  void faultsAreFound_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("numerus");
    QTest::addColumn<bool>("faulty");
    QTest::newRow("faithful") << "Delete %1 and %2?" << "%1 und %2 löschen?" << false << false;
    QTest::newRow("order may change") << "%1 of %2" << "%2: %1" << false << false;
    QTest::newRow("digit grouping") << "%L1 records" << "%1 Datensätze" << false << false;
    QTest::newRow("empty") << "Close" << "" << false << true;
    QTest::newRow("placeholder lost") << "Delete %1?" << "Löschen?" << false << true;
    QTest::newRow("placeholder added") << "Close" << "%1 schließen" << false << true;
    QTest::newRow("count lost") << "%n record(s)" << "Datensätze" << true << true;
    QTest::newRow("accelerator lost") << "&File" << "Datei" << false << true;
    QTest::newRow("accelerator moved") << "E&xit" << "&Beenden" << false << false;
    QTest::newRow("ampersand") << "Tom && Jerry" << "Tom && Jerry" << false << false;
    QTest::newRow("ellipsis lost") << "Import..." << "Importieren" << false << true;
    QTest::newRow("line break lost") << "\n\nNew fields: %1." << "Neue Felder: %1." << false << true;
    QTest::newRow("trailing blank") << "Search " << "Suchen" << false << true;
  }
  void faultsAreFound() {
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(bool, numerus);
    QFETCH(bool, faulty);
    Message m;
    m.source = source;
    m.numerus = numerus;
    QCOMPARE(!faults(m, translation, numerus).isEmpty(), faulty);
  }
};

QTEST_GUILESS_MAIN(TestI18nCatalogue)
#include "tst_i18n_catalogue.moc"
