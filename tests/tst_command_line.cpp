// The programs answer --help and --version without a display: they run here with no display
// and no platform named.

#include "data/access1.h"
#include "data/schema.h"
#include "test_server.h"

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
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
