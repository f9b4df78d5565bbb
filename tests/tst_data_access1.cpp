// The database module: connection strings, the table test, the statement texts, the new database.

#include "data/access1.h"
#include "data/appdir.h"
#include "data/schema.h"
#include "data/statements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Tests for Access1, the sql statement builders and schema's database creation. Each test works on
// files in dir_, which initTestCase makes the application folder. Tests that point appdir at
// another folder set it back to dir_ at their end.
class TestAccess1 : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Joins name onto the temporary folder; for example, file("tables.mdb") gives
  // "<dir_>/tables.mdb". Nothing is created on disk.
  QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  // Opens through the same connection string the application builds, so each test also goes
  // through Access1's choice of provider.
  adodb::Connection open(const QString& path) const {
    adodb::Connection c;
    c.Open(Access1::buildConnectionString(path));
    return c;
  }

  // Collects the first column of each row that sql::kCatalogueRead returns, keeping the order the
  // rows come back in. catalogueOrderFollowsColumns relies on that order. An empty catalogue gives
  // an empty list.
  static QStringList catalogue(adodb::Connection& c) {
    adodb::Recordset rs;
    rs.Open(sql::kCatalogueRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
    QStringList names;
    for (; !rs.IsEOF(); rs.MoveNext()) names << rs.Fields(0).Value().toString();
    return names;
  }

  // Takes the names from the field list of kRecordRead, so no row needs to exist. An empty records
  // table still yields "ID".
  static QStringList columns(adodb::Connection& c) {
    adodb::Recordset rs;
    rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockOptimistic);
    QStringList names;
    for (int i = 0; i < rs.FieldCount(); ++i) names << rs.FieldName(i);
    return names;
  }

 private slots:
  // The temporary folder must exist before any test runs. appdir then points at it, so
  // defaultDatabasePath and readConfig look there.
  void initTestCase() {
    QVERIFY(dir_.isValid());
    appdir::setPath(dir_.path());
  }

  // A path ending in "accdb", in any letter case, picks the ACE prefix. "accdbx" and the
  // four-character "accd" fall back to Jet. A path holding ';' is wrapped in double quotes.
  // "DEFAULT" is only a marker, because dir_ is known only at run time.
  void connectionString_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QString jet = Access1::kJetPrefix, ace = Access1::kAcePrefix, end = Access1::kSuffix;
    QTest::newRow("empty: default database, Jet") << QString() << QString("DEFAULT");
    QTest::newRow(".ACCDB: ACE") << "/data/Shop.ACCDB" << ace + "/data/Shop.ACCDB" + end;
    QTest::newRow(".accdb: ACE") << "/data/shop.accdb" << ace + "/data/shop.accdb" + end;
    QTest::newRow(".accdbx: Jet") << "/data/shop.accdbx" << jet + "/data/shop.accdbx" + end;
    QTest::newRow(".mdb: Jet") << "/data/shop.mdb" << jet + "/data/shop.mdb" + end;
    QTest::newRow("shorter than five: Jet") << "accd" << jet + "accd" + end;
    QTest::newRow("exactly accdb: ACE") << "accdb" << ace + "accdb" + end;
    QTest::newRow("semicolon in path: quoted") << "/data/a;b.mdb"
                                               << jet + "\"/data/a;b.mdb\"" + end;
  }
  // An empty path resolves to the default database file in the application folder, here dir_, with
  // the Jet prefix.
  void connectionString() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    if (expected == "DEFAULT")
      expected = Access1::kJetPrefix + QDir(dir_.path()).filePath("Viruvezadi.mdb") + Access1::kSuffix;
    QCOMPARE(Access1::buildConnectionString(path), expected);
  }

  // Exactly one "/" must stand between the folder and the file name, so the folder path is joined
  // without a doubled or missing separator.
  void defaultPathJoinsWithSeparator() {
    QCOMPARE(Access1::defaultDatabasePath(), dir_.path() + "/Viruvezadi.mdb");
  }

  // createDatabase makes the application tables, and a view is added on top so the lookup has to
  // tell tables from views. The connection is closed before tableExists opens the file itself.
  // Names match regardless of case, as "customtable" and "FIELDCONTROL" show.
  void tableExistsRules() {
    const QString path = file("tables.mdb");
    adodb::Connection c = schema::createDatabase(path);
    c.Execute("CREATE VIEW ViewOnly AS SELECT 1");
    c.Close();
    QVERIFY(Access1::tableExists(path, "CustomTable"));
    QVERIFY(Access1::tableExists(path, "customtable"));
    QVERIFY(Access1::tableExists(path, "FIELDCONTROL"));
    QVERIFY(!Access1::tableExists(path, "ViewOnly"));         // a view is no table
    QVERIFY(!Access1::tableExists(path, "sqlite_sequence"));  // nor is a system table
    QVERIFY(!Access1::tableExists(path, "Missing"));
  }

  // Asking about a file that is not there answers false, and the file must still not exist
  // afterwards.
  void tableExistsOnMissingFileCreatesNothing() {
    const QString path = file("nothing-here.mdb");
    QVERIFY(!Access1::tableExists(path, "CustomTable"));
    QVERIFY(!QFile::exists(path));
  }

  // appdir points at a fresh, empty folder, so the default database is missing. The error
  // description must contain that folder, and the failed open must leave no database file there.
  void openConnectionMissingFileNamesPath() {
    QTemporaryDir empty;
    appdir::setPath(empty.path());
    try {
      Access1::openConnection();
      QFAIL("opening a missing database must fail");
    } catch (const adodb::Error& e) {
      QVERIFY2(e.Description().contains(empty.path()), qPrintable(e.Description()));
    }
    QVERIFY(!QFile::exists(QDir(empty.path()).filePath("Viruvezadi.mdb")));
    appdir::setPath(dir_.path());
  }

  // pelmora.conf beside the database file chooses the server and the safety settings; a file
  // that cannot be followed is said, naming it and the line, and gives the defaults.
  void configChoosesTheDatabase_data() {
    // Holds the raw bytes written to the conf file. "-" writes no file at all, which differs from
    // the empty file of the next row.
    QTest::addColumn<QByteArray>("conf");  // "-": no conf file at all
    QTest::addColumn<QString>("database");  // "FILE": the default database file
    QTest::addColumn<int>("backups");
    QTest::addColumn<int>("keepDeletedDays");
    QTest::addColumn<QString>("problem");   // a part of the problem, empty when there is none
    // A server address with user, host and port. Any database value starting with "postgres"
    // counts as a server, as checked in configChoosesTheDatabase.
    const QString uri = "postgresql://clerk@db.example:5433/records";
    // Every row with a problem expects both of these defaults. For example, "backups = seven"
    // leaves backups at kDefaultBackups.
    const int b = Access1::kDefaultBackups, k = Access1::kDefaultKeepDeletedDays;
    QTest::newRow("no conf: the file") << QByteArray("-") << "FILE" << b << k << "";
    QTest::newRow("empty conf: the file") << QByteArray("") << "FILE" << b << k << "";
    QTest::newRow("server") << QByteArray("database = " + uri.toUtf8() + "\n") << uri << b << k << "";
    // Keys match in any letter case, "#" lines and blank lines are skipped, blanks around the
    // value are trimmed, and a CR before the LF is dropped.
    QTest::newRow("comments, blanks, key case, CR LF")
        << QByteArray("# shared records\r\n\r\n  DataBase=" + uri.toUtf8() + "  \r\n") << uri << b << k << "";
    QTest::newRow("postgres:// spelling") << QByteArray("database = postgres:///records")
                                          << "postgres:///records" << b << k << "";
    // Zero is accepted for both keys. Only a negative day count is refused, as the next rows show.
    QTest::newRow("backups and days") << QByteArray("backups = 3\nKEEP_DELETED_DAYS = 0\n")
                                      << "FILE" << 3 << 0 << "";
    QTest::newRow("backups off") << QByteArray("backups=0") << "FILE" << 0 << k << "";
    QTest::newRow("backups not a number") << QByteArray("backups = seven") << "FILE" << b << k
                                          << "(line 1)";
    QTest::newRow("negative days") << QByteArray("\nkeep_deleted_days = -1") << "FILE" << b << k
                                   << "(line 2)";
    // A database value must be a server address. A file path is reported instead of being used as
    // the database.
    QTest::newRow("a file path is no server")
        << QByteArray("database = /srv/records.mdb") << "FILE" << b << k << "server address";
    QTest::newRow("unknown key") << QByteArray("# x\npassword = secret\n") << "FILE" << b << k
                                 << "(line 2)";
    // A line with no "=" is reported, even when its text looks like a server address.
    QTest::newRow("line without =") << QByteArray("postgresql://x/y") << "FILE" << b << k << "(line 1)";
    // QByteArray("\0x", 2) adds a real NUL and then "x" after the address. The value must be
    // refused, not cut at the NUL, which would leave a valid address.
    QTest::newRow("NUL byte is no shorter address")
        << QByteArray("database = " + uri.toUtf8() + QByteArray("\0x", 2) + "\n") << "FILE" << b << k
        << "NUL character (line 1)";
    // The bytes 0xFF and 0xFE never occur in UTF-8, so decoding fails even though the line is a
    // comment.
    QTest::newRow("not UTF-8") << QByteArray("# \xff\xfe\n") << "FILE" << b << k << "not UTF-8";
    // One byte over kConfigMaxBytes, and every byte is '#'. The content alone would be a single
    // valid comment line, so size is the only reason for the refusal.
    QTest::newRow("over 64 KB") << QByteArray(Access1::kConfigMaxBytes + 1, '#') << "FILE" << b << k
                                << "larger than 64 KB";
  }
  // Each row runs in its own folder, so no earlier conf file is seen. readConfig is called first,
  // and defaultDatabasePath and usesServer must then report what it read.
  void configChoosesTheDatabase() {
    QFETCH(QByteArray, conf);
    QFETCH(QString, database);
    QFETCH(int, backups);
    QFETCH(int, keepDeletedDays);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    appdir::setPath(folder.path());
    const QString confPath = QDir(folder.path()).filePath(Access1::kConfigFileName);
    if (conf != "-") {
      QFile file(confPath);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(conf);
    }
    const Access1::Config config = Access1::readConfig();
    // "FILE" resolves against this row's folder: "<folder>/" + kDatabaseFileName.
    if (database == "FILE") database = QDir(folder.path()).filePath(Access1::kDatabaseFileName);
    QCOMPARE(Access1::defaultDatabasePath(), database);
    QCOMPARE(Access1::usesServer(), database.startsWith("postgres"));
    QCOMPARE(config.backups, backups);
    QCOMPARE(config.keepDeletedDays, keepDeletedDays);
    if (problem.isEmpty()) {
      QVERIFY2(config.problem.isEmpty(), qPrintable(config.problem));
    } else {
      // The message must contain both the row's expected fragment and the full conf path.
      QVERIFY2(config.problem.contains(problem) && config.problem.contains(confPath),
               qPrintable(config.problem));
    }
    appdir::setPath(dir_.path());
  }

  // What is not a regular file of a settings file's size is refused without being read: a pipe
  // would block the start, /dev/zero would read until memory runs out.
  void oddSettingsFilesAreRefused_data() {
    // Each kind puts something other than a regular file at the conf path. readConfig must return
    // instead of waiting on the fifo or reading /dev/zero without end.
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("directory") << "dir";
  }
  void oddSettingsFilesAreRefused() {
    QFETCH(QString, kind);
    QTemporaryDir folder;
    appdir::setPath(folder.path());
    const QString confPath = QDir(folder.path()).filePath(Access1::kConfigFileName);
    // mkfifo returns 0 on success. The fifo never gets a writer.
    if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(confPath).constData(), 0600), 0);
    else if (kind == "zero") QVERIFY(QFile::link("/dev/zero", confPath));
    else QVERIFY(QDir().mkdir(confPath));
    // Even when the file is refused, the database stays the file in this folder.
    const Access1::Config config = Access1::readConfig();
    QVERIFY2(config.problem.contains(confPath) && config.problem.contains("not a regular file"),
             qPrintable(config.problem));
    QCOMPARE(Access1::defaultDatabasePath(), QDir(folder.path()).filePath(Access1::kDatabaseFileName));
    appdir::setPath(dir_.path());
  }

  // A long line is quoted by its start only, so that the message stays readable.
  void longValuesAreQuotedShort() {
    QTemporaryDir folder;
    appdir::setPath(folder.path());
    QFile file(QDir(folder.path()).filePath(Access1::kConfigFileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("backups = " + QByteArray(60000, '9') + "x\n");
    file.close();
    const QString problem = Access1::readConfig().problem;
    QVERIFY(problem.contains("(line 1)"));
    QVERIFY2(problem.size() < 400, qPrintable(problem.left(400)));
    appdir::setPath(dir_.path());
  }

  // The settings are read once a run: a pelmora.conf written while Pelmora runs (the server steps
  // followed with Pelmora open) changes nothing until the next start.
  void settingsAreReadOnceARun() {
    // The first defaultDatabasePath call happens before any conf exists. The conf written
    // afterwards names a server and two backups but must change nothing yet.
    QTemporaryDir folder;
    appdir::setPath(folder.path());
    const QString file = QDir(folder.path()).filePath(Access1::kDatabaseFileName);
    QCOMPARE(Access1::defaultDatabasePath(), file);
    QFile conf(QDir(folder.path()).filePath(Access1::kConfigFileName));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("database = postgresql://clerk@db.example/records\nbackups = 2\n");
    conf.close();
    QCOMPARE(Access1::defaultDatabasePath(), file);
    QVERIFY(!Access1::usesServer());
    QCOMPARE(Access1::settings().backups, Access1::kDefaultBackups);
    // Called without a path, buildConnectionString still uses the database file, because the
    // server setting has not been taken in.
    QVERIFY(Access1::buildConnectionString().contains(file));
    Access1::forgetSettings();  // as the next start
    // After forgetSettings, the conf written earlier is read, so the server and backups = 2 take
    // effect.
    QVERIFY(Access1::usesServer());
    QCOMPARE(Access1::settings().backups, 2);
    appdir::setPath(dir_.path());
  }

  // The expected texts are exact, spacing included. Column names are bracketed with "]" doubled,
  // text values are single-quoted with "'" doubled, and the ALTER table name is backquoted. Update
  // and delete match the field name with lower(... collate binary) on both sides.
  void statementTexts_data() {
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    QTest::newRow("column add") << sql::columnAdd("Phone")
                                << "ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO";
    QTest::newRow("column drop") << sql::columnDrop("Phone")
                                 << "ALTER TABLE `CustomTable` DROP COLUMN [Phone]";
    QTest::newRow("insert") << sql::definitionInsert("Phone", "Textfield", "8", "")
                            << "insert into FieldControl values ('Phone','Textfield','8','')";
    QTest::newRow("update") << sql::definitionUpdate("Checkbox", "8", "Yes,[No]", "Phone")
                            << "update FieldControl set FieldType='Checkbox',FieldLength='8',"
                               "FieldValues='Yes,[No]' where lower(fieldname collate binary)=lower('Phone' collate binary)";
    QTest::newRow("delete") << sql::definitionDelete("Phone")
                            << "delete from FieldControl where lower(fieldname collate binary)=lower('Phone' collate binary)";
    // Each field gets "like 'term%'", joined by " or ", so values starting with the term match.
    // The text ends with one trailing space.
    QTest::newRow("search") << sql::recordSearch({"Name", "City"}, "Sm")
                            << "select * from CustomTable where [Name] like 'Sm%' or [City] like 'Sm%' ";
    QTest::newRow("search quote doubled") << sql::recordSearch({"Name"}, "O'B")
                                          << "select * from CustomTable where [Name] like 'O''B%' ";
    QTest::newRow("quotes doubled") << sql::definitionInsert("O'Brien", "Dropdown", "8", "Rock 'n' Roll")
                                    << "insert into FieldControl values ('O''Brien','Dropdown','8','Rock ''n'' Roll')";
    // recordLocate gives only a criterion, not a statement: "42" becomes "id=42", with the key
    // unquoted.
    QTest::newRow("locate") << sql::recordLocate("42") << "id=42";
    // The "; DELETE" text stays inside one bracketed identifier because its "]" becomes "]]".
    // Likewise "a]]b" turns into "a]]]]b".
    QTest::newRow("column add, ] doubled") << sql::columnAdd("x]; DELETE FROM CustomTable; --")
                                           << "ALTER TABLE `CustomTable` ADD COLUMN [x]]; DELETE FROM CustomTable; --] MEMO";
    QTest::newRow("column drop, ] doubled") << sql::columnDrop("a]]b")
                                            << "ALTER TABLE `CustomTable` DROP COLUMN [a]]]]b]";
    QTest::newRow("search, ] doubled") << sql::recordSearch({"a]b"}, "x")
                                       << "select * from CustomTable where [a]]b] like 'x%' ";
  }
  void statementTexts() {
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
  }

  // With no fields there is no where clause to build, so the result is an empty string, not a
  // statement.
  void searchWithoutFieldsBuildsNothing() { QVERIFY(sql::recordSearch({}, "x").isEmpty()); }

  // An acceptable caption gives an empty problem; otherwise the message names the character. A
  // quote passes, brackets are named as they are, and a tab is named by its code, 9.
  void captionProblems_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("named");
    QTest::newRow("plain") << "Phone" << "";
    QTest::newRow("quote is fine") << "O'Brien" << "";
    QTest::newRow("open bracket") << "a[b" << "[";
    QTest::newRow("close bracket") << "a]b" << "]";
    QTest::newRow("tab") << "a\tb" << "code 9";
  }
  void captionProblems() {
    QFETCH(QString, caption);
    QFETCH(QString, named);
    const QString problem = sql::captionProblem(caption);
    if (named.isEmpty()) QVERIFY2(problem.isEmpty(), qPrintable(problem));
    else QVERIFY2(problem.contains(named), qPrintable(problem));
  }

  // A name read from a file may hold anything: each statement built with it names exactly that
  // column and does nothing else.
  void oddNamesStayOneIdentifier_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("statement after the name") << "x]; DELETE FROM CustomTable; --";
    QTest::newRow("closing bracket") << "a]b";
    QTest::newRow("two closing brackets") << "]]";
    QTest::newRow("opening bracket") << "[a";
    QTest::newRow("backquote") << "a`b";
    QTest::newRow("single quote") << "a'b";
    QTest::newRow("double quotes") << "\"q\"";
    QTest::newRow("comment") << "a /* b";
    QTest::newRow("unicode") << QString::fromUtf8("Straße Ωμέγα \xF0\x9F\x98\x80");
    QTest::newRow("blanks") << "  two  blanks ";
  }

  // Each name goes through a full round trip on a real database: add the column, write two
  // records, read, search, then drop the column and its definition. Only ID and City may remain
  // afterwards.
  void oddNamesStayOneIdentifier() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    // The QTemporaryDir lives for this call only, so each row gets a fresh odd.mdb.
    adodb::Connection c = schema::createDatabase(dir.filePath("odd.mdb"));
    schema::addField(c, {"City", "Textfield", "8", ""});
    schema::addField(c, {name, "Textfield", "8", ""});
    // The name must come back unchanged, blanks and brackets included, as the third column after
    // ID and City.
    QCOMPARE(columns(c), QStringList({"ID", "City", name}));
    {
      adodb::Recordset rs;
      rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockOptimistic);
      // Each value includes the name itself, so the stored text carries the same odd characters as
      // the column name.
      for (const char* value : {"first", "second"}) {
        rs.AddNew();
        rs.Fields(name).setValue(QString(value) + name);
        rs.Fields("City").setValue(value);
        rs.Update();
      }
      rs.MoveFirst();
      QCOMPARE(rs.Fields(name).Value().toString(), "first" + name);
    }
    adodb::Recordset found;
    // Only the second record starts with "second" in City and in the odd column, so exactly one
    // row must be found.
    found.Open(sql::recordSearch({"City", name}, "second"), c, adodb::adOpenStatic, adodb::adLockReadOnly);
    QCOMPARE(found.RecordCount(), 1L);
    QCOMPARE(found.Fields(name).Value().toString(), "second" + name);
    found.Close();
    // The column and its catalogue row are removed by two separate statements. Afterwards the
    // table keeps both records, and the catalogue holds City alone.
    c.Execute(sql::columnDrop(name));
    c.Execute(sql::definitionDelete(name));
    QCOMPARE(columns(c), QStringList({"ID", "City"}));
    QCOMPARE(catalogue(c), QStringList{"City"});
    adodb::Recordset rs;
    rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockOptimistic);
    QCOMPARE(rs.RecordCount(), 2L);
    // The first row in key order is the first record added, whose City is "first".
    QCOMPARE(rs.Fields("City").Value().toString(), QString("first"));
  }

  // The values hold quotes, one of them already doubled as "''". They must be stored exactly as
  // typed, so "It''s" keeps both of its quotes.
  void quotedTextsStoredAsTyped() {
    const QString path = file("quotes.mdb");
    adodb::Connection c = schema::createDatabase(path);
    schema::addField(c, {"O'Brien", "Dropdown", "8", "Rock 'n' Roll,[It''s]"});
    adodb::Recordset rs;
    rs.Open(sql::kCatalogueRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
    QCOMPARE(rs.Fields(0).Value().toString(), QString("O'Brien"));
    // Field 3 of a catalogue row is FieldValues, in the column order checked in
    // newDatabaseHasTheApplicationsTablesOnly.
    QCOMPARE(rs.Fields(3).Value().toString(), QString("Rock 'n' Roll,[It''s]"));
    QCOMPARE(columns(c), QStringList({"ID", "O'Brien"}));
  }

  // The field catalogue, the records and the two tables of deleted things; nothing else.
  void newDatabaseHasTheApplicationsTablesOnly() {
    const QString path = file("new.mdb");
    adodb::Connection c = schema::createDatabase(path);
    // The fourth restriction limits the listing to entries of type "TABLE". The names must then be
    // exactly the four given, in that order.
    adodb::Recordset tables = c.OpenSchema(adodb::adSchemaTables, {QVariant(), QVariant(), QVariant(), "TABLE"});
    QStringList names;
    for (; !tables.IsEOF(); tables.MoveNext()) names << tables.Fields("TABLE_NAME").Value().toString();
    tables.Close();
    QCOMPARE(names, QStringList({"CustomTable", "DeletedEntries", "DeletedValues", "FieldControl"}));
    // A new records table has only the key column ID, and the catalogue has no rows.
    QCOMPARE(columns(c), QStringList({"ID"}));
    QVERIFY(catalogue(c).isEmpty());
    adodb::Recordset rs;
    rs.Open(sql::kCatalogueRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
    QStringList catalogueColumns;
    for (int i = 0; i < rs.FieldCount(); ++i) catalogueColumns << rs.FieldName(i);
    // Index 0 is the field name, 1 the type and 3 the values. sampleDatabase reads definitions by
    // these positions.
    QCOMPARE(catalogueColumns, QStringList({"fieldname", "FieldType", "FieldLength", "FieldValues"}));
    rs.Close();
    c.Close();
    // The connection is closed first, so only the file's presence decides that a second creation
    // throws.
    QVERIFY_THROWS_EXCEPTION(adodb::Error, schema::createDatabase(path));  // never overwrites
  }

  // Rows 1 and 2 are added and 2 is deleted, leaving 1 as the highest key. The next row must get
  // 3, not 2.
  void keysAreNeverReused() {
    adodb::Connection c = schema::createDatabase(file("keys.mdb"));
    c.Execute("insert into CustomTable default values");
    c.Execute("insert into CustomTable default values");
    c.Execute("delete from CustomTable where ID=2");
    c.Execute("insert into CustomTable default values");
    adodb::Recordset rs;
    rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockOptimistic);
    // The last row in kRecordRead order is the newest one, and field 0 is ID.
    rs.MoveLast();
    QCOMPARE(rs.Fields(0).Value().toLongLong(), 3LL);
  }

  // The k-th catalogue row describes column k: rows must come back in insertion order, also
  // after deletes in the middle and adds after them.
  void catalogueOrderFollowsColumns() {
    // The names are out of alphabetical order and mixed in case, so any sorting of the catalogue
    // by name would show.
    adodb::Connection c = schema::createDatabase(file("order.mdb"));
    for (const char* name : {"Zeta", "Alpha", "Mid", "beta", "Omega"})
      schema::addField(c, {name, "Textfield", "8", ""});
    // Removing Alpha and Omega leaves gaps in the middle and at the end. Aardvark would sort first
    // by name, yet it must follow beta.
    c.Execute(sql::columnDrop("Alpha"));
    c.Execute(sql::definitionDelete("Alpha"));
    c.Execute(sql::columnDrop("Omega"));
    c.Execute(sql::definitionDelete("Omega"));
    schema::addField(c, {"Aardvark", "Textfield", "8", ""});
    schema::addField(c, {"Last", "Checkbox", "8", "Yes,No"});
    const QStringList expected = {"Zeta", "Mid", "beta", "Aardvark", "Last"};
    QCOMPARE(catalogue(c), expected);
    // The records table must list the same names in the same order, after ID.
    QCOMPARE(columns(c), QStringList{"ID"} + expected);
  }

  // addSample must give at least eight fields and five records. Every record is then checked
  // against every field definition.
  void sampleDatabase() {
    adodb::Connection c = schema::createDatabase(file("sample.mdb"));
    schema::addSample(c);
    const QStringList fields = catalogue(c);
    QVERIFY(fields.size() >= 8);
    QCOMPARE(columns(c), QStringList{"ID"} + fields);
    adodb::Recordset rs;
    rs.Open(sql::kRecordRead, c, adodb::adOpenKeyset, adodb::adLockOptimistic);
    QVERIFY(rs.RecordCount() >= 5);
    // The records agree with the fields: a drop-down's value is one of its entries (as the form
    // lists them), so that no list shows a value twice, once bracketed; a check box holds 1 or 0.
    adodb::Recordset definitions;
    definitions.Open(sql::kCatalogueRead, c, adodb::adOpenStatic, adodb::adLockReadOnly);
    // column starts at 1 because column 0 of the records is ID, so catalogue row k pairs with
    // record column k + 1.
    for (int column = 1; !definitions.IsEOF(); definitions.MoveNext(), ++column) {
      // Types are compared lower-cased, so "Dropdown" and "Checkbox", as stored, match.
      const QString type = definitions.Fields(1).Value().toString().toLower();
      const QStringList entries = schema::splitValues(definitions.Fields(3).Value().toString());
      // rs is rewound for each definition, so every record is read once per field.
      for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const QString value = rs.Fields(column).Value().toString();
        if (type == "dropdown")
          QVERIFY2(value.isEmpty() || entries.contains(value), qPrintable(value + " in " + entries.join(',')));
        else if (type == "checkbox")
          QVERIFY2(value == "1" || value == "0", qPrintable(value));
      }
    }
  }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAccess1)
#include "tst_data_access1.moc"
