// Connection: opening a file from a connection string, statements, errors, the schema rowset,
// transactions, and several connections on one file.
#include "tst_adodb_fixture.h"

#include "platform/adodb/adodb_p.h"
#include "platform/adodb/catalog.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <optional>

using namespace adodb;
using fixture::errorNumber;
using fixture::errorOf;

class TestAdodbConnection : public QObject {
  Q_OBJECT

 private:
  static QStringList column(Recordset& rs, const QString& name) {
    QStringList values;
    if (rs.RecordCount() > 0) rs.MoveFirst();
    for (; !rs.IsEOF(); rs.MoveNext()) values << rs.Fields(name).Value().toString();
    return values;
  }

  static QStringList catalogue(Connection& connection) {
    Recordset rs;
    rs.Open(QStringLiteral("select * from FieldControl"), connection, adOpenStatic, adLockReadOnly);
    return column(rs, QStringLiteral("fieldname"));
  }

  static int customColumns(Connection& connection) {
    Recordset rs;
    rs.Open(QStringLiteral("select * from CustomTable"), connection, adOpenStatic, adLockReadOnly);
    return rs.FieldCount();
  }

  static QStringList columnsOf(Connection& connection, const QString& table) {
    Recordset rs = connection.OpenSchema(adSchemaColumns, {QVariant(), QVariant(), table});
    return column(rs, QStringLiteral("COLUMN_NAME"));
  }

  // The first value a query gives.
  static QVariant firstValue(Connection& connection, const QString& sql) {
    Recordset rs;
    rs.Open(sql, connection, adOpenStatic, adLockReadOnly);
    return rs.Fields(0).Value();
  }

  static long records(Connection& connection) {
    Recordset rs;
    rs.Open(QStringLiteral("select count(*) from CustomTable"), connection, adOpenStatic, adLockReadOnly);
    return long(rs.Fields(0).Value().toLongLong());
  }

