// Deleting a field from the field list: the question and its count, what the list shows after,
// odd definitions, a long delete with its progress and Cancel, limits, a locked or damaged file.

#include "field_list_fixture.h"
#include "odd_files.h"

#include "ui/pointer.h"
#include "ui/progress.h"

#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>

using namespace designer_test;

Q_DECLARE_METATYPE(Field)

class TestDesignerDelete : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // Deleting a field asks first, naming it and how many records hold a value in it.
  void deleteAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("No") << int(QMessageBox::No) << false;
    QTest::newRow("Yes") << int(QMessageBox::Yes) << false;
    QTest::newRow("Delete key, Yes") << int(QMessageBox::Yes) << true;
  }
  void deleteAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, byKey);
    FieldListFixture app;
    app.addFields({text("Name"), text("Notes")});
    app.addRecords({{"a", "x"}, {"b", QString()}, {"c", ""}, {"d", "y"}});
    Form6* list = app.open();
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    list->ListView1->selectRow(1);
    auto seen = answeringBoxes(
        [&] {
          if (byKey) QTest::keyClick(list->ListView1, Qt::Key_Delete);
          else list->Check3->press();
        },
        QMessageBox::StandardButton(answer));
    QVERIFY(seen->seen);
    QCOMPARE(seen->text, QString("Delete the field \"Notes\" and its values in 2 records?"));
    QCOMPARE(seen->title, QString("Question"));
    const bool deleted = answer == QMessageBox::Yes;
    QCOMPARE(columns(app), deleted ? QStringList({"ID", "Name"}) : QStringList({"ID", "Name", "Notes"}));
    QCOMPARE(listRows(list).size(), deleted ? 1 : 2);
    QCOMPARE(Globals::gFieldsChanged, deleted ? Globals::vbTrue : Globals::vbFalse);
  }

  // The records that hold a value are counted a range of keys at a time while the question is on
  // show (a large table is asked about at once, not after it was read whole); the question then
  // says how many. Keys far apart take many ranges.
  void questionCountsInStepsAndThenSaysHowMany() {
    FieldListFixture app;
    app.addFields({text("Name"), text("Notes")});
    {
      adodb::Connection c = app.connect();
      const std::pair<const char*, const char*> rows[] = {
          {"1", "'x'"}, {"5000", "''"}, {"1000000", "NULL"}, {"1000000000", "'y'"}, {"4000000000000", "'z'"}};
      for (const auto& [id, notes] : rows)
        c.Execute(QStringLiteral("insert into CustomTable (ID, [Name], [Notes]) values (%1, 'a', %2)")
                      .arg(QLatin1String(id), QLatin1String(notes)));
      const std::unique_ptr<schema::FilledCount> count = schema::FilledCount::of(c, "Notes");
      QVERIFY(count);
      int steps = 1;
      while (!count->step()) ++steps;
      QVERIFY2(steps > 3, qPrintable(QString::number(steps)));
      QCOMPARE(count->filled(), 3L);
      QCOMPARE(count->held(), 4L);
      QCOMPARE(schema::filledRecords(c, "Notes"), 3L);
    }
    Form6* list = app.open();
    list->ListView1->selectRow(1);
    QString asked;
    QElapsedTimer waited;
    waited.start();
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible() || box->windowTitle() != "Question") return;
      // Answered once the count is in the question (or, failing, after ten seconds).
      if (box->text().contains("Counting") && waited.elapsed() < 10000) return;
      asked = box->text();
      box->button(QMessageBox::No)->click();
    });
    watcher.start(10);
    list->Check3->press();
    QCOMPARE(asked, QString("Delete the field \"Notes\" and its values in 3 records?"));
  }

  void questionDefaultsToNo() {
    FieldListFixture app;
    app.addFields({text("Name")});
    Form6* list = app.open();
    auto seen = answerNextMessageBox(QMessageBox::No);
    list->Check3->press();
    QCOMPARE(seen->defaultButton, QMessageBox::No);
    QCOMPARE(seen->buttons, QMessageBox::Yes | QMessageBox::No);
    // No record fills the field: the question has no values to speak of.
    QCOMPARE(seen->text, QString("Delete the field \"Name\"?"));
  }

  // After a delete the row that took its place is selected, or the new last row.
  void selectionAfterDelete_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selected");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("middle") << 1 << 1;
    QTest::newRow("last") << 2 << 1;
  }
  void selectionAfterDelete() {
    QFETCH(int, row);
    QFETCH(int, selected);
    FieldListFixture app;
    app.addFields({text("A"), text("B"), text("C")});
    Form6* list = app.open();
    deleteRow(list, row);
    QCOMPARE(list->ListView1->rowCount(), 2);
    QCOMPARE(list->ListView1->selectedRow(), selected);
  }

  void deleteRightAfterOpeningTakesTheFirstField() {
    FieldListFixture app;
    app.addFields(kThreeFields);
    Form6* list = app.open();
    pressDelete(list);
    QCOMPARE(listRows(list), (QList<QStringList>{row(kThreeFields[1]), row(kThreeFields[2])}));
    QCOMPARE(catalogue(app), listRows(list));
    QCOMPARE(columns(app), (QStringList{"ID", "Colour", "Ok"}));
    QCOMPARE(Globals::gFieldsChanged, Globals::vbTrue);
  }

  void deleteOfTheMiddleKeepsTheOthersData() {
    FieldListFixture app;
    app.addFields({text("A"), text("B"), text("C")});
    app.addRecords({{"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
    Form6* list = app.open();
    list->ListView1->selectRow(1);
    pressDelete(list);
    QCOMPARE(listRows(list), (QList<QStringList>{row(text("A")), row(text("C"))}));
    QCOMPARE(columns(app), (QStringList{"ID", "A", "C"}));
    const auto records = app.records();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].mid(1), (QVariantList{"a1", "c1"}));
    QCOMPARE(records[1].mid(1), (QVariantList{"a2", "c2"}));
  }

  void failedDeleteChangesNothing() {
    PELMORA_FILE_ONLY("the trigger is the file engine's");
    FieldListFixture app;
    app.addFields({text("A"), text("B")});
    app.addRecords({{"a1", "b1"}});
    ADO_VERIFY(fixture::engineExecute(
        app.connect(), "CREATE TRIGGER keep BEFORE DELETE ON FieldControl BEGIN SELECT RAISE(ABORT,'no'); END"));
    Form6* list = app.open();
    list->ListView1->selectRow(1);
    auto seen = pressDelete(list);
    QVERIFY(seen->seen);
    QCOMPARE(seen->title, QString("Pelmora"));
    QVERIFY2(seen->text.contains("no"), qPrintable(seen->text));
    QCOMPARE(columns(app), (QStringList{"ID", "A", "B"}));  // the drop was rolled back
    QCOMPARE(app.records().first().mid(1), (QVariantList{"a1", "b1"}));
    QCOMPARE(catalogue(app).size(), 2);
    QCOMPARE(listRows(list).size(), 2);
    QCOMPARE(list->ListView1->selectedRow(), 1);
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
    QVERIFY(list->isVisible());
  }

  // --- deletes that once failed or did harm --------------------------------------------------

  // The field editor adds through its own connection; the list must still see the new column.
  void fieldAddedAndDeletedInOneOpening() {
    FieldListFixture app;
    app.addFields({text("A")});
    app.addRecords({{"a1"}});
    Form6* list = app.open();
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setText("Chk");
      d->cboFieldType->setCurrentIndex(Form2::typeCheckbox);
      d->Check2->press();
      QVERIFY(!d->isVisible());
    }));
    QCOMPARE(columns(app), (QStringList{"ID", "A", "Chk"}));
    auto seen = deleteRow(list, 1);
    QVERIFY2(!seen->seen, qPrintable(seen->text));
    QCOMPARE(columns(app), (QStringList{"ID", "A"}));
    QCOMPARE(catalogue(app), QList<QStringList>{row(text("A"))});
    QCOMPARE(listRows(list), catalogue(app));
    QCOMPARE(app.records().first().mid(1), QVariantList{"a1"});
  }

  // Another program adds a field while the list is open: deletes on the list's connection work
  // on the columns as the file holds them, and lose none of them.
  void fieldsAddedElsewhereWhileTheListIsOpen() {
    FieldListFixture app;
    app.addFields({text("A"), text("B")});
    app.addRecords({{"a1", "b1"}});
    Form6* list = app.open();
    app.addFields({text("C")});
    auto seen = deleteRow(list, 0);
    QVERIFY2(!seen->seen, qPrintable(seen->text));
    QCOMPARE(columns(app), (QStringList{"ID", "B", "C"}));
    QCOMPARE(listRows(list), (QList<QStringList>{row(text("B")), row(text("C"))}));
    seen = deleteRow(list, 1);
    QVERIFY2(!seen->seen, qPrintable(seen->text));
    QCOMPARE(columns(app), (QStringList{"ID", "B"}));
    QCOMPARE(catalogue(app), QList<QStringList>{row(text("B"))});
    QCOMPARE(app.records().first().mid(1), QVariantList{"b1"});
  }

  // A catalogue row from a received file, between the fields x and B: deleting it removes that
  // row and, when the records have one, its column; nothing else. Without a column the user is
  // told it was already gone.
  void oddDefinitionIsDeletedAlone_data() {
    QTest::addColumn<QVariant>("caption");  // Null: no caption at all
    QTest::addColumn<bool>("withColumn");
    QTest::addColumn<QString>("told");      // part of the message; empty: no message
    QTest::newRow("caption holding a statement, with its column")
        << QVariant(kStatementCaption) << true << "";
    QTest::newRow("caption holding a statement, no column")
        << QVariant(kStatementCaption) << false
        << "The column of the field \"" + kStatementCaption + "\" was already gone";
    QTest::newRow("column missing") << QVariant("Ghost") << false
                                    << "The column of the field \"Ghost\" was already gone";
    QTest::newRow("empty caption") << QVariant("") << false
                                   << "The field in row 2 has no caption";
    QTest::newRow("Null caption") << QVariant() << false << "The field in row 2 has no caption";
  }
  void oddDefinitionIsDeletedAlone() {
    QFETCH(QVariant, caption);
    QFETCH(bool, withColumn);
    QFETCH(QString, told);
    FieldListFixture app;
    looseCatalogue(app);
    {
      adodb::Connection c = app.connect();
      schema::addField(c, {"x", "Textfield", "8", ""});
      c.Execute("insert into FieldControl values (" +
                (caption.isNull() ? QString("NULL") : sql::quoteText(caption.toString())) +
                ", 'Textfield', '8', '')");
      if (withColumn)
        c.Execute("ALTER TABLE CustomTable ADD COLUMN \"" + caption.toString() + "\" TEXT");
      schema::addField(c, {"B", "Textfield", "8", ""});
    }
    app.addRecords({withColumn ? QStringList{"x1", "odd1", "b1"} : QStringList{"x1", "b1"}});
    Form6* list = app.open();
    QCOMPARE(list->ListView1->rowCount(), 3);
    QCOMPARE(list->ListView1->text(1), caption.toString());
    auto seen = deleteRow(list, 1);
    QCOMPARE(seen->seen, !told.isEmpty());
    if (seen->seen) {
      QCOMPARE(seen->icon, QMessageBox::Information);
      QVERIFY2(seen->text.contains(told), qPrintable(seen->text));
    }
    QCOMPARE(columns(app), (QStringList{"ID", "x", "B"}));
    QCOMPARE(catalogue(app), (QList<QStringList>{row(text("x")), row(text("B"))}));
    QCOMPARE(listRows(list), catalogue(app));
    const auto records = app.records();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().mid(1), (QVariantList{"x1", "b1"}));
    QCOMPARE(Globals::gFieldsChanged, Globals::vbTrue);
  }

  // A received file whose catalogue names one column twice, in two spellings (Name and NAME over
  // the one column Name): deleting either definition leaves the column and its values to the
  // other, and says so.
  void caseTwinKeepsTheColumn_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("the second spelling") << 1 << "NAME" << "Name";
    QTest::newRow("the first spelling") << 0 << "Name" << "NAME";
  }
  void caseTwinKeepsTheColumn() {
    QFETCH(int, at);
    QFETCH(QString, deleted);
    QFETCH(QString, kept);
    FieldListFixture app;
    app.addFields({text("Name")});
    ADO_VERIFY(app.connect().Execute(sql::definitionInsert("NAME", "Textfield", "8", "")));
    app.addRecords({{"Ann"}, {"Bob"}});
    Form6* list = app.open();
    QCOMPARE(list->ListView1->rowCount(), 2);
    {
      adodb::Connection c = app.connect();
      QCOMPARE(schema::filledRecords(c, deleted), -1L);  // the question does not count its values
    }
    auto seen = deleteRow(list, at);
    QCOMPARE(columns(app), (QStringList{"ID", "Name"}));
    const auto records = app.records();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].mid(1), QVariantList{"Ann"});
    QCOMPARE(records[1].mid(1), QVariantList{"Bob"});
    QVERIFY(seen->seen);
    QCOMPARE(seen->icon, QMessageBox::Information);
    QCOMPARE(seen->text, QString("The field \"%1\" shared its column with the field \"%2\", so "
                                 "the column and its values stay with \"%2\". Only the "
                                 "definition of \"%1\" has been removed.")
                             .arg(deleted, kept));
    QCOMPARE(catalogue(app), QList<QStringList>{row(text(kept))});
    QCOMPARE(listRows(list), catalogue(app));
    QCOMPARE(Globals::gFieldsChanged, Globals::vbTrue);
  }

  // The file changes under the list: the delete follows the caption, and a field gone meanwhile
  // is said to be gone.
  void deleteOfAStaleRow() {
    FieldListFixture app;
    app.addFields({text("A"), text("B"), text("C")});
    Form6* list = app.open();
    schema::Deleted deleted;
    adodb::Connection other = app.connect();
    ADO_VERIFY(deleted = schema::deleteField(other, 0, "A"));
    QCOMPARE(deleted, schema::Deleted::FieldAndColumn);
    auto seen = deleteRow(list, 2);  // C, now the second row
    QVERIFY2(!seen->seen, qPrintable(seen->text));
    QCOMPARE(columns(app), (QStringList{"ID", "B"}));
    QCOMPARE(listRows(list), QList<QStringList>{row(text("B"))});
    ADO_VERIFY(schema::deleteField(other, 0, "B"));
    seen = deleteRow(list, 0);
    QVERIFY(seen->seen);
    QCOMPARE(seen->text, QString("The field \"B\" is no longer in the database; close the field "
                                 "list and open it again.\nNothing was changed."));
  }

  // --- a long delete -----------------------------------------------------------------------------

  // The delete of a field on a large table shows its progress at once (the delay is cut to
  // nothing here), and the press on the dialog comes while the engine is at work: Cancel stops it
  // and leaves everything as it was; closing the window waits for the delete to end.
  void longDelete_data() {
    QTest::addColumn<QString>("press");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close box") << "close";
  }
  void longDelete() {
    QFETCH(QString, press);
    FieldListFixture app;
    app.addFields({text("A"), text("B"), text("C")});
    {
      adodb::Connection c = app.connect();
      fixture::appendRows(c, "CustomTable", {"A", "B", "C"}, 100000, [](int i) {
        return QStringList{QString("a%1").arg(i), QString("b%1").arg(i), QString("c%1").arg(i)};
      });
    }
    const int delay = ui::Progress::delayMs();
    const int interval = adodb::Connection::progressIntervalMs();
    const auto restore = qScopeGuard([&] {
      ui::Progress::setDelayMs(delay);
      adodb::Connection::setProgressIntervalMs(interval);
    });
    ui::Progress::setDelayMs(0);
    adodb::Connection::setProgressIntervalMs(0);
    Form6* list = app.open();
    list->ListView1->selectRow(1);
    const QList<QStringList> shown = listRows(list);
    QString label;
    bool openDuringDelete = false;
    QTimer presser;  // presses as soon as the dialog is on show, while the delete runs
    connect(&presser, &QTimer::timeout, [&] {
      auto* dialog = list->findChild<QProgressDialog*>();
      // The delete's own dialog, not the one of the count before the question.
      if (!dialog || !dialog->isVisible() || !dialog->labelText().startsWith("Deleting")) return;
      presser.stop();
      label = dialog->labelText();
      if (press == "cancel") {
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
      } else {
        list->close();
        openDuringDelete = list->isVisible();
      }
    });
    presser.start(0);
    auto seen = pressDelete(list);
    QVERIFY2(!presser.isActive(), "the dialog never showed");
    QCOMPARE(label, QString("Deleting the field \"B\"..."));
    QVERIFY(list->findChildren<QProgressDialog*>().isEmpty());
    adodb::Connection c = app.connect();
    adodb::Recordset intact;
    intact.Open("select count(*) from CustomTable where [A] = 'a' || ID and [C] = 'c' || ID", c,
                adodb::adOpenStatic, adodb::adLockReadOnly);
    QCOMPARE(intact.Fields(0).Value(), QVariant(100000LL));
    if (press == "close") {
      QVERIFY(openDuringDelete);
      QVERIFY2(!seen->seen, qPrintable(seen->text));
      QCOMPARE(columns(app), (QStringList{"ID", "A", "C"}));
      QCOMPARE(listRows(list), catalogue(app));
      QCOMPARE(Globals::gFieldsChanged, Globals::vbTrue);
      return;
    }
    QVERIFY(seen->seen);
    QCOMPARE(seen->icon, QMessageBox::Information);
    QCOMPARE(seen->text, QString("Deleting the field \"B\" was cancelled. Nothing was deleted."));
    QCOMPARE(columns(app), (QStringList{"ID", "A", "B", "C"}));
    adodb::Recordset kept;
    kept.Open("select count(*) from CustomTable where [B] = 'b' || ID", c, adodb::adOpenStatic,
              adodb::adLockReadOnly);
    QCOMPARE(kept.Fields(0).Value(), QVariant(100000LL));
    QCOMPARE(catalogue(app), (QList<QStringList>{row(text("A")), row(text("B")), row(text("C"))}));
    QCOMPARE(listRows(list), shown);
    QCOMPARE(list->ListView1->selectedRow(), 1);
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
    QVERIFY(list->isVisible());
    seen = deleteRow(list, 1);  // not cancelled: it goes through
    QVERIFY2(!seen->seen, qPrintable(seen->text));
    QCOMPARE(columns(app), (QStringList{"ID", "A", "C"}));
  }

  // --- the engine's limit of columns -----------------------------------------------------------

  void columnLimit_data() {
    QTest::addColumn<int>("fieldsBelowTheLimit");  // fields the file holds: limit - 1 - this
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the last field that fits") << 1 << true;
    QTest::newRow("one field too many") << 0 << false;
  }
  void columnLimit() {
    QFETCH(int, fieldsBelowTheLimit);
    QFETCH(bool, accepted);
    FieldListFixture app;
    const int limit = app.connect().MaxColumnsInTable();
    const int fields = limit - 1 - fieldsBelowTheLimit;
    fillWithFields(app, fields);
    Form6* list = app.open();
    QCOMPARE(list->ListView1->rowCount(), fields);
    std::shared_ptr<MessageBoxSeen> seen;
    QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
      d->Text1->setText("Extra");
      seen = pressAndAnswer(d->Check2);
      QCOMPARE(d->isVisible(), !accepted);
    }));
    QCOMPARE(seen->seen, !accepted);
    adodb::Connection c = app.connect();
    QCOMPARE(schema::recordColumns(c).size(), limit);  // the last field filled it, or none came
    QCOMPARE(list->ListView1->rowCount(), accepted ? fields + 1 : fields);
    if (accepted) return;
    // The file engine allows 2,000 columns, a PostgreSQL server 1,600.
    const QLocale english(QLocale::English);
    QCOMPARE(seen->text, QString("A table holds at most %1 columns: ID and %2 fields. The "
                                 "field \"Extra\" cannot be added; delete a field first.\n"
                                 "Nothing was changed.")
                             .arg(english.toString(limit), english.toString(limit - 1)));
    QCOMPARE(catalogue(app).size(), fields);
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
  }

  // --- a file another program holds, a damaged file -----------------------------------------

  void lockedFileChangesNothing_data() {
    QTest::addColumn<bool>("deleting");
    QTest::newRow("add") << false;
    QTest::newRow("delete") << true;
  }
  void lockedFileChangesNothing() {
    QFETCH(bool, deleting);
    FieldListFixture app;
    app.addFields({text("A")});
    odd_files::ShortBusyWait shortWait;
    Form6* list = app.open();
    adodb::Connection other = app.connect();
    adodb::Transaction writing(other);  // another program in the middle of a write
    other.Execute("insert into FieldControl values ('Other', 'Textfield', '8', '')");
    std::shared_ptr<MessageBoxSeen> seen;
    if (deleting) {
      seen = deleteRow(list, 0);
    } else {
      QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
        d->Text1->setText("New");
        seen = pressAndAnswer(d->Check2);
        QVERIFY(d->isVisible());
      }));
    }
    QVERIFY(seen->seen);
    QVERIFY2(saysDatabaseInUse(seen->text), qPrintable(seen->text));
    QVERIFY2(seen->text.endsWith("Nothing was changed."), qPrintable(seen->text));
    QCOMPARE(listRows(list), QList<QStringList>{row(text("A"))});
    QCOMPARE(Globals::gFieldsChanged, Globals::vbFalse);
  }

  void damagedFileIsNamed_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("when");
    QTest::newRow("catalogue, on opening") << "FieldControl" << "open";
    QTest::newRow("catalogue, on adding") << "FieldControl" << "add";
    QTest::newRow("records, on deleting") << "CustomTable" << "delete";
  }
  void damagedFileIsNamed() {
    PELMORA_FILE_ONLY("a damaged file");
    QFETCH(QString, table);
    QFETCH(QString, when);
    FieldListFixture app;
    app.addFields({text("A"), text("B")});
    app.addRecords({{"a1", "b1"}});
    std::unique_ptr<odd_files::DamagedTable> damaged;
    auto damage = [&] {
      damaged = std::make_unique<odd_files::DamagedTable>(
          Access1::buildConnectionString(app.databasePath()), app.databasePath(), table);
      QVERIFY(damaged->damaged());
    };
    std::shared_ptr<MessageBoxSeen> seen;
    if (when == "open") {
      damage();
      seen = answerNextMessageBox(QMessageBox::Ok);
      app.open();
    } else if (when == "add") {
      Form6* list = app.open();
      QVERIFY(withFieldEditor(list->Check2, [&](Form2* d) {
        damage();
        d->Text1->setText("C");
        seen = pressAndAnswer(d->Check2);
      }));
    } else {
      Form6* list = app.open();
      damage();
      seen = deleteRow(list, 0);
    }
    QVERIFY(seen->seen);
    QVERIFY2(seen->text.contains("damaged"), qPrintable(seen->text));
    QVERIFY2(seen->text.contains(app.databasePath()), qPrintable(seen->text));
  }
};

QTEST_MAIN(TestDesignerDelete)
#include "tst_designer_delete.moc"
