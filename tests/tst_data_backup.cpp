// Checked copies of the database file: made, checked, rotated, restored; made before big changes
// and daily in the background while others write; a copy that cannot be written told once; the
// records table whose columns change typed values converted once, after a copy.

#include "backup/backup.h"
#include "backup/daily.h"
#include "data/access1.h"
#include "data/appdir.h"
#include "data/schema.h"
#include "data/statements.h"
#include "data/typed_text.h"
#include "raw_sqlite.h"
#include "tst_adodb_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// An application folder with its database file and a settings file keeping `backups` copies.
class Folder {
 public:
  explicit Folder(int backups = 7) {
    appdir::setPath(dir_.path());
    QFile conf(QDir(dir_.path()).filePath(Access1::kConfigFileName));
    conf.open(QIODevice::WriteOnly);
    conf.write(QStringLiteral("backups = %1\n").arg(backups).toUtf8());
    conf.close();
    Access1::forgetSettings();
    schema::createDatabase(database()).Close();
  }
  ~Folder() {
    appdir::setPath(QString());
    Access1::forgetSettings();
  }
  QString path() const { return dir_.path(); }
  QString database() const { return Access1::defaultDatabasePath(); }
  adodb::Connection connect() const {
    adodb::Connection c;
    c.Open(Access1::buildConnectionString(database()));
    return c;
  }
  // One field, "Name", and records named after their number.
  void addRecords(int count, int from = 1) const {
    adodb::Connection c = connect();
    if (!schema::recordColumns(c).contains(QStringLiteral("Name")))
      schema::addField(c, {QStringLiteral("Name"), QStringLiteral("Textfield"), QStringLiteral("8"), QString()});
    fixture::engineExecute(c, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                             "INSERT INTO CustomTable ([Name]) SELECT 'record ' || i FROM n")
                  .arg(from)
                  .arg(from + count - 1));
  }
  // Records of 2 KB: 6,000 make 12 MB, which a copy takes in steps.
  void addFatRecords(int count) const {
    addRecords(1);
    fixture::engineExecute(connect(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                     "WHERE i < %1) INSERT INTO CustomTable ([Name]) "
                                     "SELECT printf('%.2000c', 'x') FROM n")
                          .arg(count));
  }
  QString folderFile() const { return QDir(dir_.path()).filePath(QStringLiteral("backups")); }
  QStringList leftovers() const {
    return QDir(folderFile()).entryList({QStringLiteral("*.partial"), QStringLiteral("*-journal")}, QDir::Files);
  }

 private:
  QTemporaryDir dir_;
};

long records(const QString& path) { return raw_sqlite::value(path, sql::kRecordCount).toLong(); }

// Gives a copy the name it would have had `days` days earlier.
backup::Copy age(const backup::Copy& copy, int days) {
  const QDateTime made = copy.made.addDays(-days);
  const QString name = QFileInfo(copy.path).fileName().replace(
      copy.made.toString("yyyy-MM-dd-HHmmss-zzz"), made.toString("yyyy-MM-dd-HHmmss-zzz"));
  const QString path = QFileInfo(copy.path).dir().filePath(name);
  QFile::rename(copy.path, path);
  return {path, made};
}

// While it lives, files written by this process may grow no larger than `bytes`: as a full disk.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit before_{};
  void (*signal_)(int) = nullptr;
};

}  // namespace

class TestBackup : public QObject {
  Q_OBJECT

  QStringList told_;

 private slots:
  void init() {
    told_.clear();
    backup::copyMade();
    backup::setTeller([this](const QString& why) { told_ << why; });
  }
  void cleanup() { backup::setTeller({}); }

