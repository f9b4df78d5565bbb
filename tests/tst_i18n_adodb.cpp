// The data layer's error descriptions that reach the user's message boxes are in the user's
// language: in German under the German translation, and under English exactly the texts the
// windows and the other tests know.

#include "tst_adodb_fixture.h"

#include "i18n/translations.h"

#include <QDir>
#include <QtTest>

using namespace adodb;

namespace {

// Makes the error a case is about, on a database file of its own.
std::optional<Error> raiseCase(const QString& what, fixture::Database& db) {
  // Each case builds its own failure and returns the adodb::Error that fixture::errorOf catches
  // from the closure; a case name it does not know, or a file it cannot write, gives std::nullopt,
  // which the test reports as "no error was raised".
  if (what == "missing file") {
    // No file named Missing.mdb is ever created in the database's folder, so the expected text
    // names that folder followed by "/Missing.mdb".
    return fixture::errorOf([&] { Connection().Open(fixture::connectionString(db.folder() + "/Missing.mdb")); });
  }
  if (what == "no database") {
    // The database file is overwritten with plain text, so opening it must fail on its format
    // rather than on a missing file.
    QFile file(db.path());
    if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
    file.write(QByteArray("This is a letter, not a database.\n").repeated(40));
    file.close();
    return fixture::errorOf([&] { db.open(); });
  }
  // The remaining cases need real tables holding one person, whose ID is 1 in the update below.
  Connection connection = db.openWithTables();
  fixture::addPeople(connection, {{"Ada", "Turin"}});
  if (what == "outside the model") {
    return fixture::errorOf([&] { connection.Execute("select rowid from CustomTable"); });
  }
  Recordset records;
  records.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
  // Reading Name here means the record has been read before the second connection changes it
  // underneath.
  records.Fields("Name").Value();
  if (what == "changed by another user") {
    // A second connection updates the same row, so the optimistic Update that follows must fail
    // with RowChanged.
    Connection other = db.open();
    other.Execute("update CustomTable set [Name] = 'Grace' where ID = 1");
    records.Fields("Name").setValue("Ada Lovelace");
    return fixture::errorOf([&] { records.Update(); });
  }
  if (what == "no current record") {
    // Moving past the only record leaves none current, so reading a field must fail with
    // NoCurrentRecord.
    records.MoveNext();
    return fixture::errorOf([&] { records.Fields("Name").Value(); });
  }
  return std::nullopt;
}

}  // namespace

class TestI18nAdodb : public QObject {
  Q_OBJECT
 private slots:
  // Switching back to English after each row leaves the texts that later rows and tests compare
  // against in English.
  void cleanup() { i18n::install(QLocale(QLocale::English, QLocale::UnitedStates)); }

  void descriptionsInTheUsersLanguage_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<long>("number");
    QTest::addColumn<QString>("german");   // %1: the folder of the file
    QTest::addColumn<QString>("english");  // as the windows and the tests know it
    QTest::newRow("missing file") << "missing file" << errors::Unspecified
                                  << "Die Datei „%1/Missing.mdb“ wurde nicht gefunden."
                                  << "Could not find file '%1/Missing.mdb'.";
    QTest::newRow("no database") << "no database" << errors::Unspecified
                                 << "„%1/Viruvezadi.mdb“ hat kein bekanntes Datenbankformat ("
                                 << "Unrecognized database format '%1/Viruvezadi.mdb' (";
    QTest::newRow("outside the model")
        << "outside the model" << errors::CommandError
        << "„rowid from CustomTable“ gehört nicht zu den Anweisungen, die die Datenschicht auf Datei und "
           "Server gleichermaßen ausführt."
        << "'rowid from CustomTable' is not part of the statements the data layer runs on every store.";
    QTest::newRow("changed by another user")
        << "changed by another user" << errors::RowChanged
        << "Ein anderer Benutzer hat den Datensatz geändert, nachdem er gelesen wurde."
        << "The record was changed by another user since it was read.";
    QTest::newRow("no current record")
        << "no current record" << errors::NoCurrentRecord
        << "BOF oder EOF ist True, oder der aktuelle Datensatz wurde gelöscht. Der Vorgang erfordert "
           "einen aktuellen Datensatz."
        << "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
           "requires a current record.";
  }

  void descriptionsInTheUsersLanguage() {
    QFETCH(QString, what);
    QFETCH(long, number);
    QFETCH(QString, german);
    QFETCH(QString, english);
    // German runs first, then English, and each pass raises its error on a fresh database.
    for (const bool inGerman : {true, false}) {
      // install is expected to return "de" under German and an empty string under English.
      QCOMPARE(i18n::install(QLocale(inGerman ? QLocale::German : QLocale::English,
                                     inGerman ? QLocale::Germany : QLocale::UnitedStates)),
               inGerman ? QStringLiteral("de") : QString());
      fixture::Database db;
      const std::optional<Error> error = raiseCase(what, db);
      QVERIFY2(error, "no error was raised");
      QCOMPARE(error->Number(), number);
      // The folder is put in as QDir reports its path, because that is the form the description is
      // compared against.
      const QString expected = QString(inGerman ? german : english).replace("%1", QDir(db.folder()).path());
      // Only the start is compared, so the "no database" rows can stop at the opening parenthesis
      // and leave the rest of the text unchecked.
      QVERIFY2(error->Description().startsWith(expected),
               qPrintable(QStringLiteral("%1\nis not\n%2").arg(error->Description(), expected)));
    }
  }
};

QTEST_MAIN(TestI18nAdodb)
#include "tst_i18n_adodb.moc"
