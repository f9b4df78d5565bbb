// The "Generate Reports" button: the workbook it writes, read back from the file, and what the
// user is told when it cannot make one.

#include "app_fixture.h"
#include "ui/pointer.h"
#include "ui/progress.h"
#include "xlsx_reader.h"

#include "platform/sheet/sheet.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>

namespace {

// The one sheet name every test checks for; each workbook is expected to hold only this sheet, and
// to have it active.
const QString kSheet = QStringLiteral("Reports");

// Gives n text fields named F1 to Fn, so textFields(30) gives F1 to F30; an n below 1 gives an
// empty list.
QList<Field> textFields(int n) {
  QList<Field> fields;
  for (int i = 1; i <= n; ++i) fields << text(QStringLiteral("F%1").arg(i));
  return fields;
}

// Builds prefix+number for each number from first to last inclusive, so values(27, 30, "F") gives
// F27, F28, F29 and F30; a first above last gives an empty list.
QStringList values(int first, int last, const QString& prefix) {
  QStringList out;
  for (int i = first; i <= last; ++i) out << prefix + QString::number(i);
  return out;
}

// Answers every message box that opens while it lives with its first button, and keeps what
// each said.
class MessageBoxes {
 public:
  // The icon and text of one box, read just before it was answered.
  struct Seen {
    QMessageBox::Icon icon;
    QString text;
  };
  // The timer only fires while an event loop runs, which includes the modal loop a message box
  // starts, so boxes opened by a press are caught inside that press.
  MessageBoxes() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Skips anything that is not a message box, and a box not yet shown, so its text is read
      // only once it is up.
      if (!box || !box->isVisible()) return;
      seen << Seen{box->icon(), box->text()};
      // Clicking a button closes the box, so the next tick does not record it a second time.
      box->buttons().first()->click();
    });
    timer_.start(10);
  }
  // One entry per box, in the order the boxes appeared.
  QList<Seen> seen;

 private:
  QTimer timer_;
};

// What the record editor shows, to compare before and after a report.
struct EditorState {
  QString counter, firstValue;
  qint32 index;
  int page;
  long position;
  // All five members must match, so a report that moved the record, the page or the recordset
  // position, or changed a shown value, breaks equality.
  bool operator==(const EditorState& o) const {
    return counter == o.counter && firstValue == o.firstValue && index == o.index &&
           page == o.page && position == o.position;
  }
};

// Reads the counter label, the first value box, mIndex, the current tab and the recordset's
// absolute position, in the member order of EditorState.
EditorState stateOf(Form1* f) {
  return {f->lblRecord->text(), f->Text1[0]->text(), f->mIndex, f->SSTab1->tab(),
          f->mRSRecords.AbsolutePosition()};
}

// Records r1/c1 to rN/cN in the fields Name and Code, at once.
void addNumberedRecords(AppFixture& app, int records) {
  adodb::Connection c = app.connect();
  // Row i gets "r" and "c" plus i, so the 3000th record is r3000 and c3000, which lands in sheet
  // row 3001 under the header.
  fixture::appendRows(c, "CustomTable", {"Name", "Code"}, records,
                      [](int i) { return QStringList{QString("r%1").arg(i), QString("c%1").arg(i)}; });
}

qsizetype openFiles() {
  // Counts the entries in /proc/self/fd, which are this process's open file descriptors; the
  // cancel test compares the count before and after to catch a handle left open.
  return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// Watches for the progress dialog over a window while it lives, and keeps what it showed; acts
// on it once when it is first seen.
class ProgressWatch {
 public:
  ProgressWatch(QWidget* window, std::function<void(QProgressDialog*)> act = {}) {
    // A zero interval runs the check on every pass of the event loop, so a dialog that is up only
    // briefly is still seen.
    QObject::connect(&timer_, &QTimer::timeout, [=] {
      auto* dialog = window->findChild<QProgressDialog*>();
      if (!dialog || !dialog->isVisible() || seen) return;
      // Set before act runs, so act fires once even if it lets the event loop run again.
      seen = true;
      label = dialog->labelText();
      maximum = dialog->maximum();
      if (act) act(dialog);
    });
    timer_.start(0);
  }
  bool seen = false;
  QString label;
  // Stays -1 when no dialog was ever seen.
  int maximum = -1;

 private:
  QTimer timer_;
};

}  // namespace

