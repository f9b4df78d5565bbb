// Deleted records and fields kept and put back (data/trash.h), on the file and on the server:
// every byte of every value comes back under the record's own ID, what stands in the way is said
// and changes nothing, and what is older than the days kept goes.

#include "app_fixture.h"

#include "data/catalogue.h"
#include "data/trash.h"
#include "editor/startup.h"

#include <QScopeGuard>

namespace {

const QString kOdd = QStringLiteral("  two\r\nlines\rand\u2028more\u00a0 ");

qint64 count(const AppFixture& app, const QString& statement) {
  adodb::Connection c = app.connect();
  adodb::Recordset rs;
  rs.Open(statement, c, adodb::adOpenStatic, adodb::adLockReadOnly);
  return rs.Fields(0).Value().toLongLong();
}

int entries(const AppFixture& app) { return int(count(app, "select count(*) from DeletedEntries")); }
int keptValues(const AppFixture& app) { return int(count(app, "select count(*) from DeletedValues")); }

// The newest entry's key.
qint64 newest(const AppFixture& app) {
  adodb::Connection c = app.connect();
  const std::vector<qint64> keys = trash::keys(c, QString());
  return keys.empty() ? 0 : keys.front();
}

bool deleteRecord(const AppFixture& app, qint64 id) {
  adodb::Connection c = app.connect();
  return trash::deleteRecord(c, id);
}

trash::Outcome restore(const AppFixture& app, qint64 entry, bool withoutGone = false) {
  adodb::Connection c = app.connect();
  return trash::restore(c, entry, withoutGone);
}

QList<QStringList> catalogueRows(const AppFixture& app) {
  adodb::Connection c = app.connect();
  QList<QStringList> rows;
  for (const schema::FieldDefinition& f : catalogue::read(c))
    rows << QStringList{f.caption, f.type, f.size, f.values};
  return rows;
}

QStringList columnsOf(const AppFixture& app) {
  adodb::Connection c = app.connect();
  return schema::recordColumns(c);
}

}  // namespace

