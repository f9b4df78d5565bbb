// A file whose records table declares its columns MEMO or INTEGER (made by hand or by a
// converter): the engine would store "007" as 7, "1e5" as 100000, "1.50" as 1.5 and " 12 " as 12.
// At start the table is converted once, after a copy, and the user told; from then on every value
// typed in the record editor is stored as typed, and what was stored before keeps what it shows.

#include "app_fixture.h"

#include "backup/backup.h"
#include "editor/startup.h"
#include "raw_sqlite.h"

namespace {

// As storedBytes gives a value: its storage class and the hexadecimal of its text.
QString textBytes(const QString& text) { return "text:" + text.toUtf8().toHex().toUpper(); }
QString integer(int n) { return "integer:" + QByteArray::number(n).toHex().toUpper(); }

// The records table as a converter makes it: Code MEMO, Amount INTEGER, Note TEXT; record 4 was
// deleted (its number given out), values stored as such a table stores them.
void converterFile(const AppFixture& app) {
  QFile::remove(app.databasePath());
  raw_sqlite::execute(
      app.databasePath(),
      {schema::kCreateFieldControl,
       "CREATE TABLE CustomTable (ID INTEGER PRIMARY KEY AUTOINCREMENT, [Code] MEMO, [Amount] "
       "INTEGER, [Note] TEXT)",
       schema::kCreateRecordKeys,
       "INSERT INTO FieldControl VALUES ('Code', 'Textfield', '4', '')",
       "INSERT INTO FieldControl VALUES ('Amount', 'Textfield', '4', '')",
       "INSERT INTO FieldControl VALUES ('Note', 'Textfield', '4', '')",
       "INSERT INTO CustomTable VALUES (1, '007', '12', 'x')",
       "INSERT INTO CustomTable VALUES (2, NULL, NULL, NULL)",
       "INSERT INTO CustomTable VALUES (3, 'abc', '1.50', '')",
       "INSERT INTO CustomTable VALUES (4, 'gone', 4, 'gone')",
       "DELETE FROM CustomTable WHERE ID = 4"});
}

QString definition(const QString& path, const QString& table) {
  return raw_sqlite::value(path, QStringLiteral("select sql from sqlite_master where name = '%1'").arg(table));
}

}  // namespace

class TestForm1KeepTyped : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void typedValuesAreStoredAsTyped() {
    PELMORA_FILE_ONLY("a server's MEMO columns hold text already");
    AppFixture app;
    converterFile(app);
    const QString catalogue = definition(app.databasePath(), "FieldControl");
    const QList<QStringList> before = storedBytes(app);
    QCOMPARE(before[0], QStringList({integer(1), integer(7), integer(12), textBytes("x")}));

    Form1 form;
    const QList<MessageBoxSeen> seen = answeringBoxesWith({"OK"}, [&] { QVERIFY(Main::loadEditor(form)); });
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.contains("Code") && seen[0].text.contains("Amount") && !seen[0].text.contains("Note") &&
                 seen[0].text.contains("\"007\""),
             qPrintable(seen[0].text));
    // A copy of the file as it was came first, and the message names it.
    const QList<backup::Copy> copies = backup::copiesOf(app.databasePath());
    QCOMPARE(copies.size(), 1);
    QVERIFY2(seen[0].text.contains(QDir::toNativeSeparators(copies.front().path)), qPrintable(seen[0].text));
    QVERIFY(definition(copies.front().path, "CustomTable").contains("[Code] MEMO"));

    // What was stored shows as before (a number now the text it showed); Null stays Null; the
    // catalogue is untouched.
    const QList<QStringList> after = storedBytes(app);
    QCOMPARE(after.size(), 3);
    QCOMPARE(after[0], QStringList({integer(1), textBytes("7"), textBytes("12"), textBytes("x")}));
    QCOMPARE(after[1], QStringList({integer(2), "null:", "null:", "null:"}));
    QCOMPARE(after[2], QStringList({integer(3), textBytes("abc"), textBytes("1.5"), textBytes("")}));
    QCOMPARE(definition(app.databasePath(), "FieldControl"), catalogue);
    QCOMPARE(raw_sqlite::value(app.databasePath(), "select name from sqlite_master where type = 'index'"),
             QString("CustomTable_Keys"));

    form.show();
    QVERIFY(QTest::qWaitFor([&] { return form.activations() > 0 && form.mBuilding == 0; }, 5000));
    QCOMPARE(form.lblRecord->text(), QString("Record 1 of 3"));
    QCOMPARE(form.Text1[1]->text(), QString("12"));

    // Typed in a new record and in an edited one, saved: stored as typed.
    form.Check1[Form1::cmdCreateRecord]->press();
    QTest::keyClicks(form.Text1[0], "007");
    QTest::keyClicks(form.Text1[1], "1e5");
    form.Check1[Form1::cmdSaveRecord]->press();
    form.Check1[Form1::cmdFirst]->press();
    form.Check1[Form1::cmdEditRecord]->press();
    form.Text1[0]->selectAll();
    QTest::keyClicks(form.Text1[0], "1.50");
    form.Text1[1]->selectAll();
    QTest::keyClicks(form.Text1[1], " 12 ");
    form.Check1[Form1::cmdSaveRecord]->press();

    const QList<QStringList> saved = storedBytes(app);
    QCOMPARE(saved.size(), 4);
    QCOMPARE(saved[0], QStringList({integer(1), textBytes("1.50"), textBytes(" 12 "), textBytes("x")}));
    // Number 4 was given out before: the new record takes 5.
    QCOMPARE(saved[3], QStringList({integer(5), textBytes("007"), textBytes("1e5"), textBytes("")}));
    form.close();
  }

  // A table that keeps text already is left alone: nothing said, no copy.
  void textColumnsAreLeftAlone() {
    AppFixture app;
    app.addFields({text("Code")});
    app.addRecords({{"007"}});
    Form1 form;
    const QList<MessageBoxSeen> seen = answeringBoxesWith({"OK"}, [&] { QVERIFY(Main::loadEditor(form)); });
    QCOMPARE(seen.size(), 0);
    QVERIFY(backup::copiesOf(app.databasePath()).isEmpty());
  }
};

QTEST_MAIN(TestForm1KeepTyped)
#include "tst_form1_keeptyped.moc"
