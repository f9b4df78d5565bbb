// The import plan and run on sources made in memory: captions by the field editor's rules, types
// guessed, every value exactly as given, problems listed, and nothing changed by a cancel, a
// refusal or a failure; on a file and on the database server.

#include "data/captions.h"
#include "import/convert.h"
#include "import/plan.h"
#include "import/run.h"
#include "import_fixture.h"

#include <QThread>
#include <QtTest>

using namespace import_fixture;

#define ADO_VERIFY(statement)                                                                  \
  do {                                                                                         \
    try {                                                                                      \
      statement;                                                                               \
    } catch (const adodb::Error& e) {                                                          \
      QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QStringLiteral(#statement), e.Description()))); \
    }                                                                                          \
  } while (false)
using import::ColumnKind;
using import::Target;

class TestImportRun : public QObject {
  Q_OBJECT

 private:
  // The database as it stands: catalogue, columns and records.
  static QString state(const Store& store) {
    QStringList out = store.fields();
    out << store.columns().join(u',');
    for (const auto& row : store.records()) {
      QStringList values;
      for (const QByteArray& v : row) values << (v.isNull() ? QStringLiteral("<null>") : QString::fromUtf8(v.toHex()));
      out << values.join(u',');
    }
    return out.join(u'\n');
  }

  static import::Outcome importAll(const Store& store, MemoryTable& table,
                                   const import::Watch& watch = {},
                                   const std::function<bool(const import::Problems&)>& accept = {}) {
    adodb::Connection c = store.open();
    const import::Plan plan = import::propose(table.columns(), import::readDestination(c));
    return import::run(c, table, plan, watch, accept);
  }

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // A name read from a file becomes a caption the field editor would accept, and says why.
  void captionFromName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("kept") << "Name" << QStringList() << "Name" << false;
    QTest::newRow("id") << "id" << QStringList() << "Source ID" << true;
    QTest::newRow("empty") << "  " << QStringList() << "Column 3" << true;
    QTest::newRow("long") << "A very long column name" << QStringList() << "A very long col" << true;
    QTest::newRow("long, cut at a blank") << "Twelve chars and more" << QStringList() << "Twelve chars an" << true;
    QTest::newRow("brackets") << "Price [EUR]" << QStringList() << "Price (EUR)" << true;
    QTest::newRow("line break") << "Two\nlines" << QStringList() << "Two lines" << true;
    QTest::newRow("number") << "2024" << QStringList() << "_2024" << true;
    QTest::newRow("long number") << "123456789012345678" << QStringList() << "_123456789012345" << true;
    QTest::newRow("taken, any case") << "city" << QStringList{"CITY"} << "city 2" << true;
    QTest::newRow("taken number") << "2024" << QStringList{"_2024"} << "_2024 2" << true;
    QTest::newRow("taken twice") << "City" << QStringList{"city", "City 2"} << "City 3" << true;
    QTest::newRow("taken, long") << "Fifteen letters" << QStringList{"fifteen letters"} << "Fifteen lette 2" << true;
    QTest::newRow("emoji not split") << QString("abcdefghijklmn") + QString::fromUtf8("\xF0\x9F\x98\x80")
                                     << QStringList() << "abcdefghijklmn" << true;
  }
  void captionFromName() {
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, caption);
    QFETCH(bool, renamed);
    QString why;
    const QString made = captions::fromName(name, taken, QStringLiteral("Column 3"), &why);
    QCOMPARE(made, caption);
    QCOMPARE(!why.isEmpty(), renamed);
    // What the field editor checks on OK (bar the length, which it limits while typing).
    QCOMPARE(captions::check(made, taken), captions::Fault::None);
    QCOMPARE(captions::asTyped(made), made);
  }

  // Columns go into the fields of their names (any case), else into new fields of guessed types;
  // ID gives the records their numbers while there are none.
  void proposal() {
    Store store;
    adodb::Connection c = store.open();
    schema::addField(c, {"City", "Textfield", "8", ""});
    QList<import::Column> columns = named({"CITY", "Member", "Notes", "Long", "ID", "Name", "name"});
    columns[1].kind = ColumnKind::YesNo;
    QList<import::ColumnFacts> facts(columns.size());
    facts[2].see(text("one\r\ntwo"));
    facts[3].see(text(QString(256, u'x')));
    facts[5].see(text(QString(255, u'x')));
    import::Plan plan = import::propose(columns, import::readDestination(c), facts);
    QCOMPARE(plan.columns[0].target, Target::Existing);
    QCOMPARE(plan.columns[0].caption, QStringLiteral("City"));
    QCOMPARE(plan.columns[1].type, import::kCheckbox);
    QCOMPARE(plan.columns[2].type, import::kMultiline);
    QCOMPARE(plan.columns[3].type, import::kMultiline);
    QCOMPARE(plan.columns[4].target, Target::RecordId);
    QCOMPARE(plan.columns[5].type, import::kTextfield);
    QCOMPARE(plan.columns[6].caption, QStringLiteral("name 2"));
    QVERIFY(import::planProblem(plan, import::readDestination(c)).isEmpty());

    // Imported again, a column finds the field its name was made into.
    schema::addField(c, {"Price (EUR)", "Textfield", "8", ""});
    schema::addField(c, {"_2024", "Textfield", "8", ""});
    const import::Plan again = import::propose(named({"Price [EUR]", "2024"}), import::readDestination(c));
    QCOMPARE(again.columns[0].target, Target::Existing);
    QCOMPARE(again.columns[0].caption, QStringLiteral("Price (EUR)"));
    QCOMPARE(again.columns[1].caption, QStringLiteral("_2024"));

    // Once there are records, an ID column is a field of its own.
    c.Execute(QStringLiteral("insert into CustomTable (City) values ('x')"));
    plan = import::propose(columns, import::readDestination(c), facts);
    QCOMPARE(plan.columns[4].target, Target::NewField);
    QCOMPARE(plan.columns[4].caption, QStringLiteral("Source ID"));

    // What the user may not ask for.
    const import::Destination d = import::readDestination(c);
    plan.columns[5].caption = "CITY";
    QVERIFY(import::planProblem(plan, d).contains("already has the caption"));
    plan.columns[5].caption = "Name";
    plan.columns[6].target = Target::Existing;
    plan.columns[6].caption = "City";
    QVERIFY(import::planProblem(plan, d).contains("Two columns go into the field"));
    QVERIFY(import::captionProblem(plan, 5, "a[b", d).contains("["));
    QVERIFY(import::captionProblem(plan, 5, "ID", d).contains("own number"));
    QVERIFY(import::captionProblem(plan, 5, "1234567890123456", d).contains("at most 15"));
    QVERIFY(import::captionProblem(plan, 5, "12", d).contains("_12"));
    QVERIFY(import::captionProblem(plan, 5, "_123456789012345", d).isEmpty());
  }

  // Every value arrives as the source gives it, to the byte, and Null as Null.
  void valuesExact() {
    Store store;
    const QStringList texts = {
        "  padded  ", "line\r\nbreak\rand\nmore", "00123", "", "tab\there\\back", "3.14159265358979323846",
        QString::fromUtf8("emoji \xF0\x9F\x98\x80 \xF0\x9F\x92\xA9 and \xE4\xB8\xAD\xE6\x96\x87"), "1582-10-15",
        QString(40000, u'm'), "=1+1", "'quoted'", "\"double\""};
    QList<QList<import::Value>> rows;
    for (const QString& t : texts) rows << QList<import::Value>{text(t), null()};
    MemoryTable table(named({"Value", "Nothing"}), rows);
    const import::Outcome outcome = importAll(store, table);
    QCOMPARE(outcome.records, long(texts.size()));
    QVERIFY(outcome.problems.isEmpty());
    const auto records = store.records();
    QCOMPARE(records.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
      QCOMPARE(records[i][1], texts[i].toUtf8());
      QVERIFY(records[i][2].isNull());
    }
    QCOMPARE(store.fields(), QStringList({"Value|Multiline Textfield|8|", "Nothing|Textfield|8|"}));
  }

  // What cannot be read exactly is listed; the rest goes in when the user accepts, nothing when
  // they do not.
  void problemsListed() {
    Store store;
    QList<import::Column> columns = named({"Name", "Photo", "Price"});
    columns[1].problem = "an attachment column: only its keys can be read";
    MemoryTable table(columns, {{text("Ada"), unreadable("key"), text("1.50")},
                                {text("Bob"), unreadable("key"), unreadable("a cell that cannot be decoded")},
                                {text("Cy"), text("x")},
                                {text("Dee"), unreadable("key"), text("3")}});
    const QString before = state(store);
    bool asked = false;
    QVERIFY_THROWS_EXCEPTION(import::Cancelled, importAll(store, table, {}, [&](const import::Problems& p) {
      asked = true;
      return p.count == 0;
    }));
    QVERIFY(asked);
    QCOMPARE(state(store), before);

    table.rewind();
    const import::Outcome outcome = importAll(store, table, {}, [](const import::Problems&) { return true; });
    QCOMPARE(outcome.records, 3L);
    QCOMPARE(outcome.problems.count, 3L);
    QStringList said;
    for (const import::Problem& p : outcome.problems.listed) said << import::describe(p);
    QCOMPARE(said[0], QStringLiteral("column \"Photo\" (every row): an attachment column: only its keys can be read"));
    QCOMPARE(said[1], QStringLiteral("row 2, column \"Price\": a cell that cannot be decoded"));
    QVERIFY2(said[2].startsWith("row 3: it has 2 values where the header has 3; the row is not imported"), qPrintable(said[2]));
    const auto records = store.records();
    QCOMPARE(records.size(), 3);
    QCOMPARE(store.columns(), QStringList({"ID", "Name", "Price"}));  // the attachment column is left out
    QCOMPARE(records[1][1], QByteArray("Bob"));
    QVERIFY(records[1][2].isNull());
    QCOMPARE(records[2][1], QByteArray("Dee"));
  }

  // Cancel, a source that fails halfway and a refused row each leave the database as it was.
  void nothingChangedOnStop_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("source fails") << "source";
    QTest::newRow("record number taken") << "duplicate";
  }
  void nothingChangedOnStop() {
    QFETCH(QString, how);
    Store store;
    {
      adodb::Connection c = store.open();
      schema::addField(c, {"Name", "Textfield", "8", ""});
      c.Execute(QStringLiteral("insert into CustomTable (Name) values ('before')"));
    }
    QList<QList<import::Value>> rows;
    for (int i = 0; i < 3000; ++i)
      rows << QList<import::Value>{text(QString::number(i + 10)), text(QStringLiteral("n%1").arg(i)), text("x")};
    if (how == "duplicate") rows[2000][0] = text("10");
    MemoryTable table(named({"ID", "Name", "Extra"}), rows);
    if (how == "source") table.failAt = 2500;
    const QString before = state(store);
    adodb::Connection c = store.open();
    import::Plan plan = import::propose(table.columns(), import::readDestination(c));
    plan.columns[0].target = Target::RecordId;
    int ticks = 0;
    adodb::Connection::setProgressIntervalMs(0);
    const import::Watch watch = [&](double) { return how != "cancel" || ++ticks < 2; };
    try {
      import::run(c, table, plan, watch);
      QFAIL("the import went through");
    } catch (const import::Cancelled&) {
      QCOMPARE(how, QStringLiteral("cancel"));
    } catch (const import::Error& e) {
      QCOMPARE(how, QStringLiteral("source"));
      QVERIFY(e.description().contains("past row"));
    } catch (const adodb::Error& e) {
      QCOMPARE(how, QStringLiteral("duplicate"));
      QCOMPARE(e.Number(), adodb::errors::IntegrityViolation);
      QVERIFY2(e.Description().contains("record number"), qPrintable(e.Description()));
    }
    c.Close();
    QCOMPARE(state(store), before);
  }

  // Record numbers from the source are kept; one that cannot be a record number gets a new one.
  void recordNumbers() {
    Store store;
    MemoryTable table(named({"ID", "Name"}), {{text("7"), text("seven")},
                                              {text("007"), text("leading zero")},
                                              {text("3"), text("three")},
                                              {null(), text("none")},
                                              {text("1e3"), text("exponent")}});
    const import::Outcome outcome = importAll(store, table);
    QCOMPARE(outcome.records, 5L);
    QCOMPARE(outcome.problems.count, 3L);
    QVERIFY(outcome.problems.listed[0].why.contains("\"007\" cannot be a record number"));
    QStringList got;
    for (const auto& row : store.records()) got << QString::fromUtf8(row[0] + ":" + row[1]);
    QCOMPARE(got, QStringList({"3:three", "7:seven", "8:leading zero", "9:none", "10:exponent"}));
    // Read through first, an ID column holding anything but record numbers goes into a field, so
    // that none of its texts is lost.
    MemoryTable named_(named({"ID", "Name"}), {{text("7"), text("x")}, {text("row2"), text("y")}});
    import::Plan plan = import::propose(named_.columns(), import::Destination());
    QCOMPARE(plan.columns[0].target, Target::RecordId);
    QCOMPARE(import::settle(plan, import::survey(named_).facts, import::Destination()), QStringList{"ID"});
    QCOMPARE(plan.columns[0].target, Target::NewField);
    QCOMPARE(plan.columns[0].caption, QStringLiteral("Source ID"));
    // New records follow the largest number.
    adodb::Connection c = store.open();
    c.Execute(QStringLiteral("insert into CustomTable (Name) values ('next')"));
    QCOMPARE(store.records().last()[0], QByteArray("11"));
  }

  // A new field's type follows all its values, not the first rows only; a type the user chose
  // stays.
  void typesFromEveryValue() {
    Store store;
    QList<QList<import::Value>> rows;
    for (int i = 0; i < 500; ++i) rows << QList<import::Value>{text("short"), text("short")};
    rows << QList<import::Value>{text("late\nbreak"), text("late\nbreak")};
    MemoryTable table(named({"Guessed", "Chosen"}), rows);
    adodb::Connection c = store.open();
    MemoryTable head(named({"Guessed", "Chosen"}), rows.mid(0, 10));
    const import::Survey first = import::survey(head);
    import::Plan plan = import::propose(table.columns(), import::readDestination(c), first.facts);
    QCOMPARE(plan.columns[0].type, import::kTextfield);
    plan.columns[1].typeChosen = true;
    import::run(c, table, plan);
    QCOMPARE(store.fields(), QStringList({"Guessed|Multiline Textfield|8|", "Chosen|Textfield|8|"}));
  }

  // Pelmora's own two tables from another file: the catalogue's rows become the field
  // definitions in their order, type, size and values as stored; the records keep their numbers.
  void applicationTables() {
    Store store;
    MemorySource source;
    source.add("FieldControl", named({"fieldname", "FieldType", "FieldLength", "FieldValues"}),
               {{text("Zeta"), text("Dropdown"), text("2.5"), text("a,[b],c")},
                {text("alpha"), text("Checkbox"), text("8"), text("[Yes],No")},
                {text("Notes"), text("Multiline Textfield"), text(""), text("")},
                {text(""), text("Textfield"), text("3"), text("")}});
    source.add("CustomTable", named({"ID", "alpha", "Zeta", "Notes", "Extra"}),
               {{text("4"), text("1"), text("b"), null(), text("e")},
                {text("9"), text("0"), text("c"), text("two\r\nlines"), null()}});
    QVERIFY(import::holdsApplicationTables(source));
    adodb::Connection c = store.open();
    const import::Conversion done = import::convertApplicationTables(c, source);
    QCOMPARE(done.records, 2L);
    QCOMPARE(store.fields(), QStringList({"Zeta|Dropdown|2.5|a,[b],c", "alpha|Checkbox|8|[Yes],No",
                                          "Notes|Multiline Textfield||", "|Textfield|3|", "Extra|Textfield|8|"}));
    QCOMPARE(store.columns(), QStringList({"ID", "Zeta", "alpha", "Notes", "Extra"}));
    const auto records = store.records();
    QCOMPARE(records[0], QList<QByteArray>({"4", "b", "1", QByteArray(), "e"}));
    QCOMPARE(records[1], QList<QByteArray>({"9", "c", "0", "two\r\nlines", QByteArray()}));
  }

  // A survey reads everything and writes nothing.
  void surveyWritesNothing() {
    Store store;
    MemoryTable table(named({"A", "B"}), {{text("1"), text("x\ny")}, {text("2")}, {unreadable("bad"), text("z")}});
    const QString before = state(store);
    const import::Survey s = import::survey(table);
    QCOMPARE(s.rows, 3L);
    QCOMPARE(s.problems.count, 2L);
    QVERIFY(s.facts[1].lineBreak);
    QCOMPARE(state(store), before);
  }

  // The bulk append on its own: texts with what COPY's text format escapes, Null, and a NUL
  // character (kept by a file, refused by the server with nothing written).
  void appenderEscapes() {
    Store store;
    adodb::Connection c = store.open();
    schema::addField(c, {"A", "Textfield", "8", ""});
    const QList<QByteArray> values = {"back\\slash", "tab\tnew\nline\rcr", "\\N", "", QByteArray()};
    {
      adodb::Transaction t(c);
      adodb::Appender append(c, "CustomTable", {"A"});
      for (const QByteArray& v : values) {
        const QByteArrayView view = v.isNull() ? QByteArrayView() : QByteArrayView(v.constData(), v.size());
        append.append(&view);
      }
      QCOMPARE(append.finish(), long(values.size()));
      t.commit();
    }
    const auto records = store.records();
    for (int i = 0; i < values.size(); ++i) {
      QCOMPARE(records[i][1], values[i]);
      QCOMPARE(records[i][1].isNull(), values[i].isNull());
    }
    const QByteArray nul("a\0b", 3);
    const QByteArrayView view(nul);
    adodb::Transaction t(c);
    adodb::Appender append(c, "CustomTable", {"A"});
    if (fixture::onServer()) {
      QCOMPARE(fixture::errorNumber([&] { append.append(&view); append.finish(); }), adodb::errors::CommandError);
    } else {
      append.append(&view);
      append.finish();
      t.commit();
      QCOMPARE(store.records().last()[1], nul);
    }
  }

  // A long append (on a server: several COPY statements) keeps every row, in order.
  void appenderManyRows() {
    Store store;
    adodb::Connection c = store.open();
    schema::addField(c, {"A", "Textfield", "8", ""});
    constexpr int kRows = 450001;
    {
      adodb::Transaction t(c);
      adodb::Appender append(c, "CustomTable", {"A"});
      for (int i = 0; i < kRows; ++i) {
        const QByteArray v = QByteArray::number(i);
        const QByteArrayView view(v);
        append.append(&view);
      }
      QCOMPARE(append.finish(), long(kRows));
      t.commit();
    }
    adodb::Recordset rs;
    rs.Open(QStringLiteral("select count(*), min(ID), max(ID) from CustomTable"), c, adodb::adOpenStatic, adodb::adLockReadOnly);
    QCOMPARE(rs.Fields(0).Value().toInt(), kRows);
    QCOMPARE(rs.Fields(2).Value().toLongLong() - rs.Fields(1).Value().toLongLong(), qint64(kRows - 1));
    rs.Close();
    rs.Open(QStringLiteral("select A from CustomTable where ID = (select max(ID) from CustomTable)"), c, adodb::adOpenStatic, adodb::adLockReadOnly);
    QCOMPARE(rs.Fields(0).Value().toString(), QString::number(kRows - 1));
  }

  // Rows that come slowly never make the server stop the append for taking longer than it
  // allows one statement.
  void appenderOutlastsStatementLimit() {
    PELMORA_SERVER_ONLY("a file's statements have no time limit");
    Store store;
    {
      // The field is added before the limit, which a busy machine could otherwise pass here.
      adodb::Connection setup = store.open();
      schema::addField(setup, {"A", "Textfield", "8", ""});
    }
    const int before = adodb::Connection::statementTimeoutMs();
    adodb::Connection::setStatementTimeoutMs(600);
    const auto restore = qScopeGuard([before] { adodb::Connection::setStatementTimeoutMs(before); });
    adodb::Connection c = store.open();
    adodb::Transaction t(c);
    adodb::Appender append(c, "CustomTable", {"A"});
    QElapsedTimer clock;
    clock.start();
    int rows = 0;
    // A source slower than the limit: rows for twice as long as one statement may run.
    while (clock.elapsed() < 1500) {
      const QByteArray v = QByteArray::number(++rows);
      const QByteArrayView view(v);
      append.append(&view);
      QThread::msleep(20);
    }
    ADO_VERIFY(QCOMPARE(append.finish(), long(rows)));
    t.commit();
    QCOMPARE(store.records().size(), rows);
  }

  // Outside a transaction the append is refused before anything is written.
  void appenderNeedsTransaction() {
    Store store;
    adodb::Connection c = store.open();
    QCOMPARE(fixture::errorNumber([&] { adodb::Appender append(c, "CustomTable", {"ID"}); }),
             adodb::errors::Unspecified);
  }
};

QTEST_GUILESS_MAIN(TestImportRun)
#include "tst_import_run.moc"
