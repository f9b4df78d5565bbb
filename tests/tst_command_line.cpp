// The programs answer --help and --version without a display: they run here with no display
// and no platform named.

#include "data/access1.h"
#include "data/schema.h"
#include "test_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Outcome {
  bool finished = false;
  QProcess::ExitStatus exitStatus = QProcess::CrashExit;
  int exitCode = -1;
  QString out, err;
};

Outcome runWithoutDisplay(const QString& program, const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  QTemporaryDir workingDirectory;  // whatever a crashing start leaves behind goes with it
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(workingDirectory.path());
  process.start(program, arguments);
  Outcome outcome;
  outcome.finished = process.waitForFinished(60000);
  if (!outcome.finished) {
    process.kill();
    process.waitForFinished();
  }
  outcome.exitStatus = process.exitStatus();
  outcome.exitCode = process.exitCode();
  outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
  return outcome;
}

}  // namespace

class TestCommandLine : public QObject {
  Q_OBJECT
 private slots:
  void answers_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // the start of standard output
    QTest::addColumn<QString>("err");  // the start of standard error
    const QString pelmora = PELMORA_PROGRAM, newdb = PELMORA_NEWDB;
    const QString version = PELMORA_VERSION;
    QTest::newRow("pelmora --version")
        << pelmora << QStringList{"--version"} << 0 << "Pelmora " + version + "\n" << "";
    QTest::newRow("pelmora --help") << pelmora << QStringList{"--help"} << 0
                                    << "Usage: pelmora [--help] [--version]\n" << "";
    QTest::newRow("pelmora -h") << pelmora << QStringList{"-h"} << 0 << "Usage: pelmora" << "";
    // An option neither Pelmora nor the toolkit knows: the usage, exit status 2, no window.
    QTest::newRow("pelmora --bogus") << pelmora << QStringList{"--bogus"} << 2 << ""
                                     << "pelmora: unknown option --bogus\n\nUsage: pelmora";
    QTest::newRow("pelmora -x") << pelmora << QStringList{"-x"} << 2 << "" << "pelmora: unknown option -x";
    QTest::newRow("pelmora with a stray word")
        << pelmora << QStringList{"records.mdb"} << 2 << "" << "pelmora: unexpected argument records.mdb";
    QTest::newRow("pelmora -style without its value")
        << pelmora << QStringList{"-style"} << 2 << "" << "pelmora: the option -style needs a value";
    QTest::newRow("pelmora --bogus before --help")
        << pelmora << QStringList{"--bogus", "--help"} << 2 << "" << "pelmora: unknown option --bogus";
    // The toolkit's own options are left to the windows: read past, they refuse nothing.
    QTest::newRow("pelmora with toolkit options, --version")
        << pelmora << QStringList{"-style", "fusion", "--platform", "offscreen", "-style=fusion", "-reverse", "--version"}
        << 0 << "Pelmora " + version + "\n" << "";
    QTest::newRow("pelmora-newdb --help")
        << newdb << QStringList{"--help"} << 0 << "usage: pelmora-newdb PATH [--sample]\n" << "";
    QTest::newRow("pelmora-newdb -h") << newdb << QStringList{"-h"} << 0 << "usage: pelmora-newdb"
                                      << "";
    QTest::newRow("pelmora-newdb --version")
        << newdb << QStringList{"--version"} << 0 << "pelmora-newdb " + version + "\n" << "";
    QTest::newRow("pelmora-newdb without a path")
        << newdb << QStringList{} << 2 << "" << "usage: pelmora-newdb";
    QTest::newRow("pelmora-newdb with an unknown option")
        << newdb << QStringList{"--sampel", "x.mdb"} << 2 << "" << "usage: pelmora-newdb";
    const QString import = PELMORA_IMPORT;
    QTest::newRow("pelmora-import --help")
        << import << QStringList{"--help"} << 0 << "usage: pelmora-import DATABASE SOURCE" << "";
    QTest::newRow("pelmora-import --version")
        << import << QStringList{"--version"} << 0 << "pelmora-import " + version + "\n" << "";
    QTest::newRow("pelmora-import without a source")
        << import << QStringList{"x.mdb"} << 2 << "" << "pelmora-import: DATABASE and SOURCE are needed";
    QTest::newRow("pelmora-import with an unknown option")
        << import << QStringList{"x.mdb", "a.csv", "--dryrun"} << 2 << "" << "pelmora-import: unknown option --dryrun";
    QTest::newRow("pelmora-import with a long delimiter")
        << import << QStringList{"x.mdb", "a.csv", "--delimiter", ";;"} << 2 << "" << "pelmora-import: --delimiter takes one character";
  }
  void answers() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Outcome outcome = runWithoutDisplay(program, arguments);
    QVERIFY2(outcome.finished, "the program did not end");
    QCOMPARE(outcome.exitStatus, QProcess::NormalExit);
    QVERIFY2(outcome.exitCode == exitCode, qPrintable(outcome.err));
    // Each stream starts as expected, and one expected empty stays empty.
    QVERIFY2(out.isEmpty() ? outcome.out.isEmpty() : outcome.out.startsWith(out),
             qPrintable(outcome.out));
    QVERIFY2(err.isEmpty() ? outcome.err.isEmpty() : outcome.err.startsWith(err),
             qPrintable(outcome.err));
  }

  // The help says where the database is, so that a user can find it.
  void helpNamesTheDatabase() {
    const Outcome outcome = runWithoutDisplay(PELMORA_PROGRAM, {"--help"});
    QVERIFY2(outcome.out.contains("Viruvezadi.mdb") && outcome.out.contains("~/.local/share/pelmora"),
             qPrintable(outcome.out));
  }

  // A server address in pelmora.conf is named without its password, whatever else it holds.
  void helpNeverPrintsAPassword() {
    QTemporaryDir folder;  // a copy of the program, its settings beside it
    const QString program = folder.filePath("pelmora");
    QVERIFY(QFile::copy(PELMORA_PROGRAM, program));
    QFile conf(folder.filePath("pelmora.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("database = postgresql://clerk:Tr0ub4dor@db.example:5432,db2.example:5433/records"
               "?target_session_attrs=read-write\n");
    conf.close();
    const Outcome outcome = runWithoutDisplay(program, {"--help"});
    QVERIFY2(!outcome.out.contains("Tr0ub4dor"), qPrintable(outcome.out));
    QVERIFY2(outcome.out.contains("postgresql://clerk@db.example:5432,db2.example:5433/records"
                                  "?target_session_attrs=read-write"),
             qPrintable(outcome.out));
  }

  // Shows that the environment above really has no display: the windows cannot start in it.
  void withoutAnswerTheWindowsNeedADisplay() {
    const Outcome outcome = runWithoutDisplay(PELMORA_PROGRAM, {});
    QVERIFY2(outcome.finished, "the program started its windows without a display");
    QVERIFY(outcome.exitStatus != QProcess::NormalExit || outcome.exitCode != 0);
  }

  // pelmora-newdb given a server database: the two tables (with --sample the example), and a
  // refusal that changes nothing when they are there already or the address holds a password.
  void newdbMakesTheTablesOnAServer() {
    if (!test_server::onServer()) QSKIP("needs the database server (the _postgresql run)");
    QString missing;
    if (!test_server::available(&missing)) {
      if (test_server::required()) QFAIL(qPrintable(missing));
      QSKIP(qPrintable(missing));
    }
    const QString address = test_server::createDatabase();
    Outcome made = runWithoutDisplay(PELMORA_NEWDB, {address, "--sample"});
    QCOMPARE(made.exitCode, 0);
    QVERIFY2(made.out.contains(address), qPrintable(made.out));
    adodb::Connection c;
    c.Open(Access1::buildConnectionString(address));
    const QStringList columns = schema::recordColumns(c);
    QVERIFY2(columns.size() > 1 && columns.first() == "ID", qPrintable(columns.join(',')));
    c.Execute("insert into CustomTable ([" + columns[1] + "]) values ('kept')");

    const Outcome again = runWithoutDisplay(PELMORA_NEWDB, {address});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains("already holds"), qPrintable(again.err));
    adodb::Recordset kept;
    kept.Open("select count(*) from CustomTable where [" + columns[1] + "] = 'kept'", c,
              adodb::adOpenStatic, adodb::adLockReadOnly);
    QCOMPARE(kept.Fields(0).Value().toInt(), 1);

    QString withPassword = address;  // postgresql://user@host:port/name
    withPassword.replace(u'@', ":secret-word@");
    const Outcome refused = runWithoutDisplay(PELMORA_NEWDB, {withPassword});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(".pgpass") && !refused.err.contains("secret-word"),
             qPrintable(refused.err));
  }

  // pelmora-import into an existing database (a file, or one on the server): new fields for the
  // columns without a field, every row appended exactly, what could not be read said with its
  // row; --dry-run and a failure change nothing, and a failure is one line.
  void importInto() {
    QString missing;
    if (test_server::onServer() && !test_server::available(&missing)) {
      if (test_server::required()) QFAIL(qPrintable(missing));
      QSKIP(qPrintable(missing));
    }
    QTemporaryDir dir;
    const QString database = test_server::onServer() ? test_server::createDatabase() : dir.filePath("records.mdb");
    {
      adodb::Connection c = schema::createDatabase(database);
      schema::addField(c, {"Name", "Textfield", "8", ""});
    }
    const QString csv = dir.filePath("people.csv");
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("name;Phone;Notes\r\nAda;00123;\"two\r\nlines\"\r\nBob;;\r\nshort row\r\n");
    file.close();
    const auto state = [&] {
      adodb::Connection c;
      c.Open(Access1::buildConnectionString(database));
      QStringList out = schema::recordColumns(c);
      adodb::Recordset rs;
      rs.Open("select * from CustomTable", c, adodb::adOpenStatic, adodb::adLockReadOnly);
      for (; !rs.IsEOF(); rs.MoveNext())
        for (int i = 0; i < rs.FieldCount(); ++i)
          out << (rs.Fields(i).Value().isNull() ? QStringLiteral("<null>") : rs.Fields(i).Value().toString());
      return out;
    };
    const QStringList before = state();

    const Outcome dry = runWithoutDisplay(PELMORA_IMPORT, {database, csv, "--dry-run"});
    QCOMPARE(dry.exitCode, 0);
    QVERIFY2(dry.out.contains("would import 3 rows") && dry.out.contains("column \"name\" -> field \"Name\"") &&
                 dry.out.contains("new field \"Notes\" (Multiline Textfield)") && dry.out.contains("row 5: "),
             qPrintable(dry.out));
    QCOMPARE(state(), before);

    const Outcome failed = runWithoutDisplay(PELMORA_IMPORT, {database, dir.filePath("none.csv")});
    QCOMPARE(failed.exitCode, 1);
    QCOMPARE(failed.err.count(u'\n'), 1);
    QVERIFY2(failed.err.startsWith("pelmora-import: ") && failed.err.contains("none.csv"), qPrintable(failed.err));
    QCOMPARE(state(), before);

    const Outcome done = runWithoutDisplay(PELMORA_IMPORT, {database, csv});
    QVERIFY2(done.exitCode == 0, qPrintable(done.err));
    QVERIFY2(done.out.contains("made field \"Phone\"") && done.out.contains("added 2 records") &&
                 done.out.contains("row 5: "),
             qPrintable(done.out));
    QCOMPARE(state(), QStringList({"ID", "Name", "Phone", "Notes", "1", "Ada", "00123", "two\r\nlines",
                                   "2", "Bob", "<null>", "<null>"}));
  }

  // pelmora-import NEW.mdb OLD.accdb: a new database from an Access file, which stays as it was;
  // without a table to take nothing is made.
  void importMakesNewFromAccess() {
    QTemporaryDir dir;
    const QString access = dir.filePath("old.accdb");
    QVERIFY(QFile::copy(PELMORA_SOURCE_DIR "/tests/fixtures/access/testV2007.accdb", access));
    const auto bytes = [](const QString& path) {
      QFile f(path);
      f.open(QIODevice::ReadOnly);
      return f.readAll();
    };
    const QByteArray original = bytes(access);
    const QString made = dir.filePath("new.mdb");

    const Outcome unnamed = runWithoutDisplay(PELMORA_IMPORT, {made, access});
    QCOMPARE(unnamed.exitCode, 1);
    QVERIFY2(unnamed.err.contains("--table") && unnamed.err.contains("Table1"), qPrintable(unnamed.err));
    QVERIFY(!QFile::exists(made));

    const Outcome done = runWithoutDisplay(PELMORA_IMPORT, {made, access, "--table", "Table1", "--table", "Table2"});
    QVERIFY2(done.exitCode == 0, qPrintable(done.err));
    QVERIFY2(done.out.contains("made " + made + " with 2 records"), qPrintable(done.out));
    QCOMPARE(bytes(access), original);
    adodb::Connection c;
    c.Open(Access1::buildConnectionString(made));
    QVERIFY(schema::recordColumns(c).size() > 90);
    c.Close();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"new.mdb", "old.accdb"}));

    const Outcome again = runWithoutDisplay(PELMORA_IMPORT, {made, access, "--table", "Table1"});
    QVERIFY2(again.exitCode == 0 && again.out.contains("added 2 records"), qPrintable(again.out + again.err));
  }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