class TestRecoveryTrash : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // A record deleted and put back holds every byte it held, under its own ID; the records around
  // it are untouched, and the deleted records hold nothing of it any more.
  void deletedRecordComesBackWhole() {
    AppFixture app;
    app.addFields({text("Name"), text("Notes"), text("Empty"), text("Gap")});
    const QString big = QString(200000, QChar(u'x')) + QStringLiteral("é");
    app.addRecords({{"first", "a", "", QString()},
                    {kOdd, QStringLiteral("\ufeffO'Brien 名前 \"q\" 100%"), "", QString()},
                    {"last", big, " ", "z"}});
    if (!onServer()) {
      // A file from elsewhere: a column without a type keeps numbers and bytes as they are, and a
      // bound text may hold NUL.
      adodb::Connection c = app.connect();
      c.Execute("ALTER TABLE CustomTable ADD COLUMN [Raw]");
      c.Execute(sql::definitionInsert("Raw", "Textfield", "8", ""));
      c.Execute("update CustomTable set [Raw] = 7 where ID = 2");
      c.Execute("update CustomTable set [Raw] = X'00FF10' where ID = 3");
      adodb::Recordset rs;
      rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockOptimistic);
      rs.setAbsolutePosition(2);
      rs.Fields(3).setValue(QStringLiteral("nul\0inside").left(10));
      rs.Update();
    }
    const QList<QStringList> before = storedBytes(app);
    for (qint64 id : {2, 3}) {
      QVERIFY(deleteRecord(app, id));
      QCOMPARE(storedBytes(app).size(), before.size() - (id == 2 ? 1 : 2));
    }
    QCOMPARE(entries(app), 2);
    // The record deleted first comes back first: the list's newest is record 3.
    for (qint64 id : {3, 2}) {
      const trash::Outcome outcome = restore(app, newest(app));
      QCOMPARE(outcome.result, trash::Outcome::Restored);
      QCOMPARE(outcome.recordId, id);
    }
    QCOMPARE(storedBytes(app), before);
    QCOMPARE(entries(app), 0);
    QCOMPARE(keptValues(app), 0);
  }

  // Another user deleted the record meanwhile: nothing is kept twice, nothing changes.
  void recordDeletedMeanwhileKeepsNothing() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}});
    QVERIFY(deleteRecord(app, 2));
    QVERIFY(!deleteRecord(app, 2));
    QCOMPARE(entries(app), 1);
    QCOMPARE(keptValues(app), 1);
    QCOMPARE(app.records().size(), 1);
  }

  // The record's number was given to another record since (a file from elsewhere numbers its
  // records without AUTOINCREMENT, or a record was written with its number): said, nothing changed.
  void idTakenAgainIsSaid() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}});
    QVERIFY(deleteRecord(app, 2));
    app.connect().Execute("insert into CustomTable (ID, [Name]) values (2, 'Newcomer')");
    const QList<QStringList> before = storedBytes(app);
    const trash::Outcome outcome = restore(app, newest(app));
    QCOMPARE(outcome.result, trash::Outcome::IdTaken);
    QCOMPARE(outcome.recordId, qint64(2));
    QCOMPARE(storedBytes(app), before);
    QCOMPARE(entries(app), 1);
  }

  // A record whose field is gone: its value is handed back to be shown and nothing changes; only
  // when the user says so does the record come back without it. A field deleted through Pelmora
  // takes the value along, so that putting the field back brings it; a field dropped by other
  // means leaves it to be shown only.
  void valueOfAFieldGoneIsShown_data() {
    QTest::addColumn<bool>("fieldKept");
    QTest::newRow("field deleted through Pelmora") << true;
    QTest::newRow("field dropped by another program") << false;
  }
  void valueOfAFieldGoneIsShown() {
    QFETCH(bool, fieldKept);
    AppFixture app;
    app.addFields({text("Name"), text("Phone"), text("City")});
    app.addRecords({{"Ann", "0207 946 0321", "Oslo"}, {"Bob", "555", "Rome"}});
    QVERIFY(deleteRecord(app, 1));
    const qint64 recordEntry = newest(app);
    if (fieldKept) {
      app.deleteField(1, "Phone");
    } else {
      adodb::Connection c = app.connect();
      adodb::Transaction t(c);
      c.Execute(sql::columnDrop("Phone"));
      c.Execute(sql::definitionDelete("Phone"));
      t.commit();
    }
    const QList<QStringList> before = storedBytes(app);
    trash::Outcome outcome = restore(app, recordEntry);
    QCOMPARE(outcome.result, trash::Outcome::FieldsGone);
    QCOMPARE(outcome.gone.size(), 1);
    QCOMPARE(outcome.gone[0].field, QString("Phone"));
    QCOMPARE(outcome.gone[0].value.toString(), QString("0207 946 0321"));
    QCOMPARE(outcome.gone[0].handedToField, fieldKept);
    QCOMPARE(storedBytes(app), before);

    outcome = restore(app, recordEntry, true);
    QCOMPARE(outcome.result, trash::Outcome::Restored);
    QCOMPARE(app.records().first(), (QVariantList{1LL, "Ann", "Oslo"}));
    if (!fieldKept) return;
    outcome = restore(app, newest(app));  // the field Phone
    QCOMPARE(outcome.result, trash::Outcome::Restored);
    QCOMPARE(outcome.values, qint64(2));
    QCOMPARE(columnsOf(app), (QStringList{"ID", "Name", "City", "Phone"}));
    QCOMPARE(app.records()[0], (QVariantList{1LL, "Ann", "Oslo", "0207 946 0321"}));
    QCOMPARE(app.records()[1], (QVariantList{2LL, "Bob", "Rome", "555"}));
    QCOMPARE(entries(app), 0);
  }

  // A field deleted by mistake comes back with its definition and every value (Null stays Null,
  // the empty text stays empty), at the end of the fields; whichever of the field and a record
  // deleted around it is put back first, the record gets its value back.
  void deletedFieldComesBackWithItsValues_data() {
    QTest::addColumn<QString>("recordDeleted");  // "", "before" or "after" the field
    QTest::addColumn<QString>("firstBack");      // "field" or "record"
    QTest::newRow("no record deleted") << "" << "field";
    QTest::newRow("record deleted before, field back first") << "before" << "field";
    QTest::newRow("record deleted before, record back first") << "before" << "record";
    QTest::newRow("record deleted after, field back first") << "after" << "field";
    QTest::newRow("record deleted after, record back first") << "after" << "record";
  }
  void deletedFieldComesBackWithItsValues() {
    QFETCH(QString, recordDeleted);
    QFETCH(QString, firstBack);
    AppFixture app;
    const Field colour{"Colour", "Dropdown", "5", "Red,[Green],Blue"};
    app.addFields({text("Name"), colour, text("City")});
    app.addRecords({{"Ann", "Green", "Oslo"},
                    {"Bob", QString(), "Rome"},
                    {"Cy", "", "Kyiv"},
                    {"Di", kOdd, "Bern"}});
    const QList<QStringList> before = storedBytes(app);
    qint64 recordEntry = 0;
    auto deleteDi = [&] {
      QVERIFY(deleteRecord(app, 4));
      recordEntry = newest(app);
    };
    if (recordDeleted == "before") deleteDi();
    app.deleteField(1, "Colour");
    const qint64 fieldEntry = newest(app);
    if (recordDeleted == "after") deleteDi();
    QCOMPARE(columnsOf(app), (QStringList{"ID", "Name", "City"}));
    QCOMPARE(catalogueRows(app).size(), 2);

    auto putBack = [&](qint64 entry) {
      const trash::Outcome outcome = restore(app, entry, true);
      QCOMPARE(outcome.result, trash::Outcome::Restored);
    };
    if (recordEntry && firstBack == "record") putBack(recordEntry);
    putBack(fieldEntry);
    if (recordEntry && firstBack == "field") putBack(recordEntry);

    QCOMPARE(columnsOf(app), (QStringList{"ID", "Name", "City", "Colour"}));
    QCOMPARE(catalogueRows(app), (QList<QStringList>{{"Name", "Textfield", "8", ""},
                                                     {"City", "Textfield", "8", ""},
                                                     {"Colour", "Dropdown", "5", "Red,[Green],Blue"}}));
    // The same bytes, the column now last.
    QList<QStringList> moved;
    for (QStringList row : before) {
      row.move(2, 3);
      moved << row;
    }
    QCOMPARE(storedBytes(app), moved);
    QCOMPARE(entries(app), 0);
    QCOMPARE(keptValues(app), 0);
  }

  // A field of that caption is there again: said, nothing changed.
  void fieldThereAgainIsSaid() {
    AppFixture app;
    app.addFields({text("Name"), text("Phone")});
    app.addRecords({{"Ann", "1"}});
    app.deleteField(1, "Phone");
    const qint64 entry = newest(app);
    app.addFields({text("PHONE")});
    const trash::Outcome outcome = restore(app, entry);
    QCOMPARE(outcome.result, trash::Outcome::FieldExists);
    QCOMPARE(outcome.field, QString("Phone"));
    QCOMPARE(columnsOf(app), (QStringList{"ID", "Name", "PHONE"}));
    QCOMPARE(entries(app), 1);
  }

  // Cancelled by the progress function while the values are kept: nothing changed, nothing kept.
  void cancelledFieldDeleteKeepsNothing() {
    AppFixture app;
    app.addFields({text("Name"), text("Notes")});
    {
      adodb::Connection c = app.connect();
      fixture::appendRows(c, "CustomTable", {"Name", "Notes"}, 20000,
                          [](int i) { return QStringList{QString("n%1").arg(i), QString("x%1").arg(i)}; });
    }
    const QList<QStringList> before = storedBytes(app);
    fixture::ProgressInterval often(0);
    adodb::Connection c = app.connect();
    c.setProgress([] { return false; });
    const auto error = fixture::errorOf([&] { schema::deleteField(c, 1, "Notes"); });
    QVERIFY(error);
    QCOMPARE(error->Number(), adodb::errors::OperationCancelled);
    QCOMPARE(storedBytes(app), before);
    QCOMPARE(entries(app), 0);
    QCOMPARE(keptValues(app), 0);
  }

  // The list: newest first, the first values of a record, what a field kept, and a search by the
  // beginning of a value (case and wildcards as the record search has them), by record number and
  // by a field's caption.
  void listAndSearch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");  // what each entry found is, newest first
    QTest::newRow("everything") << "" << QStringList{"field Notes", "record 3", "record 2", "record 1"};
    QTest::newRow("a value's beginning, any case") << "bo" << QStringList{"record 2"};
    QTest::newRow("a wildcard") << "_y" << QStringList{"record 3"};
    QTest::newRow("a later field's value") << "Rom" << QStringList{"record 2"};
    QTest::newRow("a record number") << "3" << QStringList{"record 3"};
    QTest::newRow("a field's caption") << "not" << QStringList{"field Notes"};
    QTest::newRow("a note kept with its record") << "n2" << QStringList{"record 2"};
    QTest::newRow("a note kept with the field only") << "n4" << QStringList{};
    QTest::newRow("a quote") << "O'B" << QStringList{"record 1"};
  }
  void listAndSearch() {
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    AppFixture app;
    app.addFields({::text("Name"), ::text("City"), ::text("Phone"), ::text("Notes")});
    app.addRecords({{"O'Brien", "Oslo", "1", "n1"}, {"Bob", "Rome", "2", "n2"},
                    {"Cy", "Kyiv", "3", "n3"}, {"Di", "Bern", "4", "n4"}});
    for (qint64 id : {1, 2, 3}) QVERIFY(deleteRecord(app, id));
    app.deleteField(3, "Notes");
    adodb::Connection c = app.connect();
    const std::vector<qint64> keys = trash::keys(c, text);
    QStringList seen;
    for (const trash::Entry& e : trash::read(c, keys.data(), keys.size()))
      seen << (e.isField ? "field " + e.field : QStringLiteral("record %1").arg(e.recordId));
    QCOMPARE(seen, found);
    if (!text.isEmpty()) return;
    const std::vector<trash::Entry> all = trash::read(c, keys.data(), keys.size());
    QCOMPARE(all[0].kept, qint64(1));  // the others' notes went with their records
    QCOMPARE(all[0].type, QString("Textfield"));
    QCOMPARE(all[0].first.size(), 1);
    QCOMPARE(all[0].first[0].second.toString(), QString("n4"));
    QCOMPARE(all[1].first.size(), trash::kFirstValues);
    QCOMPARE(all[1].first[0], (std::pair<QString, QVariant>{"Name", "Cy"}));
    QCOMPARE(all[1].first[2], (std::pair<QString, QVariant>{"Phone", "3"}));
    QVERIFY(all[0].deletedAt >= all[1].deletedAt);
    QVERIFY(all[0].deletedAt.secsTo(QDateTime::currentDateTimeUtc()) < 60);
  }

  // What was deleted longer ago than the days kept goes with its values; 0 keeps everything.
  void purgeByAge_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("30 days") << 30 << QStringList{"record 3", "record 2"};
    QTest::newRow("1 day") << 1 << QStringList{"record 3"};
    QTest::newRow("0: kept for good") << 0 << QStringList{"record 3", "record 2", "record 1"};
  }
  void purgeByAge() {
    QFETCH(int, days);
    QFETCH(QStringList, left);
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"old"}, {"recent"}, {"new"}});
    for (qint64 id : {1, 2, 3}) QVERIFY(deleteRecord(app, id));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto age = [&](qint64 id, int daysAgo) {
      app.connect().Execute(QStringLiteral("update DeletedEntries set DeletedAt = '%1' where "
                                           "RecordID = %2")
                                .arg(now.addDays(-daysAgo).toString(Qt::ISODateWithMs))
                                .arg(id));
    };
    age(1, 31);
    age(2, 2);
    adodb::Connection c = app.connect();
    trash::purge(c, days, now);
    const std::vector<qint64> keys = trash::keys(c, QString());
    QStringList seen;
    for (const trash::Entry& e : trash::read(c, keys.data(), keys.size()))
      seen << QStringLiteral("record %1").arg(e.recordId);
    QCOMPARE(seen, left);
    QCOMPARE(keptValues(app), int(left.size()));
  }

  // At start the tables are made when the database lacks them, and what is older than the
  // settings keep goes.
  void startMakesTheTablesAndPurges() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"old"}, {"new"}});
    for (qint64 id : {1, 2}) QVERIFY(deleteRecord(app, id));
    app.connect().Execute(
        "update DeletedEntries set DeletedAt = '2001-01-01T00:00:00.000Z' where RecordID = 1");
    const auto ran = [&] {
      QTimer quit;
      QObject::connect(&quit, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (qobject_cast<Form1*>(w) && w->isVisible()) QApplication::quit();
      });
      quit.start(10);
      return Main::run();
    };
    QCOMPARE(ran(), 0);
    QCOMPARE(entries(app), 1);
    QCOMPARE(keptValues(app), 1);

    adodb::Connection c = app.connect();
    c.Execute("DROP TABLE DeletedValues");
    c.Execute("DROP TABLE DeletedEntries");
    c.Close();
    QCOMPARE(ran(), 0);
    QCOMPARE(entries(app), 0);
    QCOMPARE(keptValues(app), 0);
  }

  // A database made before deleted things were kept gets the tables with its first delete.
  void tablesAreMadeWhenMissing() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    adodb::Connection c = app.connect();
    c.Execute("DROP TABLE DeletedValues");
    c.Execute("DROP TABLE DeletedEntries");
    QVERIFY(trash::keys(c, QString()).empty());
    QVERIFY(trash::deleteRecord(c, 1));
    QCOMPARE(entries(app), 1);
  }

  // A server database holding any of the application's tables is left as it is.
  void newDatabaseRefusesOneWithDeletedThings() {
    if (!onServer()) QSKIP("a file is never overwritten at all");
    const QString address = test_server::createDatabase();
    adodb::Connection c;
    c.Open(Access1::buildConnectionString(address));
    c.Execute(sql::kCreateDeletedEntries);
    const auto error = fixture::errorOf([&] { schema::createDatabase(address); });
    QVERIFY(error);
    QVERIFY2(error->Description().contains("DeletedEntries"), qPrintable(error->Description()));
    QVERIFY(!Access1::tableExists(address, "FieldControl"));
  }
};

QTEST_MAIN(TestRecoveryTrash)
#include "tst_recovery_trash.moc"
