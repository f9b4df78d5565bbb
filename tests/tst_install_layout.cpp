// Where an installed program and one run from its own folder find the hand cursor and the
// database, and the first start of an installed program, which offers to create the database.

#include "app_fixture.h"

#include "editor/startup.h"
#include "ui/pointer.h"

#include <unistd.h>

namespace {

// Answers the message boxes that open, in order; a box beyond the answers given is closed
// unanswered, so that a test fails on the count instead of hanging.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers) : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { answerOpenBox(); });
    timer_.start(10);
  }
  QList<MessageBoxSeen> seen;

 private:
  void answerOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    MessageBoxSeen s;
    s.seen = true;
    s.text = box->text();
    s.icon = box->icon();
    s.buttons = box->standardButtons();
    if (QAbstractButton* d = box->defaultButton()) s.defaultButton = box->standardButton(d);
    const int n = seen.size();
    seen << s;
    // A click hides the box at once, so it is never answered twice.
    if (QAbstractButton* button = n < answers_.size() ? box->button(answers_[n]) : nullptr)
      button->click();
    else
      box->done(QMessageBox::Cancel);
  }
  QList<QMessageBox::StandardButton> answers_;
  QTimer timer_;
};

}  // namespace

class TestInstallLayout : public QObject {
  Q_OBJECT

  QTemporaryDir root_;
  QByteArray savedHome_, savedDataHome_;
  QString bin_, userData_;

  QString at(const QString& relative) const { return QDir(root_.path()).filePath(relative); }

  // A program in prefix/bin; installed means its share/pelmora is there too. The user's data
  // home is a folder that does not exist yet.
  void layout(bool installed) {
    bin_ = at("prefix/bin");
    QVERIFY(QDir().mkpath(bin_));
    appdir::setProgramPath(bin_);
    if (installed) QVERIFY(QDir().mkpath(appdir::sharedPath()));
    qputenv("XDG_DATA_HOME", at("data-home").toLocal8Bit());
    userData_ = at("data-home/pelmora");
  }

  static void copyHandCursor(const QString& directory) {
    QVERIFY(QDir().mkpath(directory));
    QVERIFY(QFile::copy(PELMORA_SOURCE_DIR "/resources/HAND-M.CUR",
                        QDir(directory).filePath("HAND-M.CUR")));
  }

 private slots:
  void initTestCase() {
    savedHome_ = qgetenv("HOME");
    savedDataHome_ = qgetenv("XDG_DATA_HOME");
    Main::setHomePageDraw([] { return 1; });
    Main::setHomePageOpener([](const QUrl&) {});
  }

  void init() { QVERIFY(root_.isValid()); }

