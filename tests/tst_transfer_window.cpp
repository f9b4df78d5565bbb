// File > Import... and File > Export All Records... driven as a user does: the import window's
// mapping and preview, Import, Cancel leaving the database as it was, and the record editor
// showing the new fields and records afterwards.

#include "app_fixture.h"
#include "transfer/import_window.h"
#include "transfer/transfer.h"
#include "ui/progress.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

QString writeCsv(const QString& folder, const QByteArray& bytes) {
  const QString path = QDir(folder).filePath("people.csv");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return path;
}

QComboBox* targetOf(transfer::ImportWindow* w, int row) {
  return qobject_cast<QComboBox*>(w->mapping->cellWidget(row, transfer::ImportWindow::kTarget));
}

// Runs `act` on the import window once it is up.
void onImportWindow(const std::function<void(transfer::ImportWindow*)>& act) {
  onNextModal([act](QWidget* w) {
    if (auto* window = qobject_cast<transfer::ImportWindow*>(w)) act(window);
  });
}

}  // namespace

class TestTransferWindow : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }
  void cleanup() {
    ui::Progress::setDelayMs(500);
    adodb::Connection::setProgressIntervalMs(25);
  }

  // The two items stand in the File menu before Exit.
  void menuItems() {
    AppFixture app;
    Form1* editor = app.openEditor();
    QVERIFY(editor);
    auto* file = editor->findChild<QMenu*>("fileMenu");
    QStringList names;
    for (QAction* a : file->actions()) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(names.mid(0, 3), QStringList({"actionImport", "actionExportAll", "-"}));
    QCOMPARE(names.last(), QStringLiteral("actionExit"));
    QCOMPARE(file->actions()[0]->text(), QStringLiteral("&Import..."));
  }

  // Columns go into the field of their caption or a new one; the first rows show as they will be
  // stored; after Import the editor shows the new field and records.
  void importShowsInEditor() {
    AppFixture app;
    app.addFields({text("City")});
    app.addRecords({{"Oslo"}});
    Form1* editor = app.openEditor();
    QVERIFY(editor);
    const QString csv = writeCsv(app.path(), "city,Nickname,Skip me\r\n  Bergen  ,\"Bo \"\"B\"\"\",x\r\nRome,,y\r\n");
    bool checked = false;
    onImportWindow([&](transfer::ImportWindow* w) {
      QVERIFY(w->openFile(csv));
      QCOMPARE(w->tableBox->currentText(), QStringLiteral("people"));
      QCOMPARE(targetOf(w, 0)->currentText(), QStringLiteral("field \"City\""));
      QCOMPARE(targetOf(w, 1)->currentText(), QStringLiteral("new field"));
      QCOMPARE(w->preview->rowCount(), 2);
      QCOMPARE(w->preview->item(0, 0)->text(), QStringLiteral("  Bergen  "));
      QCOMPARE(w->preview->item(0, 1)->text(), QStringLiteral("Bo \"B\""));
      targetOf(w, 2)->setCurrentText("(skip)");
      QVERIFY(w->preview->horizontalHeaderItem(2)->text().contains("skipped"));
      checked = true;
      answeringBoxes([w] { w->importButton->click(); });
    });
    answeringBoxes([&] { editor->findChild<QAction*>("actionImport")->trigger(); });
    QVERIFY(checked);
    QCOMPARE(app.records().size(), 3);
    QCOMPARE(app.records()[1], QVariantList({2, "  Bergen  ", "Bo \"B\""}));
    QVERIFY(app.records()[2][2].isNull());
    // The editor was built again: the new field is on the page, the new records are counted.
    QVERIFY(QTest::qWaitFor([&] { return editor->Label1.count() >= 2 && editor->mBuilding == 0; }, 5000));
    QStringList captions;
    for (int i = 0; i < editor->Label1.count(); ++i)
      if (editor->Label1[i]->isVisible()) captions << editor->Label1[i]->caption();
    QVERIFY2(captions.contains("Nickname"), qPrintable(captions.join(',')));
    QCOMPARE(editor->mRSRecords.RecordCount(), 3L);
  }

  // Cancel while rows are written leaves the database exactly as it was.
  void cancelChangesNothing() {
    AppFixture app;
    app.addFields({text("Name")});
    app.addRecords({{"kept"}});
    QByteArray rows = "Name,Other\r\n";
    // Enough rows for the progress to be looked at a few times, also where the server takes them fast.
    for (int i = 0; i < 400000; ++i) rows += "name " + QByteArray::number(i) + ",other\r\n";
    const QString csv = writeCsv(app.path(), rows);
    const QList<QStringList> before = storedBytes(app);
    const QStringList columnsBefore = [&] { adodb::Connection c = app.connect(); return schema::recordColumns(c); }();
    ui::Progress::setDelayMs(0);
    adodb::Connection::setProgressIntervalMs(0);
    adodb::Connection c = app.connect();
    transfer::ImportWindow window(c);
    window.show();
    QVERIFY(window.openFile(csv));
    // Cancel the writing (not the reading that comes first).
    QTimer canceller;
    bool cancelled = false;
    connect(&canceller, &QTimer::timeout, [&] {
      for (auto* d : window.findChildren<QProgressDialog*>())
        if (auto* p = qobject_cast<QProgressDialog*>(d); p && p->isVisible() && p->labelText().startsWith("Importing")) {
          emit p->canceled();  // as its Cancel button does
          cancelled = true;
        }
    });
    canceller.start(5);
    const auto told = answeringBoxes([&] { window.importButton->click(); });
    QVERIFY(cancelled);
    QVERIFY2(told->text.contains("cancelled"), qPrintable(told->text));
    QCOMPARE(window.imported(), 0L);
    QCOMPARE(storedBytes(app), before);
    adodb::Connection check = app.connect();
    QCOMPARE(schema::recordColumns(check), columnsBefore);
  }

  // What cannot be read exactly is listed, and No imports nothing.
  void problemsAskedFirst() {
    AppFixture app;
    const QString csv = writeCsv(app.path(), "A,B\r\n1,2\r\n3\r\n\"open,4\r\n");
    adodb::Connection c = app.connect();
    transfer::ImportWindow window(c);
    window.show();
    QVERIFY(window.openFile(csv));
    const QList<MessageBoxSeen> seen = answeringBoxesWith({"No"}, [&] { window.importButton->click(); });
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen[0].text.contains("Import the rest?"), qPrintable(seen[0].text));
    QVERIFY(window.problemList->count() >= 2);
    QVERIFY2(window.problemList->item(0)->text().startsWith("row 3"), qPrintable(window.problemList->item(0)->text()));
    QVERIFY(app.records().isEmpty());
    QCOMPARE(window.imported(), 0L);
  }

  // A caption the field editor would refuse is refused here too, and the one shown stays.
  void captionRules() {
    AppFixture app;
    app.addFields({text("City")});
    const QString csv = writeCsv(app.path(), "Town\r\nx\r\n");
    adodb::Connection c = app.connect();
    transfer::ImportWindow window(c);
    window.show();
    QVERIFY(window.openFile(csv));
    auto* caption = qobject_cast<QLineEdit*>(window.mapping->cellWidget(0, transfer::ImportWindow::kCaption));
    caption->setText("CITY");
    const auto seen = answeringBoxes([&] { emit caption->editingFinished(); });
    QVERIFY2(seen->text.contains("already has the caption"), qPrintable(seen->text));
    QCOMPARE(caption->text(), QStringLiteral("Town"));
    caption->setText("12");
    emit caption->editingFinished();
    QCOMPARE(caption->text(), QStringLiteral("_12"));
  }

  // Export All Records through the window's path: every field of every page.
  void exportEveryPage() {
    AppFixture app;
    QList<Field> fields;
    for (int i = 0; i < 30; ++i) fields << text(QStringLiteral("F%1").arg(i));
    app.addFields(fields);
    QStringList record;
    for (int i = 0; i < 30; ++i) record << QStringLiteral("v%1").arg(i);
    app.addRecords({record, record});
    Form1* editor = app.openEditor();
    QVERIFY(editor);
    const QString path = QDir(app.path()).filePath("all.csv");
    const auto told = answeringBoxes([&] { transfer::exportAllRecords(editor, path, transfer::exportOptionsFor(path, QString())); });
    QVERIFY2(told->text.startsWith("2 records were exported"), qPrintable(told->text));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QVERIFY(lines[0].startsWith("ID,F0,F1,"));
    QVERIFY(lines[1].trimmed().endsWith(",v28,v29"));
  }
};

QTEST_MAIN(TestTransferWindow)
#include "tst_transfer_window.moc"
