// An Access database where Pelmora expects its own: said, converted on Yes into a new Pelmora
// database of the same name with the Access file kept unchanged beside it, and left untouched on
// No or Cancel.

#include "app_fixture.h"
#include "editor/startup.h"
#include "import/source.h"
#include "transfer/import_window.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QPushButton>
#include <QtTest>

namespace {

QString accessFile(const QString& name) { return QStringLiteral(PELMORA_SOURCE_DIR "/tests/fixtures/access/") + name; }

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// A folder holding the Access file where Pelmora looks for its database.
class AccessInPlace {
 public:
  explicit AccessInPlace(const QString& fixture) {
    appdir::setPath(dir_.path());
    Access1::forgetSettings();
    database_ = QDir(dir_.path()).filePath(Access1::kDatabaseFileName);
    QFile::copy(accessFile(fixture), database_);
    QFile(database_).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    original_ = bytesOf(database_);
  }
  ~AccessInPlace() { appdir::setPath(QString()); }
  QString database() const { return database_; }
  QString kept() const { return QDir(dir_.path()).filePath("Viruvezadi (Access).mdb"); }
  QByteArray original() const { return original_; }
  QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

 private:
  QTemporaryDir dir_;
  QString database_;
  QByteArray original_;
};

// Runs `act` on the import window once it is up (message boxes may come first).
void onImportWindow(const std::function<void(transfer::ImportWindow*)>& act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* window = qobject_cast<transfer::ImportWindow*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(window);
  });
  timer->start(10);
}

}  // namespace

class TestTransferStartup : public QObject {
  Q_OBJECT

 private slots:
  // The file is seen for what it is, whatever its name says.
  void accessFileKnown() {
    QVERIFY(import::isAccessDatabase(accessFile("testV1997.mdb")));
    QVERIFY(import::isAccessDatabase(accessFile("testV2007.accdb")));
    AppFixture app;
    if (!onServer()) QVERIFY(!import::isAccessDatabase(app.databasePath()));
  }

  // No: Pelmora ends, and the file and its folder are as they were.
  void noChangesNothing() {
    AccessInPlace place("testV1997.mdb");
    const QList<MessageBoxSeen> seen = answeringBoxesWith({"No", "OK"}, [&] {
      QVERIFY(!Main::convertAccessDatabase(place.database()));
    });
    QCOMPARE(seen.size(), 2);
    QVERIFY2(seen[0].text.contains("is an Access database") && seen[0].text.contains("Viruvezadi (Access).mdb"),
             qPrintable(seen[0].text));
    QCOMPARE(seen[0].defaultCaption, QStringLiteral("Yes"));
    QVERIFY2(seen[1].text.contains("was not changed"), qPrintable(seen[1].text));
    QCOMPARE(place.files(), QStringList{"Viruvezadi.mdb"});
    QCOMPARE(bytesOf(place.database()), place.original());
  }

  // The start itself: an Access file no longer ends it with "Unrecognized database format"; No
  // ends it with nothing changed.
  void startOffersConversion() {
    AccessInPlace place("testV2007.accdb");
    const QList<MessageBoxSeen> seen = answeringBoxesWith({"No", "OK"}, [&] { QCOMPARE(Main::run(), 1); });
    QCOMPARE(seen.size(), 2);
    QVERIFY2(seen[0].text.contains("Convert it now?"), qPrintable(seen[0].text));
    QCOMPARE(bytesOf(place.database()), place.original());
    QCOMPARE(place.files(), QStringList{"Viruvezadi.mdb"});
  }

  // Yes on a file without Pelmora's own tables: the user picks the table in the import window;
  // the new database takes the file's name and the Access file is kept, byte for byte, beside it.
  void yesConvertsChosenTable() {
    AccessInPlace place("testV1997.mdb");
    bool windowSeen = false;
    onImportWindow([&](transfer::ImportWindow* window) {
      windowSeen = true;
      window->tableBox->setCurrentText("Table1");
      window->importButton->click();
    });
    QList<MessageBoxSeen> seen = answeringBoxesWith({"Yes", "OK", "OK"}, [&] {
      QVERIFY(Main::convertAccessDatabase(place.database()));
    });
    QVERIFY(windowSeen);
    const QString last = seen.last().text;
    QVERIFY2(last.contains("is now a Pelmora database") && last.contains(QDir::toNativeSeparators(place.kept())),
             qPrintable(last));
    QCOMPARE(bytesOf(place.kept()), place.original());
    QVERIFY(!import::isAccessDatabase(place.database()));
    QCOMPARE(place.files(), QStringList({"Viruvezadi (Access).mdb", "Viruvezadi.mdb"}));
    adodb::Connection c = Access1::openConnection();
    QVERIFY(schema::recordColumns(c).size() > 2);
    adodb::Recordset rs;
    rs.Open(sql::kRecordCount, c, adodb::adOpenStatic, adodb::adLockReadOnly);
    QVERIFY(rs.Fields(0).Value().toInt() > 0);
  }

  // Closing the import window instead: nothing made, nothing renamed.
  void closingTheWindowChangesNothing() {
    AccessInPlace place("testV1997.mdb");
    onImportWindow([](transfer::ImportWindow* window) { window->closeButton->click(); });
    const QList<MessageBoxSeen> seen = answeringBoxesWith({"Yes", "OK"}, [&] {
      QVERIFY(!Main::convertAccessDatabase(place.database()));
    });
    QVERIFY2(seen.last().text.contains("cancelled") && seen.last().text.contains("was not changed"),
             qPrintable(seen.last().text));
    QCOMPARE(bytesOf(place.database()), place.original());
    QCOMPARE(place.files(), QStringList{"Viruvezadi.mdb"});
  }
};

QTEST_MAIN(TestTransferStartup)
#include "tst_transfer_startup.moc"
