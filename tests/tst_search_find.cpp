// The search window finding records: the statement, what matches, which fields are searched and
// shown, and a search read in steps.

#include "odd_files.h"
#include "search_fixture.h"

#include <QRegularExpression>
#include <QTabBar>

#include <limits>

class TestSearchFind : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void statementForTheFieldsOnShow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("statement");
    QTest::newRow("Sm") << "Sm"
                        << "select * from CustomTable where [Name] like 'Sm%' or [City] like 'Sm%' ";
    // A quote is doubled, so the text cannot end the pattern early.
    QTest::newRow("O'Brien")
        << "O'Brien"
        << "select * from CustomTable where [Name] like 'O''Brien%' or [City] like 'O''Brien%' ";
  }
  void statementForTheFieldsOnShow() {
    QFETCH(QString, text);
    QFETCH(QString, statement);
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      QCOMPARE(w->searchFields(), QStringList({"Name", "City"}));
      searchFor(w, text);
      QCOMPARE(w->statement(), statement);
    });
  }

  void findsRecordsWhoseFieldBeginsWithTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("prefix, any case, listed once") << "Sm" << QStringList{"1", "2", "6"};
    QTest::newRow("case of the text") << "sM" << QStringList{"1", "2", "6"};
    QTest::newRow("leading blank kept") << " Sm" << QStringList{"4"};
    QTest::newRow("quote") << "O'Brien" << QStringList{"5"};
    QTest::newRow("_ is one character") << "S_i" << QStringList{"1"};
    QTest::newRow("% is any run") << "Sm%ville" << QStringList{"6"};
    QTest::newRow("[ ] is a character list") << "[gj]o" << QStringList{"3", "6"};
    QTest::newRow("nothing matches") << "zzz" << QStringList{};
  }
  void findsRecordsWhoseFieldBeginsWithTheText() {
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, text);
      QCOMPARE(headers(w), QStringList({"ID", "Name", "City"}));
      QCOMPARE(rowIds(w), ids);
    });
  }

  void rowsHoldTheValuesAndNullAsEmpty() {
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      QCOMPARE(rowCells(w, 0), QStringList({"1", "Smith", "Smyrna"}));
      QCOMPARE(rowCells(w, 1), QStringList({"2", "smart", ""}));
      QCOMPARE(rowCells(w, 2), QStringList({"6", "Jones", "Smallville"}));
    });
  }

  void blankTextKeepsTheEarlierResults_data() {
    QTest::addColumn<QString>("blank");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
  }
  void blankTextKeepsTheEarlierResults() {
    QFETCH(QString, blank);
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      const QString statement = w->statement();
      searchFor(w, blank);
      QCOMPARE(w->searches(), 1);
      QCOMPARE(w->statement(), statement);
      QCOMPARE(headers(w), QStringList({"ID", "Name", "City"}));
      QCOMPARE(rowIds(w), QStringList({"1", "2", "6"}));
      QVERIFY(w->isVisible());
    });
  }

  // Only the fields of the page on show are searched and shown; page 2 starts at column 27.
  void searchesThePageOnShow_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("firstHeader");
    QTest::addColumn<QString>("lastHeader");
    QTest::newRow("page 1") << 0 << "1" << "F1" << "F26";
    QTest::newRow("page 2") << 1 << "2" << "F27" << "F52";
  }
  void searchesThePageOnShow() {
    QFETCH(int, page);
    QFETCH(QString, id);
    QFETCH(QString, firstHeader);
    QFETCH(QString, lastHeader);
    AppFixture app;
    QList<Field> fields;
    QStringList onFirstPage, onSecondPage;
    for (int i = 1; i <= 52; ++i) {
      fields << text(QStringLiteral("F%1").arg(i));
      onFirstPage << (i == 1 ? "Match" : QStringLiteral("a%1").arg(i));
      onSecondPage << (i == 27 ? "Match" : QStringLiteral("b%1").arg(i));
    }
    app.addFields(fields);
    app.addRecords({onFirstPage, onSecondPage});
    Form1* f = app.openEditor();
    QVERIFY(f);
    f->SSTab1->bar()->setCurrentIndex(page);
    const QStringList& record = page == 0 ? onFirstPage : onSecondPage;
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Match");
      QCOMPARE(rowIds(w), QStringList{id});
      const QStringList h = headers(w);
      QCOMPARE(h.size(), 27);
      QCOMPARE(h[1], firstHeader);
      QCOMPARE(h[26], lastHeader);
      QCOMPARE(rowCells(w, 0).mid(1), record.mid(page * 26, 26));
    });
  }

  // No field defined: only the hidden template caption is left, which names no column.
  void noFieldFindsNothingAndSaysNothing() {
    AppFixture app;
    app.addRecords({{}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      // Watched only while the search runs: a watcher left waiting would answer a later test's box.
      auto box = answeringBoxes([&] { searchFor(w, "Label1"); });
      QVERIFY(!box->seen);
      QCOMPARE(w->searches(), 1);
      QCOMPARE(w->statement(), QString());
      QCOMPARE(headers(w), QStringList{"ID"});
      QCOMPARE(w->ListView1->rowCount(), 0);
    });
  }

  void enterRunsTheSearchOnce_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
  }
  void enterRunsTheSearchOnce() {
    QFETCH(int, key);
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      QTest::keyClicks(w->Text1, "Sm");
      QTest::keyClick(w->Text1, Qt::Key(key));
      QVERIFY(QTest::qWaitFor([w] { return !w->searching(); }, 5000));
      QCOMPARE(w->searches(), 1);
      QCOMPARE(rowIds(w), QStringList({"1", "2", "6"}));
      QCOMPARE(w->Text1->text(), QString("Sm"));
      QVERIFY(w->isVisible());  // no button took the key as well
      QCOMPARE(w->choices(), 0);
    });
  }

  void aDatabaseErrorIsShownAndTheWindowStays() {
    PELMORA_FILE_ONLY("the file is moved away");
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      QVERIFY(QFile::rename(app.databasePath(), app.databasePath() + ".away"));
      auto box = answerNextMessageBox(QMessageBox::Ok);
      searchFor(w, "Jo");
      QVERIFY(box->seen);
      QCOMPARE(box->icon, QMessageBox::Critical);
      QVERIFY2(box->text.contains(app.databasePath()), qPrintable(box->text));
      QVERIFY(w->isVisible());
      QCOMPARE(rowIds(w), QStringList({"1", "2", "6"}));  // the earlier results, whole
      QVERIFY(w->statement().contains("'Sm%'"));
      // Back in place, so that the editor's rebuild on return finds its database.
      QVERIFY(QFile::rename(app.databasePath() + ".away", app.databasePath()));
    });
  }

  // The key-range steps reach the smallest and the largest 64-bit key, and cross the whole range
  // between them.
  void extremeKeysAreAllFound() {
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    const qint64 keys[] = {std::numeric_limits<qint64>::min(), -1, 0,
                           std::numeric_limits<qint64>::max()};
    QStringList ids;
    {
      adodb::Connection c = app.connect();
      for (qint64 key : keys) {
        ids << QString::number(key);
        c.Execute(QStringLiteral("insert into CustomTable (ID, [Name]) values (%1, 'Sm %1')").arg(key));
      }
    }
    Form1* f = app.openEditor();
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      QCOMPARE(rowIds(w), ids);
      QCOMPARE(rowCells(w, 0), (QStringList{ids[0], "Sm " + ids[0], ""}));
    });
  }

  // A caption from a received file that would end a bracketed name and go on as SQL is searched
  // as one name, and the records stay.
  void captionHoldingAStatementIsOneName() {
    const QString caption = "x]; DELETE FROM CustomTable; --";
    AppFixture app;
    app.addFields({text("x")});
    {
      adodb::Connection c = app.connect();
      c.Execute("ALTER TABLE CustomTable ADD COLUMN \"" + caption + "\" TEXT");
      c.Execute("insert into FieldControl values (" + sql::quoteText(caption) +
                ", 'Textfield', '8', '')");
    }
    app.addRecords({{"Smith", "a"}, {"b", "Smyrna"}, {"c", "d"}});
    // Far from the others, so that a later step reads it, naming the shown columns.
    app.connect().Execute("insert into CustomTable values (900000, 'e', 'Smooth')");
    Form1* f = app.openEditor();
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      QCOMPARE(w->searchFields(), (QStringList{"x", caption}));
      auto box = answeringBoxes([w] { searchFor(w, "Sm"); });
      QVERIFY2(!box->seen, qPrintable(box->text));
      QCOMPARE(w->statement(), "select * from CustomTable where [x] like 'Sm%' or "
                               "[x]]; DELETE FROM CustomTable; --] like 'Sm%' ");
      QCOMPARE(rowIds(w), (QStringList{"1", "2", "900000"}));
      QCOMPARE(rowCells(w, 2), (QStringList{"900000", "e", "Smooth"}));
    });
    QCOMPARE(app.records().size(), 4);
  }

  // A NUL cannot stand in the statement: refused with words, nothing searched.
  void nulInTheTextIsRefused() {
    AppFixture app;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      w->Text1->setText(QString("Sm") + QChar(0));
      auto box = pressAndAnswer(w->Check3);
      QVERIFY(box->seen);
      QCOMPARE(box->text, QString("The search text cannot contain the NUL character (code 0)."));
      QCOMPARE(w->searches(), 0);
      QCOMPARE(w->ListView1->columnCount(), 0);
      QVERIFY(w->isVisible());
    });
  }

  // A file whose record pages are damaged: the search says so and names the file.
  void damagedFileIsNamed() {
    PELMORA_FILE_ONLY("a damaged file");
    AppFixture app;
    Form1* f = openManyRows(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      // Repaired as it goes, before the editor rebuilds on return.
      odd_files::DamagedTable damage(Access1::buildConnectionString(app.databasePath()),
                                     app.databasePath(), "CustomTable");
      QVERIFY(damage.damaged());
      auto box = answeringBoxes([w] { searchFor(w, "Row"); });
      QVERIFY(box->seen);
      QCOMPARE(box->icon, QMessageBox::Critical);
      QVERIFY2(box->text.contains("damaged"), qPrintable(box->text));
      QVERIFY2(box->text.contains(app.databasePath()), qPrintable(box->text));
    });
  }

  // Another program in the middle of a write holds the file past the wait: the search says so
  // and names the file; the earlier results stay.
  void lockedFileIsSaid() {
    AppFixture app;
    odd_files::ShortBusyWait shortWait;
    Form1* f = openPeople(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Sm");
      std::optional<DatabaseLock> other(std::in_place, app);
      w->Text1->setText("Jo");
      auto box = pressAndAnswer(w->Check3);
      other.reset();
      QVERIFY(box->seen);
      // Met when the search's own connection opens, or by a statement once open.
      QVERIFY2(saysDatabaseInUse(box->text), qPrintable(box->text));
      QVERIFY2(box->text.contains(app.databaseName()), qPrintable(box->text));
      QCOMPARE(rowIds(w), QStringList({"1", "2", "6"}));
    });
  }

  // --- a search read in steps ------------------------------------------------------------

  void manyMatchesShowAtOnceAndArriveInKeyOrder() {
    AppFixture app;
    whileReadingManyRows(app, [&](Form4* w) {
      QVERIFY(w->ListView1->rowCount() > 0);
      QVERIFY(w->ListView1->rowCount() < kManyRows);
      QVERIFY(QTest::qWaitFor([w] { return !w->searching(); }, 20000));
      QCOMPARE(w->ListView1->rowCount(), kManyRows);
      for (int r = 0; r < kManyRows; ++r)
        if (w->ListView1->text(r) != QString::number(r + 1))
          QFAIL(qPrintable(QStringLiteral("row %1 holds ID %2").arg(r).arg(w->ListView1->text(r))));
      const QString last = QString::number(kManyRows);
      QCOMPARE(rowCells(w, kManyRows - 1), QStringList({last, "Row " + last, "x"}));
    });
  }

  void aNewSearchReplacesOneStillReading() {
    AppFixture app;
    whileReadingManyRows(app, [&](Form4* w) {
      searchFor(w, "Row 49");  // 49, 490-499 and 4900-4999; waits for its end
      // A step the replaced search had queued runs now, and adds nothing.
      QCoreApplication::processEvents();
      QCOMPARE(w->ListView1->rowCount(), 111);
      for (int r = 0; r < w->ListView1->rowCount(); ++r)
        QVERIFY(w->ListView1->subItem(r, 1).startsWith("Row 49"));
    });
  }

  // --- rows read on show ------------------------------------------------------------------

  // The rows of a block read while only its first rows were listed: those listed later in that
  // block show their own values too.
  void rowsListedLaterInAReadBlockShowTheirValues() {
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    // Five matches among the keys of the first step, the rest after it.
    addNamedRows(app, 2400, [](int n) {
      return (n <= 5 || n > 2048 ? QStringLiteral("Row %1") : QStringLiteral("Other %1")).arg(n);
    });
    Form1* f = app.openEditor();
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Row");
      QCOMPARE(w->ListView1->rowCount(), 5 + 2400 - 2048);
      for (int r = 0; r < w->ListView1->rowCount(); ++r) {
        const QStringList cells = rowCells(w, r);
        if (cells != QStringList({cells[0], "Row " + cells[0], "x"}))
          QFAIL(qPrintable(QStringLiteral("row %1 shows %2").arg(r).arg(cells.join(u'|'))));
      }
    });
  }

  // Rows on show that cannot be read (the file locked by another program) show their keys; the
  // failure is told once, not at every block or painting.
  void rowsThatCannotBeReadAreToldOnce() {
    AppFixture app;
    odd_files::ShortBusyWait shortWait;
    Form1* f = openManyRows(app);
    QVERIFY(f);
    withSearchWindow(f, [&](Form4* w) {
      searchFor(w, "Row");
      int boxes = 0;
      QString told;
      QTimer answer;
      connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        ++boxes;
        told = box->text();
        box->button(QMessageBox::Ok)->click();
      });
      answer.start(10);
      std::optional<DatabaseLock> other(std::in_place, app);
      const int last = kManyRows - 1;
      QCOMPARE(w->ListView1->subItem(last, 1), QString());
      QCOMPARE(w->ListView1->text(last), QString::number(kManyRows));
      QVERIFY(QTest::qWaitFor([&] { return boxes == 1; }));
      QVERIFY2(saysDatabaseInUse(told), qPrintable(told));
      // Another block, and the view painting the last rows: nothing more is told.
      QCOMPARE(w->ListView1->subItem(kManyRows / 2, 1), QString());
      w->ListView1->scrollToBottom();
      w->ListView1->viewport()->repaint();
      QCoreApplication::processEvents();  // would open the next message, and wait for its answer
      QCOMPARE(boxes, 1);
      other.reset();
      searchFor(w, "Row 59");  // 59, 590-599, 5900-5999
      QCOMPARE(rowCells(w, 110), (QStringList{"5999", "Row 5999", "x"}));
    });
  }

  void closingStopsTheReading() {
    AppFixture app;
    whileReadingManyRows(app, [&](Form4* w) {
      w->close();
      QVERIFY(!w->searching());
    });
    QCOMPARE(Globals::gSkipRebuild, Globals::vbFalse);
  }
};

QTEST_MAIN(TestSearchFind)
#include "tst_search_find.moc"
