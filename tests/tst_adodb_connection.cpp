// Connection: opening a file or a server from a connection string, creating a database,
// statements one at a time, errors and how they name what failed, the schema as it changes.
#include "connection_fixture.h"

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
using namespace connection_test;

class TestAdodbConnection : public QObject {
  Q_OBJECT

 private:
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