  // A copy is named after the database and its moment, lies in `backups` beside the database,
  // passes its check, and the oldest beyond the settings' number go.
  void copiesAreNamedCheckedAndRotated() {
    Folder folder(3);
    adodb::Connection connection = folder.connect();
    for (int i = 1; i <= 5; ++i) {
      folder.addRecords(1, i);
      const QDateTime before = QDateTime::currentDateTime();
      const backup::Copy copy = backup::makeCopy(connection, 3);
      QVERIFY(copy.made >= before && copy.made <= QDateTime::currentDateTime());
      QCOMPARE(QFileInfo(copy.path).dir().absolutePath(), QDir(folder.folderFile()).absolutePath());
      QVERIFY2(QRegularExpression("^Viruvezadi-\\d{4}-\\d\\d-\\d\\d-\\d{6}-\\d{3}\\.mdb$")
                   .match(QFileInfo(copy.path).fileName())
                   .hasMatch(),
               qPrintable(copy.path));
      QCOMPARE(QFileInfo(copy.path).fileName(),
               "Viruvezadi-" + copy.made.toString("yyyy-MM-dd-HHmmss-zzz") + ".mdb");
    }
    const QList<backup::Copy> copies = backup::copiesOf(folder.database());
    QCOMPARE(copies.size(), 3);
    QList<long> counts;
    for (const backup::Copy& copy : copies) {
      counts << records(copy.path);
      QCOMPARE(connection.CheckIntegrity(copy.path), QString());
    }
    QCOMPARE(counts, QList<long>({5, 4, 3}));  // newest first; the two oldest went
    QCOMPARE(backup::recordsIn(copies.front().path), 5L);
    QCOMPARE(folder.leftovers(), QStringList());
    QVERIFY(backup::copyIsCurrent(folder.database()));
    folder.addRecords(1, 6);
    QVERIFY(!backup::copyIsCurrent(folder.database()));
  }

  // A copy whose check fails replaces nothing: the database is damaged, the good copies stay.
  void aDamagedDatabaseReplacesNoCopy() {
    Folder folder(2);
    folder.addFatRecords(200);
    adodb::Connection connection = folder.connect();
    backup::makeCopy(connection, 2);
    backup::makeCopy(connection, 2);
    const QList<backup::Copy> good = backup::copiesOf(folder.database());
    connection.Close();
    fixture::damagePage(folder.database(), "xxxxxxxx", true);
    connection = folder.connect();
    try {
      backup::makeCopy(connection, 2);
      QFAIL("a copy of a damaged database was kept");
    } catch (const backup::Failure& failure) {
      QVERIFY(failure.damaged());
      QVERIFY(!failure.why().isEmpty());
    }
    const QList<backup::Copy> after = backup::copiesOf(folder.database());
    QCOMPARE(after.size(), 2);
    QCOMPARE(after.front().path, good.front().path);
    QCOMPARE(after.back().path, good.back().path);
    QCOMPARE(folder.leftovers(), QStringList());
  }

  // Before a big change a copy is made when the newest one is older than the last change.
  void beforeBigChange_data() {
    QTest::addColumn<QString>("case_");
    QTest::addColumn<int>("backups");
    QTest::addColumn<bool>("made");
    QTest::newRow("no copy yet") << "none" << 7 << true;
    QTest::newRow("the newest copy holds the last change") << "current" << 7 << false;
    QTest::newRow("a change since the newest copy") << "changed" << 7 << true;
    QTest::newRow("copies turned off") << "none" << 0 << false;
  }
  void beforeBigChange() {
    QFETCH(QString, case_);
    QFETCH(int, backups);
    QFETCH(bool, made);
    Folder folder(backups);
    folder.addRecords(3);
    adodb::Connection connection = folder.connect();
    if (case_ != "none") backup::makeCopy(connection, 7);
    if (case_ == "changed") folder.addRecords(1, 4);
    const int before = int(backup::copiesOf(folder.database()).size());
    backup::beforeBigChange(connection);
    const QList<backup::Copy> copies = backup::copiesOf(folder.database());
    QCOMPARE(int(copies.size()), before + (made ? 1 : 0));
    if (made) QCOMPARE(records(copies.front().path), case_ == "changed" ? 4L : 3L);
    QCOMPARE(told_, QStringList());
  }