  void cleanup() {
    if (!bin_.isEmpty())  // a read-only program folder could not be emptied
      QFile::setPermissions(bin_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    appdir::setProgramPath(QString());
    qputenv("HOME", savedHome_);
    if (savedDataHome_.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", savedDataHome_);
    QDir(root_.path()).removeRecursively();
    QVERIFY(QDir().mkpath(root_.path()));
  }

  void databaseDirectory_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("databaseBesideProgram");
    QTest::addColumn<bool>("programFolderReadOnly");
    QTest::addColumn<bool>("inUserData");
    QTest::newRow("own folder") << false << false << false << false;
    QTest::newRow("own folder with database") << false << true << false << false;
    QTest::newRow("own folder read-only") << false << false << true << true;
    QTest::newRow("installed") << true << false << false << true;
    QTest::newRow("installed, database beside the program") << true << true << false << false;
  }
  void databaseDirectory() {
    QFETCH(bool, installed);
    QFETCH(bool, databaseBesideProgram);
    QFETCH(bool, programFolderReadOnly);
    QFETCH(bool, inUserData);
    if (programFolderReadOnly && geteuid() == 0) QSKIP("root writes to any folder");
    layout(installed);
    if (databaseBesideProgram)
      schema::createDatabase(QDir(bin_).filePath("Viruvezadi.mdb")).Close();
    if (programFolderReadOnly)
      QVERIFY(QFile::setPermissions(bin_, QFile::ReadOwner | QFile::ExeOwner));
    const QString expected = inUserData ? userData_ : bin_;
    QCOMPARE(appdir::dataPath(), expected);
    QCOMPARE(Access1::defaultDatabasePath(), expected + "/Viruvezadi.mdb");
  }

  void userDataFollowsTheBaseDirectories_data() {
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << QByteArray("/srv/me/data") << "/srv/me/data/pelmora";
    QTest::newRow("unset: home") << QByteArray() << "HOME/.local/share/pelmora";
    QTest::newRow("empty: home") << QByteArray("") << "HOME/.local/share/pelmora";
    QTest::newRow("relative is ignored") << QByteArray("data") << "HOME/.local/share/pelmora";
  }
  void userDataFollowsTheBaseDirectories() {
    QFETCH(QByteArray, dataHome);
    QFETCH(QString, expected);
    qputenv("HOME", at("home").toLocal8Bit());
    if (dataHome.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", dataHome);
    QCOMPARE(appdir::userDataPath(), expected.replace("HOME", at("home")));
  }

  // ./run puts the cursor beside the program; a package puts it in share/pelmora.
  void handCursorFound_data() {
    QTest::addColumn<bool>("installed");
    QTest::newRow("beside the program") << false;
    QTest::newRow("installed") << true;
  }
  void handCursorFound() {
    QFETCH(bool, installed);
    layout(installed);
    const QString cursorDirectory = installed ? appdir::sharedPath() : bin_;
    copyHandCursor(cursorDirectory);
    QVERIFY(QDir().mkpath(appdir::dataPath()));
    schema::createDatabase(Access1::defaultDatabasePath()).Close();
    QCOMPARE(appdir::file("HAND-M.CUR"), QDir(cursorDirectory).filePath("HAND-M.CUR"));
    Form1 form;
    form.Form_Load();
    QVERIFY(form.pointer()->hasMouseIcon());
  }

  void firstStartYesCreatesEmptyDatabase() {
    layout(true);
    BoxAnswerer boxes({QMessageBox::Yes});
    QVERIFY(Main::ensureDatabase());
    QCOMPARE(boxes.seen.size(), 1);
    const MessageBoxSeen question = boxes.seen.first();
    QVERIFY2(question.text.contains(userData_), qPrintable(question.text));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    const QString database = userData_ + "/Viruvezadi.mdb";
    QVERIFY(QFile::exists(database));
    QVERIFY(Access1::tableExists(database, "FieldControl"));
    QVERIFY(Access1::tableExists(database, "CustomTable"));
    Form1 form;
    form.Form_Load();  // the record editor opens what was made
    QCOMPARE(form.mConnection.State(), adodb::adStateOpen);
  }

  void firstStartNoEndsWithStatusOne() {
    layout(true);
    BoxAnswerer boxes({QMessageBox::No, QMessageBox::Ok});
    QCOMPARE(Main::run(), 1);
    QCOMPARE(boxes.seen.size(), 2);
    const MessageBoxSeen told = boxes.seen.last();
    QVERIFY2(told.text.contains("ends") && told.text.contains(userData_), qPrintable(told.text));
    QVERIFY(!QFileInfo::exists(userData_));
  }

  void databaseThatCannotBeCreatedIsNamed() {
    layout(true);
    QFile blocker(at("data-home"));  // a file where the data home should be a folder
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    BoxAnswerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    QCOMPARE(Main::run(), 1);
    QCOMPARE(boxes.seen.size(), 2);
    QCOMPARE(boxes.seen.last().icon, QMessageBox::Critical);
    QVERIFY2(boxes.seen.last().text.contains(userData_ + "/Viruvezadi.mdb"),
             qPrintable(boxes.seen.last().text));
  }

  // Nothing is asked when the database is there, nor beside a program run from its own folder
  // (there ./run makes it, and a missing one is named when it fails to open).
  void noQuestion_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("databaseInUserData");
    QTest::newRow("installed, database there") << true << true;
    QTest::newRow("own folder, no database") << false << false;
  }
  void noQuestion() {
    QFETCH(bool, installed);
    QFETCH(bool, databaseInUserData);
    layout(installed);
    if (databaseInUserData) {
      QVERIFY(QDir().mkpath(userData_));
      schema::createDatabase(userData_ + "/Viruvezadi.mdb").Close();
    }
    BoxAnswerer boxes({});
    QVERIFY(Main::ensureDatabase());
    QVERIFY(boxes.seen.isEmpty());
  }
};

QTEST_MAIN(TestInstallLayout)
#include "tst_install_layout.moc"
