// The record editor's start-up, fixed layout, activation and shutdown.

#include <QMenuBar>
#include "app_fixture.h"

#include "editor/startup.h"
#include "ui/pointer.h"
#include "ui/twips.h"

#include <QDateTime>
#include <QFrame>
#include <QScreen>

// Each test builds its own Form1, and most build their own AppFixture, so form state never carries
// over between tests. Main's home-page draw and the appdir path are global, and they are set by
// the tests that need them.
class TestForm1Startup : public QObject {
  Q_OBJECT
 private slots:
  // Each row names a control and its index in the control array, with -1 for a single control. It
  // also gives the caption and the expected rectangle in twips as left, top, width, height. The
  // row name joins the first three, as in "Check1(7) Search ".
  void fixedLayout_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRectF>("twips");
    auto row = [](const char* name, int index, const char* caption, double l, double t, double w,
                  double h) {
      QTest::addRow("%s(%d) %s", name, index, caption)
          << QString(name) << index << QString(caption) << QRectF(l, t, w, h);
    };
    row("Check1", 0, "Setup Fields", 120, 120, 1695, 375);
    row("Check1", 4, "Refresh Fields", 1920, 135, 1695, 375);
    row("Check1", 7, "Search ", 3720, 135, 1335, 375);
    row("Check1", 10, "First", 5160, 120, 855, 375);
    row("Check1", 9, "Previous", 6120, 120, 975, 375);
    row("Check1", 11, "Next", 7200, 120, 855, 375);
    row("Check1", 12, "Last", 8160, 120, 855, 375);
    // The bottom buttons share top 9090, which is just below the tab control's bottom edge at 630
    // + 8340 = 8970.
    row("Check1", 3, "Create New Record", 135, 9090, 2160, 375);
    row("Check1", 1, "Edit Current Record", 2385, 9090, 2055, 375);
    row("Check1", 2, "Delete Current Record", 4545, 9090, 2160, 375);
    row("Check1", 6, "Save Record", 6795, 9090, 1710, 375);
    row("Check1", 5, "Generate Reports", 8595, 9090, 2070, 375);
    // Label2 starts at 9345, right of the Last button's edge at 8160 + 855 = 9015.
    row("Label2", -1, "Loading Fields...", 9345, 120, 1350, 225);
    row("SSTab1", -1, "", 90, 630, 10590, 8340);
    row("lblRecord", -1, "Record 0 of 0", 9375, 45, 1125, 225);
    row("Frame1", -1, "", 135, 990, 10455, 7845);
    row("Label1", 0, "Label1", 1170, 315, 570, 225);
    // Text1, Text2, Check2 and Combo1 at index 0 share the corner 1845,225 and differ only in
    // size, and fixedLayout expects them hidden.
    row("Text1", 0, "", 1845, 225, 400, 420);
    row("Text2", 0, "", 1845, 225, 855, 600);
    row("Check2", 0, "", 1845, 225, 375, 330);
    row("Combo1", 0, "", 1845, 225, 400, 345);
  }
  void fixedLayout() {
    QFETCH(QString, control);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QRectF, twips);
    Form1 form;
    QWidget* w = nullptr;
    // Check1 is looked up by the row's index, while the other arrays are always read at index 0.
    if (control == "Check1") w = form.Check1[index];
    else if (control == "Label2") w = form.Label2;
    else if (control == "SSTab1") w = form.SSTab1;
    else if (control == "lblRecord") w = form.lblRecord;
    else if (control == "Frame1") w = form.Frame1;
    else if (control == "Label1") w = form.Label1[0];
    else if (control == "Text1") w = form.Text1[0];
    else if (control == "Text2") w = form.Text2[0];
    else if (control == "Check2") w = form.Check2[0];
    else if (control == "Combo1") w = form.Combo1[0];
    // An unknown control name leaves w null, so the row fails here rather than crashing below.
    QVERIFY(w);
    QCOMPARE(w->objectName(), control);
    // The rectangle is compared in twips, so the rows keep the specified values instead of pixel
    // sizes.
    QCOMPARE(ui::twipsGeometry(w), twips);
    // Only buttons and labels have their caption checked, so for text boxes and combos the caption
    // column is unused.
    if (auto* b = qobject_cast<QAbstractButton*>(w)) QCOMPARE(b->text(), caption);
    if (auto* l = qobject_cast<QLabel*>(w)) QCOMPARE(l->text(), caption);
    // Index 0 of every array except Check1 must start hidden, while Check1(0) is a command shown
    // like the others.
    if (index == 0 && control != "Check1") QVERIFY(w->isHidden());  // templates
  }

  void windowLook() {
    Form1 form;
    // Check1 indices run from 0 to 12 without 8, which gives 12 buttons.
    QVERIFY(!form.Check1.contains(8));
    QCOMPARE(form.Check1.count(), 12);
    // Save Record stays disabled until a record is being edited.
    QVERIFY(!form.Check1[Form1::cmdSaveRecord]->isEnabled());
    // The specified client area lies below the menu bar; the window grows by the bar's height.
    QCOMPARE(form.clientArea->size(), QSize(ui::toPixels(10845), ui::toPixels(9570)));
    QCOMPARE(form.clientArea->pos(), QPoint(0, form.menuBar->sizeHint().height()));
    // For example, if the bar's hint is 21 pixels high, the window is toPixels(9570) + 21 high and
    // exactly toPixels(10845) wide.
    QCOMPARE(form.size(), QSize(ui::toPixels(10845), ui::toPixels(9570) + form.menuBar->sizeHint().height()));
    QCOMPARE(form.minimumSize(), form.maximumSize());  // fixed size
    // The window can be minimized but not maximized.
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(form.font().family(), QString("Arial"));
    QVERIFY(form.font().bold());
    QCOMPARE(form.font().pointSizeF(), 9.0);
    QCOMPARE(form.Check1[0]->font(), form.font());  // controls take the window's font
    QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(form.SSTab1->tabs(), 1);
    QCOMPARE(form.SSTab1->tabCaption(0), QString("Page 1"));
    QVERIFY(!form.windowIcon().isNull());
  }

  // Loading opens the connection but leaves the record set closed, since it is opened on
  // activation. With no cursor file, the pointer keeps no icon and the value 0.
  void loadWithoutCursorFile() {
    AppFixture app;
    Form1 form;
    form.Form_Load();
    QCOMPARE(form.windowTitle(), QString("Pelmora"));
    QCOMPARE(form.mConnection.State(), adodb::adStateOpen);
    QCOMPARE(form.mRSRecords.State(), adodb::adStateClosed);
    QVERIFY(!form.pointer()->hasMouseIcon());
    QCOMPARE(form.pointer()->mousePointer(), 0);
  }

  void loadWithCursorFile() {
    AppFixture app;
    app.installHandCursor();
    Form1 form;
    form.Form_Load();
    QVERIFY(form.pointer()->hasMouseIcon());
  }

  // A HAND-M.CUR that is not a readable cursor is treated as no cursor, and the load still
  // completes.
  void unreadableCursorFileMeansNoHand() {
    AppFixture app;
    QFile junk(QDir(app.path()).filePath("HAND-M.CUR"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("garbage");
    junk.close();
    Form1 form;
    form.Form_Load();
    QVERIFY(!form.pointer()->hasMouseIcon());
  }

  // Both axes allow one pixel between the frame's centre and the screen's centre.
  void loadCentresTheWindow() {
    AppFixture app;
    Form1 form;
    form.Form_Load();
    const QRect screen = form.screen()->geometry();
    const QRect frame = form.frameGeometry();
    QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
  }

  // Only a draw of 7 opens the home page, once. The neighbours 6 and 8 and the far values 1 and
  // 100 open nothing.
  void homePageOnlyOnSeven_data() {
    QTest::addColumn<int>("draw");
    QTest::addColumn<int>("opened");
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("6") << 6 << 0;
    QTest::newRow("7") << 7 << 1;
    QTest::newRow("8") << 8 << 0;
    QTest::newRow("100") << 100 << 0;
  }
  void homePageOnlyOnSeven() {
    QFETCH(int, draw);
    QFETCH(int, opened);
    AppFixture app;
    // The injected draw replaces the random one, so whether a page opens depends only on the row.
    Main::setHomePageDraw([draw] { return draw; });
    Form1 form;
    form.Form_Load();
    QCOMPARE(app.openedUrls.size(), opened);
    if (opened) QCOMPARE(app.openedUrls.first(), Main::kHomePage);
  }

  void defaultDrawStaysInRange() {
    Main::setHomePageDraw(nullptr);  // the clock-seeded draw
    int sevens = 0;
    // The opener is replaced so nothing is really opened. It is reached only on a draw of 7, so
    // each call counts one seven.
    Main::setHomePageOpener([&](const QUrl&) { ++sevens; });
    // The draw is seeded from the clock's milliseconds at each call: calls within one millisecond
    // draw alike, so each call waits for the next millisecond (else one run in a hundred would see
    // 200 sevens).
    for (int i = 0; i < 200; ++i) {
      const qint64 now = QDateTime::currentMSecsSinceEpoch();
      while (QDateTime::currentMSecsSinceEpoch() == now) {
      }
      Main::promoteHomePage();
    }
    // Of 200 draws seeded in distinct milliseconds, at least one must differ from 7.
    QVERIFY(sevens < 200);
    // A fixed draw of 1 is left in place so later tests open no home page.
    Main::setHomePageDraw([] { return 1; });
  }

  void fileExistsNeverRaises() {
    AppFixture app;
    QVERIFY(Main::fileExists(app.databasePath()));
    QVERIFY(Main::fileExists(app.path()));  // a directory counts
    QVERIFY(!Main::fileExists(app.path() + "/none"));
    // An empty path gives false rather than an error.
    QVERIFY(!Main::fileExists(QString()));
  }

  void firstShowBuildsOnce() {
    AppFixture app;
    Form1* form = app.openEditor();
    QVERIFY(form);
    // Opening the editor activates it exactly once, which opens the record set. With no records
    // the counter reads 0 of 0 and the loading label is hidden.
    QCOMPARE(form->activations(), 1);
    QCOMPARE(form->mRSRecords.State(), adodb::adStateOpen);
    QCOMPARE(form->lblRecord->text(), QString("Record 0 of 0"));
    QVERIFY(!form->Label2->isVisible());
    QVERIFY(!form->Check1[Form1::cmdSaveRecord]->isEnabled());
  }

  void skipRebuildLeavesRecordAndClearsFlag() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}, {"Bob"}});
    Form1* form = app.openEditor();
    QVERIFY(form);
    // The last record is moved to and shown before the skip flag is set, so the following
    // activation has something to keep.
    form->mRSRecords.MoveLast();
    form->setFieldsData();
    Globals::gSkipRebuild = Globals::vbTrue;
    // With the flag set, activation keeps record 2 and resets the flag to false, so the skip
    // covers one activation only.
    form->Form_Activate();
    QCOMPARE(form->lblRecord->text(), QString("Record 2 of 2"));
    QCOMPARE(Globals::gSkipRebuild, Globals::vbFalse);
    form->Form_Activate();  // the next one rebuilds, back on the first record
    QCOMPARE(form->lblRecord->text(), QString("Record 1 of 2"));
  }

  void closingReleasesAndEnds() {
    AppFixture app;
    Form1* form = app.openEditor();
    QVERIFY(form);
    // Closing ends the application once and closes both the record set and the connection.
    form->close();
    QCOMPARE(app.applicationEnds, 1);
    QCOMPARE(form->mConnection.State(), adodb::adStateClosed);
    QCOMPARE(form->mRSRecords.State(), adodb::adStateClosed);
  }

  void missingDatabaseEndsWithMessage() {
    QTemporaryDir empty;
    // With an empty application folder, run must name the expected database path, return 1 and
    // create no database file.
    appdir::setPath(empty.path());
    // A fixed draw of 1 keeps run from opening the home page.
    Main::setHomePageDraw([] { return 1; });
    // The next message box is answered with Ok, and whether it showed and its text are recorded.
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    const int status = Main::run();
    QCOMPARE(status, 1);
    QVERIFY(seen->seen);
    QVERIFY2(seen->text.contains(QDir(empty.path()).filePath("Viruvezadi.mdb")),
             qPrintable(seen->text));
    QVERIFY(!QFile::exists(QDir(empty.path()).filePath("Viruvezadi.mdb")));
    appdir::setPath(QString());
  }

  void notADatabaseEndsWithMessage() {
    QTemporaryDir dir;
    appdir::setPath(dir.path());
    QFile junk(QDir(dir.path()).filePath("Viruvezadi.mdb"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' under the database's name make a file that exists but is no database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    QCOMPARE(Main::run(), 1);
    QVERIFY(seen->text.contains("Viruvezadi.mdb"));
    appdir::setPath(QString());
  }

  // A settings file that cannot be followed stops the start before anything is opened or made:
  // opening the file instead would show other records than the user expects.
  void unreadableSettingsEndWithMessage() {
    QTemporaryDir dir;
    appdir::setPath(dir.path());
    QFile conf(QDir(dir.path()).filePath("pelmora.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("database = //records.example/records\n");
    conf.close();
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    QCOMPARE(Main::run(), 1);
    QVERIFY2(seen->text.contains(conf.fileName()) && seen->text.contains("line 1"),
             qPrintable(seen->text));
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath("Viruvezadi.mdb")));
    appdir::setPath(QString());
  }

  // A server that cannot be reached ends the start with a message naming it, never a password.
  void unreachableServerEndsWithMessage() {
    QTemporaryDir dir;
    appdir::setPath(dir.path());
    QFile conf(QDir(dir.path()).filePath("pelmora.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    // Port 1 on the local host, with connect_timeout bounding the wait in seconds.
    conf.write("database = postgresql://clerk@127.0.0.1:1/records?connect_timeout=5\n");
    conf.close();
    auto seen = answerNextMessageBox(QMessageBox::Ok);
    QCOMPARE(Main::run(), 1);
    // The message must give the host and port and the database name, and say the server cannot be
    // reached.
    QVERIFY2(seen->text.contains("127.0.0.1:1") && seen->text.contains("records") &&
                 seen->text.contains("cannot be reached"),
             qPrintable(seen->text));
    // Failing to connect leaves no local database file behind.
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath("Viruvezadi.mdb")));
    appdir::setPath(QString());
  }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot in order.
QTEST_MAIN(TestForm1Startup)
#include "tst_form1_startup.moc"