  // A copy that cannot be written is told once, and the change goes on; once a copy is made
  // again, the next failure is told again.
  void aCopyThatCannotBeWrittenIsToldOnce_data() {
    QTest::addColumn<QString>("case_");
    QTest::newRow("the backups folder cannot be made") << "folder";
    QTest::newRow("the disk is full") << "full";
  }
  void aCopyThatCannotBeWrittenIsToldOnce() {
    QFETCH(QString, case_);
    Folder folder;
    folder.addFatRecords(100);
    adodb::Connection connection = folder.connect();
    if (case_ == "folder") {
      QFile blocker(folder.folderFile());  // a file where the folder would be
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    {
      std::unique_ptr<FullDisk> full;
      if (case_ == "full") full = std::make_unique<FullDisk>(QFileInfo(folder.database()).size() / 2);
      for (int change = 1; change <= 2; ++change) {
        backup::beforeBigChange(connection);
        connection.Execute("update CustomTable set [Name] = 'changed' where ID = 1");  // the work goes on
      }
    }
    QCOMPARE(told_.size(), 1);
    QVERIFY2(told_.front().contains(case_ == "folder" ? "cannot be made" : "could not be written"),
             qPrintable(told_.front()));
    QCOMPARE(backup::copiesOf(folder.database()).size(), 0);
    QCOMPARE(folder.leftovers(), QStringList());
    if (case_ == "folder") QFile::remove(folder.folderFile());
    backup::beforeBigChange(connection);
    QCOMPARE(backup::copiesOf(folder.database()).size(), 1);
    QCOMPARE(told_.size(), 1);
  }

  // Cancelled by the user, the copy leaves nothing and the change is not to be made.
  void beforeBigChangeCancelled() {
    Folder folder;
    folder.addFatRecords(6000);
    adodb::Connection connection = folder.connect();
    fixture::ProgressInterval often(0);
    connection.setProgress([] { return false; });
    QCOMPARE(fixture::errorNumber([&] { backup::beforeBigChange(connection); }),
             adodb::errors::OperationCancelled);
    QCOMPARE(backup::copiesOf(folder.database()).size(), 0);
    QCOMPARE(folder.leftovers(), QStringList());
    QCOMPARE(told_, QStringList());
  }

  // The daily copy is due when none was made today and the database changed since the newest.
  void dailyDue_data() {
    QTest::addColumn<int>("newestDaysAgo");  // -1: none
    QTest::addColumn<bool>("changedSince");
    QTest::addColumn<int>("backups");
    QTest::addColumn<bool>("due");
    QTest::newRow("no copy yet") << -1 << true << 7 << true;
    QTest::newRow("made today, changed since") << 0 << true << 7 << false;
    QTest::newRow("made yesterday, changed since") << 1 << true << 7 << true;
    QTest::newRow("made a week ago, unchanged since") << 7 << false << 7 << false;
    QTest::newRow("copies turned off") << -1 << true << 0 << false;
  }
  void dailyDue() {
    QFETCH(int, newestDaysAgo);
    QFETCH(bool, changedSince);
    QFETCH(int, backups);
    QFETCH(bool, due);
    Folder folder(backups);
    folder.addRecords(2);
    adodb::Connection connection = folder.connect();
    if (newestDaysAgo >= 0) {
      const backup::Copy copy = age(backup::makeCopy(connection, 7), newestDaysAgo);
      QFile db(folder.database());
      QVERIFY(db.open(QIODevice::ReadWrite));
      db.setFileTime(changedSince ? QDateTime::currentDateTime() : copy.made.addSecs(-60),
                     QFileDevice::FileModificationTime);
    }
    backup::Daily daily(folder.database(), backups);
    QCOMPARE(daily.due(), due);
  }

  // The daily copy is made in the background while another connection goes on writing: no
  // write waits long or fails, and the copy is checked and kept.
  void dailyCopiesWhileOthersWrite() {
    Folder folder;
    folder.addFatRecords(6000);
    backup::Daily daily(folder.database(), 7);
    QSignalSpy copied(&daily, &backup::Daily::copied);
    adodb::Connection writer = folder.connect();
    daily.look();
    QVERIFY(daily.copying());
    int writes = 0;
    qint64 longest = 0;
    QVERIFY(QTest::qWaitFor([&] {
      if (writes < 20) {
        QElapsedTimer write;
        write.start();
        writer.Execute(QStringLiteral("insert into CustomTable ([Name]) values ('during %1')").arg(++writes));
        longest = std::max(longest, write.elapsed());
      }
      return !copied.isEmpty();
    }, 30000));
    QVERIFY2(longest < 1000, qPrintable(QString::number(longest)));
    const QString copy = copied.front().front().toString();
    QCOMPARE(backup::copiesOf(folder.database()).front().path, copy);
    QCOMPARE(writer.CheckIntegrity(copy), QString());
    QVERIFY(records(copy) >= 6001);
    QVERIFY(!daily.due());  // made today
    QCOMPARE(told_, QStringList());
  }

  // The check of the daily copy finds the database damaged: said, no copy kept, no second try.
  void dailyFindsDamage() {
    Folder folder;
    folder.addFatRecords(200);
    fixture::damagePage(folder.database(), "xxxxxxxx");
    backup::Daily daily(folder.database(), 7);
    QSignalSpy damage(&daily, &backup::Daily::damageFound);
    daily.look();
    QVERIFY(QTest::qWaitFor([&] { return !damage.isEmpty(); }, 30000));
    QVERIFY(!damage.front().front().toString().isEmpty());
    QCOMPARE(backup::copiesOf(folder.database()).size(), 0);
    QCOMPARE(folder.leftovers(), QStringList());
    QVERIFY(!daily.due());
    QCOMPARE(told_, QStringList());
  }

  // A failed daily copy is told once and not tried again at once; stopped, a copy leaves nothing.
  void dailyFailsQuietlyAndStops() {
    Folder folder;
    folder.addFatRecords(6000);
    {
      QFile blocker(folder.folderFile());
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    backup::Daily daily(folder.database(), 7);
    QSignalSpy failed(&daily, &backup::Daily::failed);
    daily.look();
    QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 30000));
    QCOMPARE(told_.size(), 1);
    QVERIFY(!daily.due());
    QFile::remove(folder.folderFile());

    backup::Daily again(folder.database(), 7);
    QSignalSpy copied(&again, &backup::Daily::copied);
    fixture::ProgressInterval often(0);
    again.look();
    QVERIFY(again.copying());
    again.stop();
    QVERIFY(!again.copying());
    // What the stopped copy posted on its way back is delivered now, and is not heard.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(copied.size(), 0);
    QCOMPARE(backup::copiesOf(folder.database()).size(), 0);
    QCOMPARE(folder.leftovers(), QStringList());
  }