class TestReportExport : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void init() {
    // A fresh temporary folder per test keeps each test's files apart, and filesOut() looks only
    // at this one.
    out_.reset(new QTemporaryDir);
    QVERIFY(out_->isValid());
    sheet::setOutputDirectory(out_->path());
    opened_.clear();
    openResult_ = true;
    pointerWhileOpening_ = -1;
    // Stands in for opening the workbook: it records the path, samples the editor's mouse pointer
    // at that moment, and returns openResult_, so a test can make opening fail.
    sheet::setOpener([this](const QString& path) {
      opened_ << path;
      // editor_ is null until open() runs, so no pointer is sampled then.
      if (editor_) pointerWhileOpening_ = editor_->pointer()->mousePointer();
      return openResult_;
    });
  }
  void cleanup() {
    // Tests that set the delay to zero get the 500 ms value back here, so later tests do not show
    // the dialog at once.
    ui::Progress::setDelayMs(500);
    editor_ = nullptr;
    sheet::setOutputDirectory(QString());
    sheet::setOpener(nullptr);
  }

  void reportOfTheRecords() {
    AppFixture app;
    app.addFields({text("Name"), text("Code"), text("Notes"), text("Tail")});
    app.addRecords({{"Smith", "007", QString(), "after a Null"},
                    {"Jones", "=1+2", "  padded  ", QString(120, u'n')},
                    {"Li", "1e5", "x", "y"}});
    Form1* f = open(app);
    QVERIFY(f);
    // Moving to the second record makes the state comparison below mean more than the default
    // first record.
    f->Check1[Form1::cmdNext]->press();
    const EditorState before = stateOf(f);
    // A pointer other than the default shows the report puts back the pointer it found, not just
    // the default one.
    f->pointer()->setMousePointer(ui::vbCustom);

    const QList<MessageBoxes::Seen> seen = report(f);
    QCOMPARE(seen.size(), 0);
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(pointerWhileOpening_, int(ui::vbHourglass));
    QCOMPARE(f->pointer()->mousePointer(), int(ui::vbCustom));
    QVERIFY(stateOf(f) == before);

    const XlsxReader xlsx(opened_.first());
    QVERIFY2(xlsx.isValid(), qPrintable(xlsx.errorString()));
    QCOMPARE(xlsx.sheetNames(), QStringList{kSheet});
    QCOMPARE(xlsx.activeSheet(), kSheet);
    QCOMPARE(xlsx.orientation(kSheet), QStringLiteral("landscape"));
    // The selected cell is C5 here and also with no data rows, so it does not follow the data.
    QCOMPARE(xlsx.selectedCell(kSheet), QStringLiteral("C5"));
    QCOMPARE(xlsx.rowTexts(kSheet, 1), QStringList({"Name", "Code", "Notes", "Tail"}));
    for (const QString ref : {"A1", "B1", "C1", "D1"})
      QVERIFY2(xlsx.isBold(kSheet, ref), qPrintable(ref));
    QVERIFY(!xlsx.isBold(kSheet, "A2"));
    QCOMPARE(xlsx.rowTexts(kSheet, 2), QStringList({"Smith", "007", "", "after a Null"}));
    // The Null value leaves no cell at all, while the row text still reads it as empty.
    QVERIFY(!xlsx.hasCell(kSheet, "C2"));
    QCOMPARE(xlsx.rowTexts(kSheet, 3),
             QStringList({"Jones", "=1+2", "  padded  ", QString(120, u'n')}));
    QCOMPARE(xlsx.rowTexts(kSheet, 4), QStringList({"Li", "1e5", "x", "y"}));
    QCOMPARE(xlsx.lastRow(kSheet), 4);
    QCOMPARE(xlsx.lastColumn(kSheet), 4);  // no ID column
    // Texts, not numbers or formulas.
    const QByteArray part = xlsx.part("xl/worksheets/sheet1.xml");
    // No formula element and no number 100000 means "=1+2" and "1e5" were stored as texts.
    QVERIFY(!part.contains("<f>"));
    QVERIFY(!part.contains("<v>100000</v>"));
    // Fitted to the longest text of each column.
    const auto width = [&](int column) { return xlsx.columnWidth(kSheet, column); };
    // Column 3's longest text, "  padded  ", has 10 characters against 5 for "Smith" and "Jones";
    // column 4 holds 120 characters, hence the margin of 100.
    QVERIFY(width(1) > 0);
    QVERIFY2(width(3) > width(1), qPrintable(QStringLiteral("%1 %2").arg(width(3)).arg(width(1))));
    QVERIFY(width(4) > width(3) + 100);
  }

  // Another program may store numbers and blobs in a column without a type: they are written
  // as the text the editor shows for them, never as numbers.
  void valuesThatAreNotTextsAreWrittenAsTheirText() {
    PELMORA_FILE_ONLY("a server's record columns hold texts only");
    AppFixture app;
    app.addFields({text("Name")});
    adodb::Connection c = app.connect();
    // The column is added with no type, and the FieldControl row makes the editor treat it as a
    // field.
    ADO_VERIFY(c.Execute("alter table CustomTable add column [Any]"));
    ADO_VERIFY(c.Execute("insert into FieldControl values ('Any', 'Textfield', '8', '')"));
    ADO_VERIFY(fixture::engineExecute(c, "insert into CustomTable ([Name], [Any]) values "
                         "('int', 42), ('real', 2.5), ('whole real', 100.0), ('big', 1e20), "
                         "('long int', 12345678901234567), ('blob', x'C3A9'), ('bad blob', x'61FF62'), "
                         "('empty blob', x''), ('blob with a BOM', x'EFBBBF626F6D'), "
                         "('text with a BOM', char(65279) || 'text')"));
    Form1* f = open(app);
    QVERIFY(f);
    QCOMPARE(report(f).size(), 0);
    const XlsxReader xlsx(opened_.value(0));
    QStringList column;
    // Collects column B of each data row; value(1) gives an empty string for a row without that
    // cell.
    for (int r = 2; r <= xlsx.lastRow(kSheet); ++r) column << xlsx.rowTexts(kSheet, r).value(1);
    // As the row names say, a blob's BOM is dropped while a text's BOM is kept, and a bad byte
    // becomes the replacement character.
    QCOMPARE(column, QStringList({"42", "2.5", "100", "1e+20", "12345678901234567", "é",
                                  QString("a") + QChar::ReplacementCharacter + "b", "", "bom",
                                  QChar(0xFEFF) + QString("text")}));
    // No value element anywhere means no cell was stored as a number.
    QVERIFY(!xlsx.part("xl/worksheets/sheet1.xml").contains("<v>"));
  }

  void emptyTableGivesTheHeaderOnly() {
    AppFixture app;
    app.addFields({text("Name"), text("Code")});
    Form1* f = open(app);
    QVERIFY(f);
    QCOMPARE(report(f).size(), 0);
    QCOMPARE(opened_.size(), 1);
    const XlsxReader xlsx(opened_.first());
    QCOMPARE(xlsx.sheetNames(), QStringList{kSheet});
    QCOMPARE(xlsx.rowTexts(kSheet, 1), QStringList({"Name", "Code"}));
    QCOMPARE(xlsx.lastRow(kSheet), 1);
    QCOMPARE(xlsx.columnWidth(kSheet, 1), 0.0);  // never fitted
    QCOMPARE(xlsx.columnWidth(kSheet, 2), 0.0);
    QCOMPARE(xlsx.selectedCell(kSheet), QStringLiteral("C5"));
    QCOMPARE(f->lblRecord->text(), QStringLiteral("Record 0 of 0"));
    // Each press makes a workbook of its own.
    QCOMPARE(report(f).size(), 0);
    QCOMPARE(opened_.size(), 2);
    // A second press writes a new path, and the first workbook stays readable.
    QVERIFY(opened_[1] != opened_[0]);
    QCOMPARE(XlsxReader(opened_[0]).rowTexts(kSheet, 1), QStringList({"Name", "Code"}));
  }

  void reportHasThePageOnShow_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("row");
    // With 30 fields, the first page shows F1 to F26 and the second F27 to F30, so the report
    // holds only the fields of the page on show.
    QTest::newRow("first page") << 0 << values(1, 26, "F") << values(1, 26, "v");
    QTest::newRow("second page") << 1 << values(27, 30, "F") << values(27, 30, "v");
  }
  void reportHasThePageOnShow() {
    QFETCH(int, page);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, row);
    AppFixture app;
    app.addFields(textFields(30));
    app.addRecords({values(1, 30, "v"), values(1, 30, "w")});
    Form1* f = open(app);
    QVERIFY(f);
    // The editor sits on the last record, yet the report still lists both records in table order.
    f->Check1[Form1::cmdLast]->press();
    f->SSTab1->bar()->setCurrentIndex(page);
    QCOMPARE(f->SSTab1->tab(), page);
    const EditorState before = stateOf(f);
    QCOMPARE(report(f).size(), 0);
    QVERIFY(stateOf(f) == before);
    const XlsxReader xlsx(opened_.value(0));
    QCOMPARE(xlsx.rowTexts(kSheet, 1), captions);
    QCOMPARE(xlsx.rowTexts(kSheet, 2), row);
    QStringList next = row;
    // replaceInStrings changes the list it is called on, hence the copy, which turns v27 into w27
    // and so on.
    QCOMPARE(xlsx.rowTexts(kSheet, 3), next.replaceInStrings("v", "w"));
    QCOMPARE(xlsx.lastColumn(kSheet), captions.size());
  }

  void noFieldsGivesAMessageAndNoFile() {
    AppFixture app;
    // One record and no fields at all.
    app.addRecords({{}});
    Form1* f = open(app);
    QVERIFY(f);
    const QList<MessageBoxes::Seen> seen = report(f);
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.contains("no fields"), qPrintable(seen[0].text));
    QVERIFY(opened_.isEmpty());
    QCOMPARE(filesOut(), QStringList());
  }

  // The workbook written but not opened, or not written at all: either way the user is told
  // where the file is or was meant to be.
  void showFailureNamesTheFile_data() {
    QTest::addColumn<bool>("written");
    // In this row the folder exists, so the workbook is written and only opening it fails, which
    // gives a warning.
    QTest::newRow("opener fails") << true;
    // In this row the folder is missing, so nothing is written and the error names the intended
    // path, folder plus "/Reports-".
    QTest::newRow("output folder missing") << false;
  }
  void showFailureNamesTheFile() {
    QFETCH(bool, written);
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    Form1* f = open(app);
    QVERIFY(f);
    const QString folder = written ? out_->path() : out_->filePath("missing");
    sheet::setOutputDirectory(folder);
    openResult_ = false;
    const EditorState before = stateOf(f);
    const QList<MessageBoxes::Seen> seen = report(f);
    QCOMPARE(opened_.size(), written ? 1 : 0);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].icon, written ? QMessageBox::Warning : QMessageBox::Critical);
    const QString named = written ? opened_.first() : folder + "/Reports-";
    QVERIFY2(seen[0].text.contains(QDir::toNativeSeparators(named)), qPrintable(seen[0].text));
    if (written)
      QCOMPARE(XlsxReader(opened_.first()).cellText(kSheet, "A2"), QStringLiteral("Ann"));
    else
      QCOMPARE(filesOut(), QStringList());
    QVERIFY(stateOf(f) == before);
    // The pointer is back to the default even when the report failed.
    QCOMPARE(f->pointer()->mousePointer(), int(ui::vbDefault));
  }

  // TMPDIR naming a folder that is gone: the report goes where the user finds it, and says where.
  void missingTemporaryFolderWritesHomeAndSays() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"Ann"}});
    Form1* f = open(app);
    QVERIFY(f);
    const QByteArray tmp = qgetenv("TMPDIR"), home = qgetenv("HOME");
    // TMPDIR points to a folder that does not exist, and HOME to this test's folder, so the file
    // is expected in HOME.
    qputenv("TMPDIR", QFile::encodeName(out_->filePath("gone")));
    qputenv("HOME", QFile::encodeName(out_->path()));
    // An empty output folder leaves the choice of folder to the sheet code, which is what this
    // test checks.
    sheet::setOutputDirectory(QString());
    const QList<MessageBoxes::Seen> seen = report(f);
    // Put back before any check, so a failing check does not leave the environment changed.
    qputenv("TMPDIR", tmp);
    qputenv("HOME", home);
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(QFileInfo(opened_.first()).absolutePath(), QDir(out_->path()).absolutePath());
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.contains(QDir::toNativeSeparators(out_->filePath("gone"))) &&
                 seen[0].text.contains(QDir::toNativeSeparators(opened_.first())),
             qPrintable(seen[0].text));
    QCOMPARE(XlsxReader(opened_.first()).cellText(kSheet, "A2"), QStringLiteral("Ann"));
  }

  // A report that takes a while shows how far it is, and is written whole.
  void progressWhileTheReportIsWritten() {
    AppFixture app;
    app.addFields({text("Name"), text("Code")});
    addNumberedRecords(app, 3000);
    Form1* f = open(app);
    QVERIFY(f);
    // A zero delay makes the dialog appear at once rather than after 500 ms.
    ui::Progress::setDelayMs(0);
    ProgressWatch watch(f);
    QCOMPARE(report(f).size(), 0);
    QVERIFY(watch.seen);
    QCOMPARE(watch.label, QStringLiteral("Writing %1 records to the report...")
                              .arg(QLocale().toString(3000)));
    QCOMPARE(watch.maximum, 3000);
    QVERIFY(f->findChildren<QProgressDialog*>().isEmpty());
    QCOMPARE(opened_.size(), 1);
    const XlsxReader xlsx(opened_.first());
    // 3000 data rows plus the header row make 3001.
    QCOMPARE(xlsx.lastRow(kSheet), 3001);
    QCOMPARE(xlsx.rowTexts(kSheet, 3001), QStringList({"r3000", "c3000"}));
  }

  // Cancel leaves no file anywhere (the workbook, its hidden part file, the writer's temporary
  // files), opens nothing, and leaves the editor as it was; no press reaches it meanwhile.
  void cancelLeavesEverythingAsItWas() {
    AppFixture app;
    app.addFields({text("Name"), text("Code")});
    // 20000 rows keep the writer busy long enough to be cancelled part way.
    addNumberedRecords(app, 20000);
    Form1* f = open(app);
    QVERIFY(f);
    f->Check1[Form1::cmdNext]->press();
    const EditorState before = stateOf(f);
    const QString scratch = out_->filePath("scratch");
    QVERIFY(QDir().mkpath(scratch));
    const QByteArray tmp = qgetenv("TMPDIR");
    // The writer's temporary files go to scratch, so the check below can see whether any were
    // left.
    qputenv("TMPDIR", QFile::encodeName(scratch));
    const qsizetype files = openFiles();
    ui::Progress::setDelayMs(0);
    bool cancelled = false;
    ProgressWatch watch(f, [&](QProgressDialog* dialog) {
      // This press on the editor happens while the report runs; the state check below shows it had
      // no effect.
      QTest::mouseClick(f->Check1[Form1::cmdNext], Qt::LeftButton);
      // The first push button in the dialog is taken to be its cancel button.
      QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
      cancelled = true;
    });
    const QList<MessageBoxes::Seen> seen = report(f);
    qputenv("TMPDIR", tmp);
    QVERIFY(cancelled);
    QCOMPARE(watch.maximum, 20000);
    QCOMPARE(seen.size(), 0);
    QVERIFY(opened_.isEmpty());
    QCOMPARE(filesOut(), QStringList());
    // Hidden and system entries are listed too, so a hidden part file left behind would show here.
    QCOMPARE(QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QCOMPARE(openFiles(), files);
    QVERIFY(f->findChildren<QProgressDialog*>().isEmpty());
    QVERIFY(stateOf(f) == before);
    QCOMPARE(f->pointer()->mousePointer(), int(ui::vbDefault));
  }

  void cutTextIsReported() {
    AppFixture app;
    app.addFields({text("Name"), text("Notes")});
    // The first Name is longer than MaxCellText and must be cut; the second Notes is exactly
    // MaxCellText and is kept, so only one value is counted.
    app.addRecords({{QString(40000, u'a'), "short"}, {"b", QString(sheet::MaxCellText, u'c')}});
    Form1* f = open(app);
    QVERIFY(f);
    const QList<MessageBoxes::Seen> seen = report(f);
    QCOMPARE(opened_.size(), 1);
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.startsWith("1 value ") && seen[0].text.contains("cut"),
             qPrintable(seen[0].text));
    const XlsxReader xlsx(opened_.first());
    QCOMPARE(xlsx.cellText(kSheet, "A2"), QString(sheet::MaxCellText, u'a'));
    QCOMPARE(xlsx.cellText(kSheet, "B2"), QStringLiteral("short"));
    QCOMPARE(xlsx.cellText(kSheet, "B3").size(), sheet::MaxCellText);
  }

  // The field definitions name a column the table no longer has.
  void readErrorLeavesTheEditorAsItWas() {
    AppFixture app;
    app.addFields({text("Name"), text("Gone")});
    app.addRecords({{"Ann", "x"}, {"Bob", "y"}});
    Form1* f = open(app);
    QVERIFY(f);
    // The column is dropped after the editor opened, so the editor still lists the field "Gone".
    ADO_VERIFY(app.connect().Execute("alter table CustomTable drop column [Gone]"));
    const EditorState before = stateOf(f);
    const QList<MessageBoxes::Seen> seen = report(f);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].icon, QMessageBox::Critical);
    QVERIFY2(seen[0].text.contains("\"Gone\""), qPrintable(seen[0].text));
    QVERIFY(opened_.isEmpty());
    QCOMPARE(filesOut(), QStringList());
    QVERIFY(stateOf(f) == before);
    QCOMPARE(f->pointer()->mousePointer(), int(ui::vbDefault));
  }

  void moreRecordsThanASheetHolds() {
    AppFixture app;
    app.addFields({text("Name")});
    {
      // The inner scope closes this connection before the editor opens.
      adodb::Connection c = app.connect();
      // MaxRows data rows plus the header row make MaxRows + 1 rows, one more than the sheet
      // holds.
      fixture::appendRows(c, "CustomTable", {"Name"}, sheet::MaxRows,
                          [](int i) { return QStringList{QString("r%1").arg(i)}; });
    }
    Form1* f = open(app);
    QVERIFY(f);
    const QList<MessageBoxes::Seen> seen = report(f);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].icon, QMessageBox::Warning);
    QVERIFY2(seen[0].text.contains("No report"), qPrintable(seen[0].text));
    QVERIFY(opened_.isEmpty());
    QCOMPARE(filesOut(), QStringList());
  }

 private:
  Form1* open(AppFixture& app) {
    editor_ = app.openEditor();
    return editor_;
  }

  // Presses "Generate Reports" and returns the message boxes it showed.
  QList<MessageBoxes::Seen> report(Form1* f) {
    // Created before the press, so its timer is already running in any modal loop the press
    // starts; the tests read results right after press() returns, so the report is finished by
    // then.
    MessageBoxes boxes;
    f->Check1[Form1::cmdGenerateReports]->press();
    return boxes.seen;
  }

  QStringList filesOut() const {
    // Only files are listed, so a subfolder such as scratch is not counted, while hidden files
    // are.
    return QDir(out_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
  }

  std::unique_ptr<QTemporaryDir> out_;
  Form1* editor_ = nullptr;
  QStringList opened_;
  bool openResult_ = true;
  // Stays -1 unless the opener ran while an editor was open.
  int pointerWhileOpening_ = -1;
};

// Runs each private slot as a test, with init before it and cleanup after it.
QTEST_MAIN(TestReportExport)
#include "tst_report_export.moc"
