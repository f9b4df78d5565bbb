// Pelmora on a German desktop (ctest runs this with LANG=de_DE.UTF-8): the translation is chosen
// from the desktop's language as the program chooses it at start, and the real windows show
// German captions, menus and messages, Qt's own buttons included; the field types and a check
// box's Yes and No are shown in German but stored in English; the command line answers in German.

#include "designer_fixture.h"

#include "data/field_types.h"
#include "i18n/translations.h"
#include "search/form4.h"

#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTabBar>

using namespace designer_test;

class TestI18nGerman : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    PELMORA_NEED_STORE();
    // As main() does: the desktop's language, read from the environment.
    QCOMPARE(i18n::install(), QStringLiteral("de"));
  }

  void theDesktopsLanguageIsChosen() {
    QVERIFY(i18n::languages().contains(QStringLiteral("de")));
    QCOMPARE(QLocale().language(), QLocale::German);
    // Another language Pelmora has no translation for installs none: its texts stay English.
    QCOMPARE(i18n::install(QLocale(QLocale::Japanese)), QString());
    QCOMPARE(QCoreApplication::translate("Form1", "Save Record"), QStringLiteral("Save Record"));
    // English counts still come out right (the English plural forms lie under every language).
    QCOMPARE(QCoreApplication::translate("Restore", "%Ln record(s)", nullptr, 2), QStringLiteral("2 records"));
    QCOMPARE(i18n::install(), QStringLiteral("de"));
    QCOMPARE(QCoreApplication::translate("Restore", "%Ln record(s)", nullptr, 1), QStringLiteral("1 Datensatz"));
    QCOMPARE(QCoreApplication::translate("Restore", "%Ln record(s)", nullptr, 2), QStringLiteral("2 Datensätzen"));
  }

  void recordEditorInGerman_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Setup Fields") << int(Form1::cmdSetupFields) << "Felder einrichten";
    QTest::newRow("Refresh Fields") << int(Form1::cmdRefreshFields) << "Felder neu laden";
    QTest::newRow("Search") << int(Form1::cmdSearch) << "Suchen ";
    QTest::newRow("First") << int(Form1::cmdFirst) << "Anfang";
    QTest::newRow("Previous") << int(Form1::cmdPrevious) << "Zurück";
    QTest::newRow("Next") << int(Form1::cmdNext) << "Weiter";
    QTest::newRow("Last") << int(Form1::cmdLast) << "Ende";
    QTest::newRow("Create New Record") << int(Form1::cmdCreateRecord) << "Neuer Datensatz";
    QTest::newRow("Edit Current Record") << int(Form1::cmdEditRecord) << "Datensatz bearbeiten";
    QTest::newRow("Delete Current Record") << int(Form1::cmdDeleteRecord) << "Datensatz löschen";
    QTest::newRow("Save Record") << int(Form1::cmdSaveRecord) << "Speichern";
    QTest::newRow("Generate Reports") << int(Form1::cmdGenerateReports) << "Bericht erstellen";
  }
  void recordEditorInGerman() {
    QFETCH(int, command);
    QFETCH(QString, caption);
    AppFixture app;
    app.addFields({text(QStringLiteral("Name"))});
    app.addRecords({{QStringLiteral("Ada")}});
    Form1* editor = app.openEditor();
    QVERIFY(editor);
    ui::PushCheck* button = editor->Check1[command];
    QCOMPARE(button->text(), caption);
    // The caption fits its button, whose size is fixed: nothing of it is cut off.
    QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 6 <= button->width(),
             qPrintable(QStringLiteral("%1 px of text on a button %2 px wide")
                            .arg(button->fontMetrics().horizontalAdvance(button->text()))
                            .arg(button->width())));
    QCOMPARE(editor->SSTab1->bar()->tabText(0), QStringLiteral("Seite 1"));
    QCOMPARE(editor->lblRecord->caption(), QStringLiteral("Datensatz 1 von 1"));
  }

  // Menus in German, each accelerator on a letter of its word and unique in its menu.
  void menusInGerman() {
    AppFixture app;
    Form1* editor = app.openEditor();
    QVERIFY(editor);
    QStringList titles;
    for (QAction* menu : editor->menuBar->actions()) titles << menu->text();
    QCOMPARE(titles, (QStringList{"&Datei", "Daten&sätze", "&Hilfe"}));
    const auto checkUnique = [](const QList<QAction*>& actions, const QString& where) {
      QStringList keys;
      for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        if (key.isEmpty()) continue;
        QVERIFY2(!keys.contains(key.toString()),
                 qPrintable(QStringLiteral("%1: %2 twice").arg(where, key.toString())));
        keys << key.toString();
      }
    };
    checkUnique(editor->menuBar->actions(), QStringLiteral("menu bar"));
    for (QAction* menu : editor->menuBar->actions()) checkUnique(menu->menu()->actions(), menu->text());
    const QList<QAction*> file = editor->menuBar->actions().first()->menu()->actions();
    QCOMPARE(file.first()->text(), QStringLiteral("&Importieren..."));
    auto* records = editor->findChild<QMenu*>(QStringLiteral("recordsMenu"));
    QVERIFY(records);
    QStringList items;
    for (QAction* a : records->actions())
      if (!a->isSeparator()) items << a->text();
    QVERIFY2(items.contains(QStringLiteral("Datensatz speichern")), qPrintable(items.join(u'|')));
    QVERIFY2(items.contains(QStringLiteral("Vorheriger Datensatz")), qPrintable(items.join(u'|')));
  }

  // A message box: the application's text and title, and Qt's own buttons, in German.
  void messageInGerman() {
    AppFixture app;
    app.addFields({text(QStringLiteral("Name"))});
    app.addRecords({{QStringLiteral("Ada")}});
    Form1* editor = app.openEditor();
    QVERIFY(editor);
    const auto seen = answerNextMessageBox(QMessageBox::No);
    editor->Check1[Form1::cmdDeleteRecord]->press();
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QStringLiteral("Frage"));
    QCOMPARE(seen->text, QStringLiteral("Möchten Sie diesen Datensatz wirklich löschen?\nBetrifft: Ada"));
    QCOMPARE(seen->captions, (QStringList{"Ja", "Nein"}));
    QCOMPARE(seen->defaultCaption, QStringLiteral("Nein"));
    QCOMPARE(app.records().size(), 1);
  }

  void otherWindowsInGerman() {
    AppFixture app;
    Form1* editor = app.openEditor();
    QVERIFY(editor);
    Form4 search(editor);
    QCOMPARE(search.windowTitle(), QStringLiteral("Suchen"));
    QCOMPARE(search.Check2->text(), QStringLiteral("Abbrechen"));
    Form6 fields(editor);
    QCOMPARE(fields.windowTitle(), QStringLiteral("Felder einrichten"));
    QCOMPARE(fields.Check2->text(), QStringLiteral("Neues Feld"));
    for (ui::PushCheck* b : {fields.Check1, fields.Check2, fields.Check3, fields.Check5})
      QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 6 <= b->width(), qPrintable(b->text()));
  }

  // The field editor shows the types and a check box's values in German; the database keeps
  // them in English, and the field list shows them in German again.
  void fieldTypesShownInGermanStoredInEnglish() {
    FieldListFixture app;
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("Feld anlegen"));
      QCOMPARE(items(d->cboFieldType),
               (QStringList{"Kontrollkästchen", "Auswahlliste", "Textfeld", "Mehrzeiliges Textfeld"}));
      QCOMPARE(d->cboFieldType->currentText(), QStringLiteral("Textfeld"));
      d->Text1->setText(QStringLiteral("Mitglied"));
      d->cboFieldType->setCurrentIndex(Form2::typeCheckbox);
      QCOMPARE(items(d->cboFieldValues), (QStringList{"Ja", "Nein"}));
      d->Check2->press();
    }));
    QCOMPARE(catalogue(app).value(0), (QStringList{"Mitglied", "Checkbox", "8", "Yes,No"}));
    QCOMPARE(listRows(list).value(0), (QStringList{"Mitglied", "Checkbox", "8", "Yes,No"}));
    const QAbstractItemModel* shown = list->ListView1->model();
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("Kontrollkästchen"));
    QCOMPARE(shown->index(0, 3).data().toString(), QStringLiteral("Ja,Nein"));
    QCOMPARE(shown->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Feldtyp"));

    // Changed: Ja chosen as the box's first state is stored as [Yes].
    list->ListView1->selectRow(0);
    QVERIFY(withFieldEditor(list->Check5, [&](Form2* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("Feld ändern"));
      QCOMPARE(d->cboFieldType->currentText(), QStringLiteral("Kontrollkästchen"));
      QCOMPARE(items(d->cboFieldValues), (QStringList{"Ja", "Nein"}));
      d->cboFieldValues->setCurrentIndex(0);
      d->Check2->press();
    }));
    QCOMPARE(catalogue(app).value(0), (QStringList{"Mitglied", "Checkbox", "8", "[Yes],No"}));
    QCOMPARE(shown->index(0, 3).data().toString(), QStringLiteral("[Ja],Nein"));
    // Opened again, the stored [Yes] is shown as [Ja] and kept as it is.
    QVERIFY(withFieldEditor(list->Check5, [&](Form2* d) {
      QCOMPARE(items(d->cboFieldValues), (QStringList{"[Ja]", "Nein"}));
      d->cboFieldType->setFocus();
      d->Check2->press();
    }));
    QCOMPARE(catalogue(app).value(0), (QStringList{"Mitglied", "Checkbox", "8", "[Yes],No"}));
  }

  // The command line's usage and its refusal of an unknown option, in German.
  void commandLineInGerman() {
    QProcess help;
    help.start(QStringLiteral(PELMORA_PROGRAM), {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(30000));
    QCOMPARE(help.exitCode(), 0);
    const QString out = QString::fromUtf8(help.readAllStandardOutput());
    QVERIFY2(out.startsWith(QLatin1String("Aufruf: pelmora [--help] [--version]")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("diese Hilfe anzeigen und beenden")), qPrintable(out));

    QProcess bogus;
    bogus.start(QStringLiteral(PELMORA_PROGRAM), {QStringLiteral("--bogus")});
    QVERIFY(bogus.waitForFinished(30000));
    QCOMPARE(bogus.exitCode(), 2);
    const QString err = QString::fromUtf8(bogus.readAllStandardError());
    QVERIFY2(err.startsWith(QLatin1String("pelmora: unbekannte Option --bogus")), qPrintable(err));
  }
};

QTEST_MAIN(TestI18nGerman)
#include "tst_i18n_german.moc"