  // Runs one statement on the database in a process of its own (this test program, started again).
  static void executeInAnotherProcess(const QString& source, const QString& sql) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--execute"), source, sql});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
  }

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void parseConnectionString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("source");
    QTest::newRow("as written") << "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=/tmp/x/Viruvezadi.mdb;Persist Security Info=False"
                                << "Microsoft.Jet.OLEDB.4.0" << "/tmp/x/Viruvezadi.mdb";
    QTest::newRow("keys in any case, blanks") << " provider = Microsoft.ACE.OLEDB.12.0 ; DATA SOURCE = /a b/c.mdb "
                                              << "Microsoft.ACE.OLEDB.12.0" << "/a b/c.mdb";
    QTest::newRow("double quoted with ;") << "Provider=x;Data Source=\"/a;b/c.mdb\";Mode=Read"
                                          << "x" << "/a;b/c.mdb";
    QTest::newRow("single quoted, doubled quote") << "Data Source='/it''s;here.mdb';Provider=y"
                                                  << "y" << "/it's;here.mdb";
    QTest::newRow("empty parts and no value") << ";;Provider=z;;Flag;Data Source=" << "z" << "";
  }

  void parseConnectionString() {
    QFETCH(QString, text);
    QFETCH(QString, provider);
    QFETCH(QString, source);
    const std::map<QString, QString> values = adodb::parseConnectionString(text);
    QCOMPARE(values.at(QStringLiteral("provider")), provider);
    const auto found = values.find(QStringLiteral("data source"));
    QCOMPARE(found == values.end() ? QString() : found->second, source);
  }

  void opensWithEitherProviderInAnyCase_data() {
    QTest::addColumn<QString>("provider");
    QTest::newRow("jet") << "Microsoft.Jet.OLEDB.4.0";
    QTest::newRow("ace lower case") << "microsoft.ace.oledb.12.0";
  }

  void opensWithEitherProviderInAnyCase() {
    QFETCH(QString, provider);
    fixture::Database db(QStringLiteral("a;b.mdb"));
    Connection connection;
    connection.Open(QStringLiteral("Provider=%1;data source='%2'").arg(provider, db.source()));
    QCOMPARE(connection.State(), adStateOpen);
    QCOMPARE(connection.DataSource(), db.shownName());
    connection.Close();
    QCOMPARE(connection.State(), adStateClosed);
  }

  void createDatabaseMakesANewFile() {
    PELMORA_FILE_ONLY("CreateDatabase makes a file: a file's matter");
    QTemporaryDir dir;
    const QString path = dir.filePath("New.mdb");
    Connection connection = CreateDatabase(fixture::connectionString(path));
    QCOMPARE(connection.State(), adStateOpen);
    connection.Execute("create table FieldControl (fieldname TEXT)");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(16).startsWith("SQLite format 3"));
  }

  void createDatabaseRefuses_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<long>("number");
    QTest::newRow("an existing file") << "existing" << errors::Unspecified;
    QTest::newRow("a missing folder") << "folder" << errors::Unspecified;
    QTest::newRow("another provider") << "provider" << errors::ProviderNotFound;
  }

  void createDatabaseRefuses() {
    PELMORA_FILE_ONLY("CreateDatabase makes a file: a file's matter");
    QFETCH(QString, what);
    QFETCH(long, number);
    QTemporaryDir dir;
    QString path = dir.filePath(what == "folder" ? "missing/New.mdb" : "New.mdb");
    if (what == "existing") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("keep me");
    }
    QString text = fixture::connectionString(path);
    if (what == "provider") text.replace("Microsoft.Jet.OLEDB.4.0", "SQLOLEDB");
    const auto error = errorOf([&] { CreateDatabase(text); });
    QVERIFY(error);
    QCOMPARE(error->Number(), number);
    QFile file(path);
    if (what == "existing") {
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), QByteArray("keep me"));
    } else {
      QVERIFY(!file.exists());
    }
  }

  // A database on the server is made by its administrator: CreateDatabase takes it while it is
  // empty and leaves one that holds tables as it is.
  void createDatabaseOnTheServer() {
    PELMORA_SERVER_ONLY("CreateDatabase makes a file, see createDatabaseMakesANewFile");
    fixture::Database db;
    Connection connection = CreateDatabase(db.connectionString());
    QCOMPARE(connection.State(), adStateOpen);
    connection.Execute("create table FieldControl (fieldname TEXT)");
    connection.Execute("insert into FieldControl values ('kept')");
    const auto error = errorOf([&] { CreateDatabase(db.connectionString()); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QCOMPARE(error->Description(),
             QStringLiteral("The database %1 already holds tables (FieldControl); it is left as it is.").arg(db.shownName()));
    QCOMPARE(catalogue(connection), QStringList{"kept"});
  }

  void unknownProviderIsNamed() {
    fixture::Database db;
    Connection connection;
    const auto error = errorOf([&] { connection.Open("Provider=SQLOLEDB.1;Data Source=" + db.path()); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::ProviderNotFound);
    QVERIFY2(error->Description().contains("SQLOLEDB.1"), qPrintable(error->Description()));
    QCOMPARE(errorNumber([&] { connection.Open("Data Source=" + db.path()); }), errors::ProviderNotFound);
  }

  void missingDataSource() {
    Connection connection;
    QCOMPARE(errorNumber([&] { connection.Open("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False"); }),
             errors::Unspecified);
  }

  void openRefusesWhatIsNoDatabase_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("description");
    QTest::newRow("missing file") << "missing" << "Could not find file '%1'.";
    QTest::newRow("folder") << "folder" << "'%1' is a folder";
    QTest::newRow("not a database") << "text" << "Unrecognized database format '%1'";
  }

  void openRefusesWhatIsNoDatabase() {
    PELMORA_FILE_ONLY("what is no database file is a file's matter");
    QFETCH(QString, what);
    QFETCH(QString, description);
    QTemporaryDir dir;
    QString path = dir.filePath("Viruvezadi.mdb");
    if (what == "folder") QVERIFY(QDir(dir.path()).mkdir("Viruvezadi.mdb"));
    if (what == "text") {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("This is a letter, not a database.\n").repeated(40));
    }
    Connection connection;
    const auto error = errorOf([&] { connection.Open(fixture::connectionString(path)); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().contains(description.arg(path)), qPrintable(error->Description()));
    QCOMPARE(connection.State(), adStateClosed);
    if (what == "missing") QVERIFY(!QFile::exists(path));  // never created
  }

  void openReportsAFileLockedByAnother() {
    PELMORA_FILE_ONLY("another program's lock on the file is a file's matter");
    const fixture::BusyTimeout timeout(100);
    fixture::Database db;
    Connection holder = db.openWithTables();
    fixture::engineExecute(holder, "BEGIN EXCLUSIVE");
    Connection other;
    const auto error = errorOf([&] { other.Open(fixture::connectionString(db.path())); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QCOMPARE(error->Description(), QString("Another program is using the database file '%1' (file already in use).").arg(db.path()));
    fixture::engineExecute(holder, "COMMIT");
    other.Open(fixture::connectionString(db.path()));
    QCOMPARE(other.State(), adStateOpen);
  }

  void readModeOpensReadOnly() {
    fixture::Database db;
    db.openWithTables().Execute("insert into FieldControl values ('Name','Textfield','8','')");
    Connection reader = db.open(adModeRead);
    QCOMPARE(catalogue(reader), QStringList{"Name"});
    QCOMPARE(errorNumber([&] { reader.Execute("delete from FieldControl"); }), errors::Unspecified);
    Recordset rs;
    rs.Open("select * from CustomTable", reader, adOpenKeyset, adLockOptimistic);
    QCOMPARE(rs.LockType(), adLockReadOnly);
  }

  // The statements of the field editor, as the windows write them.
  void executesTheFieldEditorStatements() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    QCOMPARE(connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO"), 0L);
    QCOMPARE(connection.Execute("insert into FieldControl values ('Phone','Textfield','8','')"), 1L);
    QCOMPARE(connection.Execute("update FieldControl set FieldType='Checkbox',FieldLength='8',FieldValues='Yes,No' where fieldname='Phone'"), 1L);
    Recordset rs;
    rs.Open("select * from FieldControl", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.Fields("FieldType").Value(), QVariant("Checkbox"));
    QCOMPARE(rs.Fields("FieldValues").Value(), QVariant("Yes,No"));
    rs.Close();
    QCOMPARE(customColumns(connection), 4);
    QCOMPARE(connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [Phone]"), 0L);
    QCOMPARE(connection.Execute("delete from FieldControl where fieldname='Phone'"), 1L);
    QCOMPARE(customColumns(connection), 3);
    QCOMPARE(catalogue(connection), QStringList());
  }

  void errorNumbers_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("execute");
    QTest::addColumn<long>("number");
    QTest::addColumn<QString>("named");
    QTest::newRow("select from a missing table") << "select * from Nowhere" << false << errors::NoTable << "Nowhere";
    QTest::newRow("alter a missing table") << "ALTER TABLE `Nowhere` ADD COLUMN [Phone] MEMO" << true << errors::NoTable << "Nowhere";
    QTest::newRow("syntax") << "selec * from FieldControl" << false << errors::CommandError << "selec";
    QTest::newRow("unknown column") << "select Nothing from FieldControl" << false << errors::CommandError << "Nothing";
    QTest::newRow("drop a missing column") << "ALTER TABLE `CustomTable` DROP COLUMN [Phone]" << true << errors::CommandError << "Phone";
    QTest::newRow("duplicate key") << "insert into CustomTable (ID) values (1)" << true << errors::IntegrityViolation << "";
    QTest::newRow("two statements") << "select 1; select 2" << false << errors::CommandError << "";
  }

  void errorNumbers() {
    QFETCH(QString, sql);
    QFETCH(bool, execute);
    QFETCH(long, number);
    QFETCH(QString, named);
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.Execute("insert into CustomTable (ID) values (1)");
    Recordset rs;
    const auto error = errorOf([&] {
      if (execute)
        connection.Execute(sql);
      else
        rs.Open(sql, connection, adOpenStatic, adLockReadOnly);
    });
    QVERIFY(error);
    QCOMPARE(error->Number(), number);
    QVERIFY2(error->Description().contains(named), qPrintable(error->Description()));
    QCOMPARE(error->Statement(), sql);
  }

  void closedObjectsRaise() {
    Connection connection;
    QCOMPARE(errorNumber([&] { connection.Execute("select 1"); }), errors::ObjectClosed);
    QCOMPARE(errorNumber([&] { connection.BeginTrans(); }), errors::ObjectClosed);
    Recordset rs;
    QCOMPARE(errorNumber([&] { rs.Open("select 1", connection); }), errors::ObjectClosed);
    QCOMPARE(errorNumber([&] { rs.MoveNext(); }), errors::ObjectClosed);
    fixture::Database db;
    connection.Open(db.connectionString());
    QCOMPARE(errorNumber([&] { connection.Open(db.connectionString()); }), errors::ObjectOpen);
  }

  // A table made again under another name (as a catalogue rebuilt without its rules) reads back
  // with the name it was given last.
  void aRenamedTableReadsBackAsRenamed() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.Execute("create table Loose (fieldname TEXT)");
    connection.Execute("drop table FieldControl");
    connection.Execute("alter table Loose rename to FieldControl");
    Recordset rs = connection.OpenSchema(adSchemaTables, {QVariant(), QVariant(), "fieldcontrol"});
    QVERIFY(!rs.IsEOF());
    QCOMPARE(rs.Fields("TABLE_NAME").Value().toString(), QString("FieldControl"));
  }

  void schemaRowset() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.Execute("insert into CustomTable ([Name]) values ('x')");  // fills sqlite_sequence
    connection.Execute("create view People as select [Name] from CustomTable");
    Recordset rs = connection.OpenSchema(adSchemaTables);
    QStringList names;
    for (int i = 0; i < rs.FieldCount(); ++i) names << rs.FieldName(i);
    QCOMPARE(names, QStringList({"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "DESCRIPTION"}));
    QMap<QString, QString> types;
    QStringList system;  // the engine's own
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const QString name = rs.Fields("TABLE_NAME").Value().toString();
      const QString type = rs.Fields("TABLE_TYPE").Value().toString();
      if (type == "SYSTEM TABLE")
        system << name;
      else
        types[name] = type;
    }
    const QMap<QString, QString> expected{{"CustomTable", "TABLE"}, {"FieldControl", "TABLE"}, {"People", "VIEW"}};
    QCOMPARE(types, expected);
    if (fixture::onServer())
      QVERIFY(system.contains("pg_class"));
    else
      QCOMPARE(system, QStringList({"sqlite_master", "sqlite_sequence"}));
  }

  void columnsRowset_data() {
    QTest::addColumn<QVariantList>("restrictions");
    QTest::addColumn<QStringList>("expected");
    const QVariant none;
    QTest::newRow("all tables") << QVariantList()
                                << QStringList({"CustomTable.ID.1.INTEGER", "CustomTable.Name.2.TEXT",
                                                "CustomTable.City.3.TEXT", "FieldControl.fieldname.1.TEXT",
                                                "FieldControl.FieldType.2.TEXT", "FieldControl.FieldLength.3.TEXT",
                                                "FieldControl.FieldValues.4.TEXT", "Plain.a.1.", "Plain.b.2."}) +
                                       (fixture::onServer() ? QStringList()  // the engine's own table
                                                            : QStringList({"sqlite_sequence.name.1.",
                                                                           "sqlite_sequence.seq.2."}));
    QTest::newRow("table, any case") << QVariantList({none, none, "customTABLE"})
                                     << QStringList({"CustomTable.ID.1.INTEGER", "CustomTable.Name.2.TEXT",
                                                     "CustomTable.City.3.TEXT"});
    QTest::newRow("column, any case") << QVariantList({"", "", "CustomTable", "city"})
                                      << QStringList({"CustomTable.City.3.TEXT"});
    QTest::newRow("column in every table") << QVariantList({none, none, none, "A"}) << QStringList({"Plain.a.1."});
    QTest::newRow("no such table") << QVariantList({none, none, "Nowhere"}) << QStringList();
  }

  void columnsRowset() {
    QFETCH(QVariantList, restrictions);
    QFETCH(QStringList, expected);
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.Execute("insert into CustomTable ([Name]) values ('x')");  // fills sqlite_sequence
    connection.Execute("create table Plain (a, b)");
    connection.Execute("create view People as select [Name] from CustomTable");
    Recordset rs = connection.OpenSchema(adSchemaColumns, restrictions);
    QStringList names;
    for (int i = 0; i < rs.FieldCount(); ++i) names << rs.FieldName(i);
    QCOMPARE(names, QStringList({"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME",
                                 "ORDINAL_POSITION", "DATA_TYPE"}));
    QStringList rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      QVERIFY(rs.Fields("TABLE_CATALOG").Value().isNull());
      rows << QStringList({rs.Fields("TABLE_NAME").Value().toString(), rs.Fields("COLUMN_NAME").Value().toString(),
                           rs.Fields("ORDINAL_POSITION").Value().toString(), rs.Fields("DATA_TYPE").Value().toString()})
                  .join('.');
    }
    QCOMPARE(rows, expected);
  }

  void schemaRestrictionsBeyondTheColumnsRaise() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    QCOMPARE(errorNumber([&] { connection.OpenSchema(adSchemaColumns, QVariantList(7)); }), errors::BadArgument);
    QCOMPARE(errorNumber([&] { connection.OpenSchema(SchemaEnum(99)); }), errors::BadArgument);
  }

  void maxColumnsInTableIsTheEngineLimit() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    const int limit = connection.MaxColumnsInTable();
    QVERIFY(limit >= 3);
    QStringList columns;
    for (int i = 3; i < limit; ++i) columns << QStringLiteral("[c%1] MEMO").arg(i);
    connection.Execute("create table Wide (ID INTEGER PRIMARY KEY, [a] MEMO, [b] MEMO, " +
                       columns.join(", ") + ")");
    QCOMPARE(errorNumber([&] { connection.Execute("ALTER TABLE Wide ADD COLUMN [over] MEMO"); }),
             errors::CommandError);
  }

  // A column added through another connection (or by another program) since this connection
  // last read the schema: dropping it, reading it and listing it all see it.
  void schemaChangesSeeTheCurrentSchema_data() {
    QTest::addColumn<bool>("otherProcess");
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("another connection") << false << false;
    QTest::newRow("another connection, in a transaction") << false << true;
    QTest::newRow("another process") << true << false;
    QTest::newRow("another process, in a transaction") << true << true;
  }

  void schemaChangesSeeTheCurrentSchema() {
    QFETCH(bool, otherProcess);
    QFETCH(bool, inTransaction);
    fixture::Database db;
    Connection list = db.openWithTables();
    fixture::addPeople(list, {{"Smith", "Paris"}});
    QCOMPARE(columnsOf(list, "CustomTable"), QStringList({"ID", "Name", "City"}));
    Connection editor = db.open();
    auto change = [&](const QString& sql) {
      if (otherProcess)
        executeInAnotherProcess(db.source(), sql);
      else
        editor.Execute(sql);
    };

    change("ALTER TABLE `CustomTable` ADD COLUMN [Chk] MEMO");
    QCOMPARE(columnsOf(list, "CustomTable"), QStringList({"ID", "Name", "City", "Chk"}));
    change("ALTER TABLE `CustomTable` ADD COLUMN [Chk2] MEMO");
    {
      Recordset rs;
      rs.Open("select * from CustomTable", list, adOpenKeyset, adLockOptimistic);
      QCOMPARE(rs.FieldCount(), 5);
      QCOMPARE(rs.FieldName(4), QString("Chk2"));
    }
    change("ALTER TABLE `CustomTable` ADD COLUMN [Chk3] MEMO");
    if (inTransaction) list.BeginTrans();
    list.Execute("ALTER TABLE `CustomTable` DROP COLUMN [Chk3]");
    list.Execute("ALTER TABLE `CustomTable` DROP COLUMN [Chk]");
    if (inTransaction) list.CommitTrans();
    QCOMPARE(columnsOf(list, "CustomTable"), QStringList({"ID", "Name", "City", "Chk2"}));

    // A column dropped meanwhile: a snapshot names the columns its values come from.
    change("ALTER TABLE `CustomTable` DROP COLUMN [Name]");
    Recordset rs;
    rs.Open("select * from CustomTable where ID > 0", list, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.FieldCount(), 3);
    QCOMPARE(rs.FieldName(1), QString("City"));
    QCOMPARE(rs.Fields("City").Value(), QVariant("Paris"));
  }

  // The data layer runs exactly one statement per call; what follows it may only be blanks,
  // comments and semicolons.
  void oneStatementPerCall_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("runs");
    QTest::newRow("plain") << "update CustomTable set [City] = 'Rome'" << true;
    QTest::newRow("trailing semicolon") << "update CustomTable set [City] = 'Rome';" << true;
    QTest::newRow("semicolon, blanks, comments") << "update CustomTable set [City] = 'Rome' ;\n -- done\n /* really */ ;" << true;
    QTest::newRow("second statement") << "update CustomTable set [City] = 'Rome'; DELETE FROM CustomTable" << false;
    QTest::newRow("second statement after a comment") << "update CustomTable set [City] = 'Rome'; /* x */ DELETE FROM CustomTable; --" << false;
    QTest::newRow("caption that ends the name") << "ALTER TABLE `CustomTable` DROP COLUMN [x]; DELETE FROM CustomTable; --]" << false;
    QTest::newRow("something that is no statement") << "update CustomTable set [City] = 'Rome'; not sql at all" << false;
  }

  void oneStatementPerCall() {
    QFETCH(QString, sql);
    QFETCH(bool, runs);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addPeople(connection, {{"Smith", "Paris"}, {"Jones", "Oslo"}});
    connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [x] MEMO");
    const auto error = errorOf([&] { connection.Execute(sql); });
    QCOMPARE(records(connection), 2L);
    QCOMPARE(customColumns(connection), 4);
    Recordset rs;
    rs.Open("select [City] from CustomTable", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.Fields(0).Value(), QVariant(runs ? "Rome" : "Paris"));
    rs.Close();
    if (runs) {
      QVERIFY2(!error, error ? qPrintable(error->Description()) : "");
      return;
    }
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::CommandError);
    QVERIFY2(error->Description().contains("only one statement"), qPrintable(error->Description()));
    QCOMPARE(error->Statement(), sql);
    QCOMPARE(errorNumber([&] { rs.Open(sql, connection, adOpenStatic, adLockReadOnly); }), errors::CommandError);
  }

  void nulInAStatementIsRefusedClearly() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    const QString sql = QStringLiteral("insert into FieldControl values ('a") + QChar(0) + QStringLiteral("b','','','')");
    const auto error = errorOf([&] { connection.Execute(sql); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::CommandError);
    QVERIFY2(error->Description().contains("NUL character"), qPrintable(error->Description()));
    QCOMPARE(error->Statement(), sql);
    QCOMPARE(catalogue(connection), QStringList());
    Recordset rs;
    QVERIFY(errorOf([&] { rs.Open("select 'a" + QString(QChar(0)) + "'", connection); })->Description().contains("NUL character"));
  }

  // "database is locked" after the busy wait says who holds the file and which file it is.
  void aFileLockedByAnotherProgramIsNamed_data() {
    QTest::addColumn<QString>("call");
    QTest::newRow("execute") << "execute";
    QTest::newRow("snapshot") << "snapshot";
    QTest::newRow("keyset") << "keyset";
    QTest::newRow("schema") << "schema";
    QTest::newRow("transaction") << "transaction";
    QTest::newRow("add column") << "add";
    QTest::newRow("drop column") << "drop";
  }

  void aFileLockedByAnotherProgramIsNamed() {
    PELMORA_FILE_ONLY("another program's lock on the file is a file's matter");
    QFETCH(QString, call);
    const fixture::BusyTimeout timeout(20);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::WriteLock lock(db);
    Recordset rs;
    const auto error = errorOf([&] {
      if (call == "execute") connection.Execute("insert into CustomTable ([Name]) values ('x')");
      if (call == "snapshot") rs.Open("select * from CustomTable where ID > 0", connection, adOpenStatic, adLockReadOnly);
      if (call == "keyset") rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
      if (call == "schema") connection.OpenSchema(adSchemaColumns);
      if (call == "transaction") connection.BeginTrans();
      if (call == "add") connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
      if (call == "drop") connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [City]");
    });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().startsWith(QStringLiteral("Another program is using the database file '%1'").arg(db.path())),
             qPrintable(error->Description()));
    QCOMPARE(rs.State(), adStateClosed);
    lock.release();
    QCOMPARE(customColumns(connection), 3);  // nothing changed, nothing left pending
    connection.Execute("insert into CustomTable ([Name]) values ('x')");
    QCOMPARE(records(connection), 1L);
  }

  // A damaged file is called damaged, naming it, by whatever call meets the damage.
  void aDamagedFileIsNamed_data() {
    // Damaged: "records" a page of records, "later" the same after the record stands current,
    // "schema" the schema's page and "header" the file's header after opening, "open" the
    // schema's page before opening.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("call");
    for (const char* call : {"execute", "snapshot", "static", "setAbsolutePosition", "MoveNext", "MovePrevious", "Find"})
      QTest::newRow(qPrintable(QString("records, ") + call)) << "records" << call;
    QTest::newRow("later, Update") << "later" << "Update";
    QTest::newRow("later, Delete") << "later" << "Delete";
    QTest::newRow("schema, columns rowset") << "schema" << "columns";
    QTest::newRow("schema, tables rowset") << "schema" << "tables";
    QTest::newRow("header, execute") << "header" << "execute";
    QTest::newRow("header, keyset") << "header" << "keyset";
    QTest::newRow("schema, open") << "open" << "open";
  }

  void aDamagedFileIsNamed() {
    PELMORA_FILE_ONLY("a damaged file is a file's matter");
    QFETCH(QString, damage);
    QFETCH(QString, call);
    fixture::Database db;
    {
      Connection connection = db.openWithTables();
      connection.Execute("create index CustomTable_Keys on CustomTable (ID)");
      connection.BeginTrans();
      for (int i = 1; i <= 100; ++i)
        connection.Execute(QStringLiteral("insert into CustomTable ([Name]) values ('record-%1-%2')")
                               .arg(i, 3, 10, QChar('0'))
                               .arg(QString(300, 'x')));
      connection.CommitTrans();
    }
    if (damage == "records") fixture::damagePage(db.path(), "record-050-");
    if (damage == "open") fixture::damagePage(db.path(), QByteArray());
    Connection connection;
    const auto error = errorOf([&] {
      connection.Open(fixture::connectionString(db.path()));
      Recordset rs;
      if (damage == "records" || damage == "later")
        rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
      if (damage == "later") {
        rs.setAbsolutePosition(50);
        fixture::damagePage(db.path(), "record-050-", true);
      }
      if (damage == "schema") fixture::damagePage(db.path(), QByteArray(), true);
      if (damage == "header") fixture::damageHeader(db.path());
      if (call == "execute") connection.Execute("update CustomTable set [City] = 'x'");
      if (call == "snapshot" || call == "static") rs.Close();
      if (call == "snapshot") rs.Open("select * from CustomTable where ID > 0", connection, adOpenStatic, adLockReadOnly);
      if (call == "keyset") rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
      if (call == "static") {
        rs.Open("select * from CustomTable", connection, adOpenStatic, adLockReadOnly);
        rs.MoveLast();
      }
      if (call == "setAbsolutePosition") rs.setAbsolutePosition(50);
      if (call == "MoveNext")
        while (!rs.IsEOF()) rs.MoveNext();
      if (call == "MovePrevious")
        for (rs.MoveLast(); !rs.IsBOF();) rs.MovePrevious();
      if (call == "Find") rs.Find("Name = 'nobody'");
      if (call == "Update") {
        rs.Fields("City").setValue("x");
        rs.Update();
      }
      if (call == "Delete") rs.Delete();
      if (call == "columns") connection.OpenSchema(adSchemaColumns);
      if (call == "tables") connection.OpenSchema(adSchemaTables);
    });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().startsWith(QStringLiteral("The database file '%1' is damaged").arg(db.path())),
             qPrintable(error->Description()));
  }

  // The largest record number given out: said so, not "disk full"; a file that cannot grow still
  // says the disk is full.
  void largestRecordNumber_data() {
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("numbersUsedUp");
    QTest::newRow("execute") << "execute" << true;
    QTest::newRow("AddNew") << "AddNew" << true;
    QTest::newRow("AddNew, the last record deleted") << "AddNew deleted" << true;
    QTest::newRow("full file, execute") << "execute" << false;
    QTest::newRow("full file, AddNew") << "AddNew" << false;
  }

  void largestRecordNumber() {
    QFETCH(QString, call);
    QFETCH(bool, numbersUsedUp);
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.Execute("insert into CustomTable ([Name]) values ('first')");
    if (!numbersUsedUp) PELMORA_FILE_ONLY("a file that cannot grow is a file's matter");
    if (numbersUsedUp) {
      connection.Execute("insert into CustomTable (ID, [Name]) values (9223372036854775807, 'last')");
      if (call.endsWith("deleted")) connection.Execute("delete from CustomTable where ID = 9223372036854775807");
    } else {
      adodb::Statement count(adodb::engineOf(connection), "PRAGMA page_count");
      count.step();
      const qint64 pages = count.int64(0);
      count.reset();
      fixture::engineExecute(connection, QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    }
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    const long count = rs.RecordCount();
    const auto error = errorOf([&] {
      if (call == "execute") {
        connection.Execute(QStringLiteral("insert into CustomTable ([Name]) values ('%1')").arg(QString(5000, 'n')));
      } else {
        rs.AddNew();
        rs.Fields("Name").setValue(QString(5000, 'n'));
        rs.Update();
      }
    });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    const QString expected = numbersUsedUp ? "The largest record number has been reached; no more records can be added."
                                           : "database or disk is full";
    QCOMPARE(error->Description(), expected);
    QCOMPARE(rs.RecordCount(), count);
    QCOMPARE(rs.EditMode(), call == "execute" ? adEditNone : adEditAdd);
  }

  // The schema's version moves with every schema change, whoever makes it, and with nothing else.
  void schemaVersionFollowsEverySchemaChange() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    Connection other = db.open();
    const qint64 start = connection.SchemaVersion();
    if (!fixture::onServer()) QCOMPARE(other.SchemaVersion(), start);  // the file's own number
    connection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
    other.Execute("update FieldControl set FieldLength = '4'");
    QCOMPARE(connection.SchemaVersion(), start);
    const qint64 otherStart = other.SchemaVersion();
    other.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    fixture::hearOthers(connection);
    const qint64 added = connection.SchemaVersion();
    QVERIFY(added != start);
    QVERIFY(other.SchemaVersion() != otherStart);
    const qint64 otherAdded = other.SchemaVersion();
    connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [Phone]");
    fixture::hearOthers(other);
    QVERIFY(connection.SchemaVersion() != added);
    QVERIFY(other.SchemaVersion() != otherAdded);
    other.Close();
    QCOMPARE(errorNumber([&] { other.SchemaVersion(); }), errors::ObjectClosed);
  }

  void isServerAddress_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("server");
    QTest::newRow("postgresql") << "postgresql://pelmora@db.example:5432/members" << true;
    QTest::newRow("postgres, upper case") << "POSTGRES://localhost/members" << true;
    QTest::newRow("file") << "/home/a/Viruvezadi.mdb" << false;
    QTest::newRow("relative file named like one") << "postgresql:/x.mdb" << false;
    QTest::newRow("empty") << "" << false;
  }

  void isServerAddress() {
    QFETCH(QString, source);
    QFETCH(bool, server);
    QCOMPARE(adodb::isServerAddress(source), server);
  }

  // A password belongs in ~/.pgpass or PGPASSWORD: an address holding one is refused before
  // anything connects, and the password is never repeated.
  void aPasswordInTheServerAddressIsRefused_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("user:password@") << "postgresql://pelmora:Tr0ub4dor@localhost:5432/members";
    QTest::newRow("password= in the query") << "postgres://pelmora@localhost/members?password=Tr0ub4dor";
    // libpq's own message would quote the mistyped part, password and all.
    QTest::newRow("a mistyped percent-encoding") << "postgresql://pelmora:Tr0ub4dor%zz@localhost:5432/members";
  }

  void aPasswordInTheServerAddressIsRefused() {
    QFETCH(QString, address);
    Connection connection;
    const auto error = errorOf([&] { connection.Open(fixture::connectionString(address)); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().contains("password") || error->Description().contains("cannot be read"),
             qPrintable(error->Description()));
    QVERIFY2(!error->Description().contains("Tr0ub4dor"), qPrintable(error->Description()));
    QCOMPARE(connection.State(), adStateClosed);
  }

  // A server is named host:port/database, a socket folder by its path; the tests name it so too.
  void anUnreachableServerIsNamed_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("named");
    QTest::newRow("host name") << "postgresql://localhost:1/members" << "localhost:1/members";
    QTest::newRow("socket folder") << "postgresql://%2Ftmp%2Fpelmora-nowhere:1/members"
                                   << "/tmp/pelmora-nowhere:1/members";
  }
  void anUnreachableServerIsNamed() {
    QFETCH(QString, address);
    QFETCH(QString, named);
    Connection connection;
    const auto error = errorOf([&] { connection.Open(fixture::connectionString(address)); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().startsWith("The database server " + named + " cannot be reached ("),
             qPrintable(error->Description()));
    QCOMPARE(connection.State(), adStateClosed);
    QCOMPARE(test_server::shownName(address), named);
  }

  // Two field designers: the second one's transaction waits for the first and, past the busy
  // timeout, says another is at work; once the first is done it begins.
  void transactionsOfTwoConnectionsNeverInterleave() {
    const fixture::BusyTimeout timeout(100);
    fixture::Database db;
    Connection first = db.openWithTables();
    Connection second = db.open();
    first.BeginTrans();
    first.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    const auto error = errorOf([&] { second.BeginTrans(); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    static const QRegularExpression inUse("another (program|user)|already in use",
                                          QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(inUse.match(error->Description()).hasMatch(), qPrintable(error->Description()));
    QCOMPARE(errorNumber([&] { second.CommitTrans(); }), errors::Unspecified);  // none began
    first.CommitTrans();
    second.BeginTrans();
    second.Execute("ALTER TABLE `CustomTable` DROP COLUMN [Phone]");
    second.CommitTrans();
    QCOMPARE(customColumns(first), 3);
  }

  // A record given its key by hand: the next record numbered by the engine comes after it.
  void numberingFollowsAKeyGivenByHand() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addPeople(connection, {{"Smith", "Paris"}});
    connection.Execute("insert into CustomTable (ID, [Name]) values (10, 'Ten')");
    fixture::addPeople(connection, {{"Jones", "Oslo"}});
    QCOMPARE(firstValue(connection, "select ID from CustomTable where [Name] = 'Jones'"), QVariant(11LL));
  }

  // The catalogue's captions compare without regard to case, as its table declares.
  void aNocaseColumnComparesWithoutCase() {
    fixture::Database db;
    Connection connection = db.open();
    connection.Execute("CREATE TABLE FieldControl (fieldname TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                       "FieldType TEXT NOT NULL DEFAULT '', FieldLength TEXT NOT NULL DEFAULT '', "
                       "FieldValues TEXT NOT NULL DEFAULT '')");
    connection.Execute("insert into FieldControl values ('Notes','Multiline Textfield','8','')");
    QCOMPARE(firstValue(connection, "select count(*) from FieldControl where fieldname='notes'"), QVariant(1LL));
    QCOMPARE(firstValue(connection, "select fieldname from FieldControl where fieldname like 'NOT%'"), QVariant("Notes"));
    QCOMPARE(connection.Execute("update FieldControl set FieldLength='4' where fieldname='NOTES'"), 1L);
    QCOMPARE(connection.Execute("delete from FieldControl where fieldname='nOtEs'"), 1L);
  }

  // The first statement that names a case-insensitive column makes what the server needs for it.
  // Made inside a transaction that is then rolled back, that is gone again: the next statement
  // that names such a column makes it once more.
  void aNocaseColumnAfterOneRolledBack() {
    fixture::Database db;
    Connection connection = db.open();
    connection.BeginTrans();
    connection.Execute("CREATE TABLE Dropped (a TEXT COLLATE NOCASE)");
    connection.RollbackTrans();
    const auto error = errorOf([&] {
      connection.Execute("CREATE TABLE FieldControl (fieldname TEXT COLLATE NOCASE NOT NULL DEFAULT '', "
                         "FieldType TEXT NOT NULL DEFAULT '', FieldLength TEXT NOT NULL DEFAULT '', "
                         "FieldValues TEXT NOT NULL DEFAULT '')");
    });
    QVERIFY2(!error, qPrintable(error ? error->Description() : QString()));
    connection.Execute("insert into FieldControl values ('Notes','Multiline Textfield','8','')");
    QCOMPARE(firstValue(connection, "select count(*) from FieldControl where fieldname='notes'"), QVariant(1LL));
  }

  // The server's own matters: a connection the server ended, a row another user keeps locked,
  // the server's time limit, a transaction the server rolled back.

  // A connection ended by the server fails the call that meets it, changing nothing; the next
  // call connects again, and a keyset goes on from its record.
  void aConnectionEndedByTheServer_data() {
    QTest::addColumn<bool>("whileWorking");
    QTest::newRow("between calls") << false;
    QTest::newRow("during a statement") << true;
  }

  void aConnectionEndedByTheServer() {
    PELMORA_SERVER_ONLY("a file has no connection to lose");
    QFETCH(bool, whileWorking);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addNumberedPeople(connection, 1000);
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    rs.setAbsolutePosition(500);
    const QString pid = fixture::engineValue(connection, "select pg_backend_pid()").toString();
    auto end = [&] {
      test_server::run(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
      QTRY_COMPARE(test_server::value(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)),
                   QString("0"));
    };
    std::optional<Error> error;
    if (whileWorking) {
      const fixture::ProgressInterval interval(0);
      bool ended = false;
      connection.setProgress([&] {
        if (!ended) end();
        ended = true;
        return true;
      });
      error = errorOf([&] {
        connection.Execute("INSERT INTO CustomTable ([Name]) SELECT 'more' FROM CustomTable a, CustomTable b, "
                           "CustomTable c");
      });
      connection.setProgress({});
    } else {
      end();
      error = errorOf([&] { connection.Execute("update CustomTable set [City] = 'x'"); });
    }
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().startsWith(QStringLiteral("The database server %1 cannot be reached (").arg(db.shownName())),
             qPrintable(error->Description()));
    QCOMPARE(records(connection), 1000L);  // nothing half done; the connection is back
    QCOMPARE(firstValue(connection, "select count(*) from CustomTable where [City] = 'x'"), QVariant(0LL));
    rs.MoveNext();
    QCOMPARE(rs.AbsolutePosition(), 501L);
    QCOMPARE(rs.Fields("Name").Value(), QVariant("n501"));
  }

  // A row another user keeps locked: the write waits no longer than the busy timeout, says who
  // is in the way, and keeps what was typed; it goes through once the other is done.
  void aRowLockedByAnotherUser() {
    PELMORA_SERVER_ONLY("a file is locked whole, see aFileLockedByAnotherProgramIsNamed");
    const fixture::BusyTimeout timeout(100);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addPeople(connection, {{"Smith", "Paris"}, {"Jones", "Oslo"}});
    Connection other = db.open();
    other.BeginTrans();
    other.Execute("update CustomTable set [City] = 'Held' where ID = 1");
    Recordset rs;
    rs.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    rs.Fields("City").setValue("Mine");
    const auto error = errorOf([&] { rs.Update(); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QCOMPARE(error->Description().left(error->Description().indexOf(" (")),
             QStringLiteral("Another user is changing the same records on the database server %1").arg(db.shownName()));
    QCOMPARE(rs.EditMode(), adEditInProgress);
    QCOMPARE(rs.Fields("City").Value(), QVariant("Mine"));
    // Reading is never held up.
    QCOMPARE(firstValue(connection, "select [City] from CustomTable where ID = 1"), QVariant("Paris"));
    other.RollbackTrans();
    rs.Update();
    QCOMPARE(rs.Fields("City").Value(), QVariant("Mine"));
    QCOMPARE(rs.EditMode(), adEditNone);
  }

  void aStatementPastTheServersTimeLimit() {
    PELMORA_SERVER_ONLY("a file's statements are not limited in time");
    const fixture::StatementTimeout limit(200);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::appendRows(connection, "FieldControl", {"fieldname"}, 2000, [](int i) { return QStringList{QString::number(i)}; });
    Recordset rs;
    const auto error = errorOf([&] {
      rs.Open("select count(*) from FieldControl a, FieldControl b, FieldControl c", connection, adOpenStatic,
              adLockReadOnly);
    });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().startsWith(QStringLiteral("The database server %1 stopped the statement").arg(db.shownName())),
             qPrintable(error->Description()));
    QCOMPARE(rs.State(), adStateClosed);
    QCOMPARE(records(connection), 0L);
  }

  // The server rolls back a transaction in which a statement failed: committing it fails too,
  // rather than seeming to succeed.
  void aTransactionWithAFailedStatementDoesNotCommit() {
    PELMORA_SERVER_ONLY("the file engine keeps a transaction after a failed statement");
    fixture::Database db;
    Connection connection = db.openWithTables();
    connection.BeginTrans();
    connection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
    QCOMPARE(errorNumber([&] { connection.Execute("ALTER TABLE `Nowhere` ADD COLUMN [Phone] MEMO"); }), errors::NoTable);
    const auto error = errorOf([&] { connection.CommitTrans(); });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::Unspecified);
    QVERIFY2(error->Description().contains("rolled it back"), qPrintable(error->Description()));
    QCOMPARE(catalogue(connection), QStringList());
    QCOMPARE(errorNumber([&] { connection.RollbackTrans(); }), errors::Unspecified);  // none is left
  }

  // A column added and its definition inserted: both or neither.
  void rollbackUndoesColumnAndDefinition() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    QCOMPARE(connection.BeginTrans(), 1L);
    connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    connection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
    QCOMPARE(customColumns(connection), 4);
    connection.RollbackTrans();
    QCOMPARE(customColumns(connection), 3);
    QCOMPARE(catalogue(connection), QStringList());
    Connection other = db.open();
    QCOMPARE(customColumns(other), 3);

    connection.BeginTrans();
    connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    connection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
    connection.CommitTrans();
    QCOMPARE(customColumns(other), 4);
    QCOMPARE(catalogue(other), QStringList{"Phone"});
  }

  // A statement watched by a progress function that says stop: it is cancelled and, like any
  // failure, changes nothing; the connection goes on working.
  void progressCancelsALongStatement_data() {
    QTest::addColumn<QString>("call");
    QTest::newRow("insert") << "insert";
    QTest::newRow("drop column") << "drop";
    QTest::newRow("drop column in a transaction") << "drop in a transaction";
    QTest::newRow("query") << "query";
  }

  void progressCancelsALongStatement() {
    QFETCH(QString, call);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addNumberedPeople(connection, 20000);
    connection.Execute("create table Numbers (n INTEGER)");
    fixture::appendRows(connection, "Numbers", {"n"}, 20000, [](int i) { return QStringList{QString::number(i)}; });
    const fixture::ProgressInterval interval(0);  // whenever the engine looks
    int ticks = 0;
    connection.setProgress([&] {
      ++ticks;
      return false;
    });
    Recordset rs;
    std::optional<Transaction> transaction;
    const auto error = errorOf([&] {
      if (call == "insert")
        connection.Execute("INSERT INTO CustomTable ([Name]) SELECT 'more' FROM CustomTable a, CustomTable b");
      if (call == "drop") connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [City]");
      if (call == "drop in a transaction") {
        transaction.emplace(connection);
        connection.Execute("insert into FieldControl values ('Name', 'Textfield', '8', '')");
        connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [City]");
      }
      if (call == "query")
        rs.Open("SELECT count(*) FROM Numbers a, Numbers b", connection, adOpenStatic, adLockReadOnly);
    });
    QVERIFY(error);
    QCOMPARE(error->Number(), errors::OperationCancelled);
    QCOMPARE(error->Description(), QString("The operation was cancelled."));
    QCOMPARE(ticks, 1);
    transaction.reset();  // what a failure does: roll back (the engine may have done so already)
    connection.setProgress({});
    QCOMPARE(rs.State(), adStateClosed);
    QCOMPARE(records(connection), 20000L);
    QCOMPARE(columnsOf(connection, "CustomTable"), QStringList({"ID", "Name", "City"}));
    QCOMPARE(catalogue(connection), QStringList());
    Connection other = db.open();
    QCOMPARE(customColumns(other), 3);
    connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [City]");
    QCOMPARE(customColumns(other), 2);
  }

  // While a statement runs the progress function is called, and the connection refuses what it
  // would ask of it; a function that throws cancels; an empty one watches nothing.
  void progressWatchesWithoutChanging() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addNumberedPeople(connection, 20000);
    const fixture::ProgressInterval interval(0);
    int ticks = 0;
    std::optional<Error> refused;
    connection.setProgress([&] {
      ++ticks;
      if (!refused) refused = errorOf([&] { connection.Execute("update CustomTable set [Name] = 'x'"); });
      if (!refused) refused = Error(0, "ran");
      return true;
    });
    connection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [City]");
    QVERIFY(ticks > 0);
    QVERIFY(refused);
    QCOMPARE(refused->Number(), errors::StillExecuting);
    QCOMPARE(columnsOf(connection, "CustomTable"), QStringList({"ID", "Name"}));
    Recordset rs;
    rs.Open("select [Name] from CustomTable where ID = 7", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.Fields(0).Value(), QVariant("n7"));

    connection.setProgress([]() -> bool { throw std::runtime_error("out of the tick"); });
    QCOMPARE(errorNumber([&] { connection.Execute("update CustomTable set [Name] = 'x'"); }),
             errors::OperationCancelled);
    // Every answer of a server takes longer than an interval of 0, so the function would cancel it.
    if (fixture::onServer()) connection.setProgress({});
    QCOMPARE(records(connection), 20000L);

    connection.setProgress({});
    connection.Execute("update CustomTable set [Name] = 'x'");
    Recordset changed;
    changed.Open("select count(*) from CustomTable where [Name] = 'x'", connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(changed.Fields(0).Value(), QVariant(20000LL));
  }

  void transactionGuard() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    {
      Transaction transaction(connection);
      connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
    }
    QCOMPARE(customColumns(connection), 3);
    {
      Transaction transaction(connection);
      connection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
      transaction.commit();
    }
    QCOMPARE(customColumns(connection), 4);
    {
      Transaction transaction(connection);
      connection.Close();  // the guard must not throw from its destructor
    }
    QCOMPARE(connection.State(), adStateClosed);
  }

  void transactionMisuseRaises() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    QCOMPARE(errorNumber([&] { connection.CommitTrans(); }), errors::Unspecified);
    QCOMPARE(errorNumber([&] { connection.RollbackTrans(); }), errors::Unspecified);
    connection.BeginTrans();
    QCOMPARE(errorNumber([&] { connection.BeginTrans(); }), errors::Unspecified);
    connection.CommitTrans();
  }

  // The record editor keeps its keyset open while the field editor changes the table through
  // another connection: no lock may stand in the way, and no wrong column may come back.
  void threeConnectionsOnOneFile() {
    const fixture::BusyTimeout timeout(0);  // a write that has to wait fails at once
    fixture::Database db;
    Connection editorConnection = db.openWithTables();
    fixture::addPeople(editorConnection, {{"Smith", "Paris"}, {"Jones", "Oslo"}});
    Connection listConnection = db.open();
    Connection dialogConnection = db.open();

    Recordset editor;
    editor.setCursorLocation(adUseClient);
    editor.Open("select * from CustomTable", editorConnection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(editor.Fields(1).Value(), QVariant("Smith"));
    Recordset list;
    list.Open("select * from FieldControl", listConnection, adOpenStatic, adLockReadOnly);

    {
      Transaction transaction(dialogConnection);
      dialogConnection.Execute("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO");
      dialogConnection.Execute("insert into FieldControl values ('Phone','Textfield','8','')");
      transaction.commit();
    }
    QCOMPARE(editor.FieldCount(), 3);
    editor.MoveNext();
    QCOMPARE(editor.Fields(1).Value(), QVariant("Jones"));
    QCOMPARE(editor.Fields(2).Value(), QVariant("Oslo"));
    editor.Fields(2).setValue("Bergen");
    editor.Update();
    QCOMPARE(catalogue(listConnection), QStringList{"Phone"});

    // Reopened, the editor sees Phone; then the column goes while it stands on a record.
    editor.Close();
    editor.Open("select * from CustomTable", editorConnection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(editor.FieldCount(), 4);
    dialogConnection.Execute("ALTER TABLE `CustomTable` DROP COLUMN [Phone]");
    dialogConnection.Execute("delete from FieldControl where fieldname='Phone'");
    const auto error = errorOf([&] {
      editor.MoveNext();
      QCOMPARE(editor.Fields(1).Value(), QVariant("Jones"));  // never another column's data
      editor.Fields(3).Value();
    });
    QVERIFY(error);
    editor.Close();
    editor.Open("select * from CustomTable", editorConnection, adOpenKeyset, adLockOptimistic);
    QCOMPARE(editor.FieldCount(), 3);
    editor.MoveLast();
    QCOMPARE(editor.Fields(2).Value(), QVariant("Bergen"));
  }

  void closingTheConnectionUnderOpenRecordsets() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addPeople(connection, {{"Smith", "Paris"}, {"Jones", "Oslo"}});
    Recordset keyset;
    keyset.Open("select * from CustomTable", connection, adOpenKeyset, adLockOptimistic);
    Recordset snapshot;
    snapshot.Open("select [Name] from CustomTable order by [Name]", connection, adOpenStatic, adLockReadOnly);
    Connection copy = connection;
    copy.Close();
    QCOMPARE(connection.State(), adStateClosed);
    QCOMPARE(keyset.State(), adStateClosed);
    QCOMPARE(errorNumber([&] { keyset.MoveNext(); }), errors::ObjectClosed);
    QCOMPARE(errorNumber([&] { keyset.Fields(1).Value(); }), errors::ObjectClosed);
    keyset.Close();
    QCOMPARE(snapshot.State(), adStateOpen);
    snapshot.MoveNext();
    QCOMPARE(snapshot.Fields(0).Value(), QVariant("Smith"));
  }

  void aRecordsetKeepsItsConnection() {
    fixture::Database db;
    db.openWithTables().Execute("insert into FieldControl values ('Name','Textfield','8','')");
    Recordset rs;
    {
      Connection connection = db.open();
      rs.Open("select * from FieldControl", connection, adOpenStatic, adLockReadOnly);
    }
    QCOMPARE(rs.State(), adStateOpen);
    QCOMPARE(rs.Fields(0).Value(), QVariant("Name"));
  }
};

// With "--execute source sql" the program is the other process of a test: it runs one statement
// on the database and leaves.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 4 && qstrcmp(argv[1], "--execute") == 0) {
    try {
      Connection connection;
      connection.Open(fixture::connectionString(QString::fromLocal8Bit(argv[2])));
      connection.Execute(QString::fromUtf8(argv[3]));
      return 0;
    } catch (const Error& error) {
      std::fprintf(stderr, "%s\n", qPrintable(error.Description()));
      return 1;
    }
  }
  TestAdodbConnection test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tst_adodb_connection.moc"