  // A copy takes the database's place; the database as it was is kept beside it with its
  // journal; a damaged copy changes nothing.
  void restorePutsTheCopyInPlace() {
    Folder folder;
    folder.addRecords(3);
    adodb::Connection connection = folder.connect();
    const backup::Copy copy = backup::makeCopy(connection, 7);
    folder.addRecords(4, 4);
    connection.Close();
    QFile journal(folder.database() + "-journal");
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write("left by a program that stopped in the middle of a write");
    journal.close();

    const QString kept = backup::restore(copy, folder.database(), false);
    QVERIFY2(QRegularExpression("/Viruvezadi\\.replaced-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.mdb$").match(kept).hasMatch(),
             qPrintable(kept));
    QCOMPARE(QFileInfo(kept).dir(), QFileInfo(folder.database()).dir());
    QVERIFY(QFile::exists(kept + "-journal"));
    QVERIFY(!QFile::exists(folder.database() + "-journal"));
    QFile::remove(kept + "-journal");  // junk: the kept file reads as it is without it
    QCOMPARE(records(kept), 7L);
    QCOMPARE(records(folder.database()), 3L);
    QVERIFY(backup::copyIsCurrent(folder.database()));  // the database is that copy, unchanged

    // A copy damaged since it was made is refused before anything moves.
    const backup::Copy newest = backup::makeCopy(connection = folder.connect(), 7);
    connection.Close();
    fixture::damagePage(newest.path, QByteArray());
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    try {
      backup::restore(newest, folder.database(), true);
      QFAIL("a damaged copy was restored");
    } catch (const backup::Failure& failure) {
      QVERIFY(failure.damaged());
      QVERIFY2(failure.why().contains("damaged too"), qPrintable(failure.why()));
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), before);
    QCOMPARE(records(folder.database()), 3L);
  }

  // A records table declared MEMO and INTEGER is converted once, after a copy of it as it was.
  void keepTypedTextCopiesFirst() {
    Folder folder;
    QFile::remove(folder.database());
    raw_sqlite::execute(folder.database(),
                        {schema::kCreateFieldControl,
                         "CREATE TABLE CustomTable (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code MEMO, Amount INTEGER)",
                         schema::kCreateRecordKeys,
                         "INSERT INTO FieldControl VALUES ('Code', 'Textfield', '4', '')",
                         "INSERT INTO FieldControl VALUES ('Amount', 'Textfield', '4', '')",
                         "INSERT INTO CustomTable (Code, Amount) VALUES ('007', '1.50')"});
    adodb::Connection connection = folder.connect();
    QCOMPARE(schema::columnsChangingTypedText(connection), QStringList({"Code", "Amount"}));
    QCOMPARE(schema::keepTypedText(connection), QStringList({"Code", "Amount"}));
    QCOMPARE(schema::columnsChangingTypedText(connection), QStringList());
    const QList<backup::Copy> copies = backup::copiesOf(folder.database());
    QCOMPARE(copies.size(), 1);
    QVERIFY(raw_sqlite::value(copies.front().path, "select sql from sqlite_master where name = 'CustomTable'")
                .contains("Code MEMO"));
    QCOMPARE(raw_sqlite::value(folder.database(), "select Code || '|' || Amount from CustomTable"), QString("7|1.5"));
    QCOMPARE(schema::keepTypedText(connection), QStringList());
    QCOMPARE(backup::copiesOf(folder.database()).size(), 1);
  }
};

QTEST_MAIN(TestBackup)
#include "tst_data_backup.moc"
