// The record editor's values: what is shown is for the eye, what is stored is the user's. An
// untouched value keeps every stored byte through Edit and Save and through a page change while
// editing; a changed one is stored as typed; a record is read whole before any of it is shown;
// long values show quickly and are never cut.

#include "app_fixture.h"

#include "ui/controls.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

void press(Form1* f, int command) { f->Check1[command]->press(); }

QString counter(Form1* f) { return f->lblRecord->text(); }

const QString kColours = QStringLiteral("Red,Green");

// One field of the given type, then text fields up to the given count.
QList<Field> fieldOfType(const QString& type, int count = 1) {
  QList<Field> fields{{QStringLiteral("Value"), type, QStringLiteral("8"),
                       type == QLatin1String("Dropdown") ? kColours : QString()}};
  for (int i = 2; i <= count; ++i) fields << text(QStringLiteral("F%1").arg(i));
  return fields;
}

QStringList fieldTypes() {
  return {"Textfield", "Multiline Textfield", "Checkbox", "Dropdown"};
}

// Stored values that showing changes for the eye (blanks, line breaks, Null, numbers that are no
// 1, entries that are not listed, long texts).
QList<QPair<QString, QVariant>> oddValues() {
  return {
      {"padded", QString("  padded  ")},
      {"CR LF", QString("one\r\ntwo\r\n")},
      {"lone CR", QString("one\rtwo")},
      {"Null", QVariant()},
      {"empty", QString("")},
      {"-1", QString("-1")},
      {"yes", QString("yes")},
      {"1.0", QString("1.0")},
      {"listed entry", QString("Red")},
      {"unlisted entry", QString(" Red")},
      {"tab and no-break space", QString("a\tb\u00A0c")},
      {"line and paragraph separators", QString("a\u2028b\u2029c")},
      {"byte order mark", QString("\uFEFFmark")},
      {"long line", QString(100000, QChar('x'))},
      {"long with CR LF", QString("line\r\n").repeated(2000)},
  };
}

// Types at the end of a text box, as a user would.
void typeAtEnd(QWidget* box, const QString& typed) {
  const bool multiLine = qobject_cast<QPlainTextEdit*>(box) != nullptr;
  QTest::keyClick(box, Qt::Key_End, multiLine ? Qt::ControlModifier : Qt::NoModifier);
  QTest::keyClicks(box, typed);
}

enum class Touch { Changed, ChangedBack };

// Changes a control as a user would; ChangedBack then undoes the change by hand.
void touch(QWidget* control, Touch how) {
  if (auto* check = qobject_cast<ui::ValueCheckBox*>(control)) {
    check->click();
    if (how == Touch::ChangedBack) check->click();
  } else if (auto* combo = qobject_cast<ui::ListCombo*>(control)) {
    const int shown = combo->currentIndex();
    combo->setCurrentIndex(1);  // Green
    if (how == Touch::ChangedBack) combo->setCurrentIndex(shown);
  } else {
    typeAtEnd(control, QStringLiteral("!"));
    if (how == Touch::ChangedBack) QTest::keyClick(control, Qt::Key_Backspace);
  }
}

}  // namespace

class TestForm1Values : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  // --- write back only what changed --------------------------------------------------------

  void untouchedValuesKeepEveryByte_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("stored");
    for (const auto& value : oddValues())
      for (const QString& type : fieldTypes())
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(value.first, type)))
            << type << value.second;
  }
  void untouchedValuesKeepEveryByte() {
    QFETCH(QString, type);
    QFETCH(QVariant, stored);
    AppFixture app;
    app.addFields(fieldOfType(type));
    app.addRecords({{stored.isNull() ? QString() : stored.toString()}});
    const QList<QStringList> before = storedBytes(app);
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    press(f, Form1::cmdSaveRecord);
    QCOMPARE(counter(f), QString("Record 1 of 1"));  // the save went through
    QCOMPARE(storedBytes(app), before);
  }

  // Leaving a page while editing stores it: every odd value in every kind of field, over three
  // pages, left one after the other.
  void untouchedValuesSurvivePageChanges() {
    AppFixture app;
    QList<Field> fields;
    QStringList record;
    for (const auto& value : oddValues())
      for (const QString& type : fieldTypes()) {
        fields << Field{QStringLiteral("F%1").arg(fields.size() + 1), type, "8",
                        type == QLatin1String("Dropdown") ? kColours : QString()};
        record << (value.second.isNull() ? QString() : value.second.toString());
      }
    QVERIFY(fields.size() > 2 * Form1::kFieldsPerPage);
    app.addFields(fields);
    app.addRecords({record});
    const QList<QStringList> before = storedBytes(app);
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    for (int page : {1, 2, 0}) {
      f->SSTab1->bar()->setCurrentIndex(page);
      QCOMPARE(f->SSTab1->tab(), page);
    }
    press(f, Form1::cmdSaveRecord);
    QCOMPARE(storedBytes(app), before);
  }

  void touchedValuesAreStoredAsTyped_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("expected");
    const int changed = int(Touch::Changed), back = int(Touch::ChangedBack);
    QTest::newRow("text box") << "Textfield" << "  padded  " << changed << "padded!";
    QTest::newRow("text box, changed back") << "Textfield" << "  padded  " << back << "  padded  ";
    QTest::newRow("multi-line") << "Multiline Textfield" << " one\r\ntwo " << changed
                                << "one\ntwo!";
    QTest::newRow("multi-line, changed back")
        << "Multiline Textfield" << " one\r\ntwo " << back << " one\r\ntwo ";
    QTest::newRow("check box") << "Checkbox" << "-1" << changed << "1";
    QTest::newRow("check box, changed back") << "Checkbox" << "-1" << back << "-1";
    QTest::newRow("drop-down") << "Dropdown" << " Red" << changed << "Green";
    QTest::newRow("drop-down, changed back") << "Dropdown" << " Red" << back << " Red";
    const QString longLine = QString(5000, QChar('y'));
    const QString longLines = QString("line\r\n").repeated(1000);
    QTest::newRow("long text box") << "Textfield" << longLine << changed << longLine + "!";
    QTest::newRow("long multi-line, changed back")
        << "Multiline Textfield" << longLines << back << longLines;
  }
  void touchedValuesAreStoredAsTyped() {
    QFETCH(QString, type);
    QFETCH(QString, stored);
    QFETCH(int, how);
    QFETCH(QString, expected);
    AppFixture app;
    app.addFields(fieldOfType(type));
    app.addRecords({{stored}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    touch(f->mControls.first(), Touch(how));
    press(f, Form1::cmdSaveRecord);
    QCOMPARE(app.records().first()[1].toString(), expected);
  }

  void valueChangedBackAfterARefusedSaveKeepsItsBytes() {
    AppFixture app;
    app.addFields({text("Name"), text("City")});
    app.addRecords({{"  Ann  ", "Rome"}});
    adodb::Connection::setBusyTimeoutMs(100);
    Form1* f = app.openEditor();
    adodb::Connection::setBusyTimeoutMs(2000);
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    typeAtEnd(f->Text1[0], "x");
    typeAtEnd(f->Text1[1], "!");
    DatabaseLock locker(app);
    auto refused = answerNextMessageBox(QMessageBox::Ok);
    press(f, Form1::cmdSaveRecord);
    QVERIFY(refused->seen);
    locker.release();
    QTest::keyClick(f->Text1[0], Qt::Key_Backspace);  // back to what was shown
    press(f, Form1::cmdSaveRecord);
    const QVariantList row = app.records().first();
    QCOMPARE(row[1].toString(), QString("  Ann  "));
    QCOMPARE(row[2].toString(), QString("Rome!"));
  }

  void typedBlanksAndLineBreaksAreKept() {
    AppFixture app;
    app.addFields({text("Name"), {"Notes", "Multiline Textfield", "8", ""}});
    app.addRecords({{"Ann", "x"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdEditRecord);
    f->Text1[0]->selectAll();
    QTest::keyClicks(f->Text1[0], "  Anna  ");
    f->Text2[0]->selectAll();
    QTest::keyClicks(f->Text2[0], " a");
    QTest::keyClick(f->Text2[0], Qt::Key_Return);
    QTest::keyClicks(f->Text2[0], "b ");
    press(f, Form1::cmdSaveRecord);
    const QVariantList row = app.records().first();
    QCOMPARE(row[1].toString(), QString("  Anna  "));
    QCOMPARE(row[2].toString(), QString(" a\nb "));
  }

  void newRecordStoresEveryControl() {
    AppFixture app;
    app.addFields({text("Name"), {"Notes", "Multiline Textfield", "8", ""},
                   {"Ok", "Checkbox", "8", ""}, {"Colour", "Dropdown", "8", kColours}});
    const QString longText = QStringLiteral("long ").repeated(2000);
    app.addRecords({{longText, longText, "1", "Red"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdCreateRecord);
    QCOMPARE(f->Text1[0]->text(), QString());  // nothing of the long value is left behind
    QCOMPARE(f->Text2[0]->toPlainText(), QString());
    press(f, Form1::cmdSaveRecord);
    const QVariantList row = app.records().last();
    for (int c : {1, 2, 4}) {
      QVERIFY(!row[c].isNull());  // empty, not Null
      QCOMPARE(row[c].toString(), QString());
    }
    QCOMPARE(row[3].toString(), QString("1"));  // the box keeps the state it had
  }

  // --- a record is read whole before it is shown ---------------------------------------------

  void failedReadLeavesTheRecordOnShow_data() {
    QTest::addColumn<QString>("cause");
    QTest::newRow("database locked by another program") << "lock";
    QTest::newRow("column dropped by another program") << "drop";
    QTest::newRow("control bound past the last column") << "past";
  }
  void failedReadLeavesTheRecordOnShow() {
    QFETCH(QString, cause);
    AppFixture app;
    app.addFields({text("A"), text("B")});
    app.addRecords({{"R1", "S1"}, {"R2", "S2"}});
    adodb::Connection::setBusyTimeoutMs(100);
    Form1* f = app.openEditor();
    adodb::Connection::setBusyTimeoutMs(2000);
    QVERIFY(f);
    adodb::Connection other = app.connect();
    std::optional<DatabaseLock> lock;
    if (cause == "lock") lock.emplace(app);
    if (cause == "drop") other.Execute(sql::columnDrop("B"));
    if (cause == "past") f->mControls.last()->setProperty("column", 99);
    // The move may already fail where the data layer reads the record as it moves; if it does
    // not, showing the record must fail as a whole.
    bool moved = true;
    try {
      f->mRSRecords.MoveNext();
    } catch (const adodb::Error&) {
      moved = false;
    }
    if (moved) QVERIFY_THROWS_EXCEPTION(adodb::Error, f->setFieldsData());
    lock.reset();
    QCOMPARE(counter(f), QString("Record 1 of 2"));
    QCOMPARE(f->Text1[0]->text(), QString("R1"));
    QCOMPARE(f->Text1[1]->text(), QString("S1"));
  }

  // --- long values ---------------------------------------------------------------------------

  void longValueShowsItsStartUntilEdited() {
    AppFixture app;
    app.addFields({text("Name"), {"Notes", "Multiline Textfield", "8", ""},
                   {"Colour", "Dropdown", "8", kColours}});
    const QString line = QString("0123456789").repeated(20000);
    const QString lines = QString("line\r\n").repeated(20000);
    app.addRecords({{line, lines, line}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    // Browsing: the disabled boxes show the start, the drop-down's entry too.
    QCOMPARE(f->Text1[0]->text(), line.left(ui::kShownChars));
    QVERIFY(f->Text2[0]->toPlainText().size() <= ui::kShownChars);
    QVERIFY(lines.startsWith(f->Text2[0]->toPlainText().replace("\n", "\r\n")));
    QCOMPARE(f->Combo1[0]->currentText(), line.left(ui::kShownChars));
    QCOMPARE(f->Combo1[0]->value(), line);
    // Editing: the whole text, which the user can change anywhere.
    press(f, Form1::cmdEditRecord);
    QCOMPARE(f->Text1[0]->text(), line);
    QCOMPARE(f->Text2[0]->toPlainText(), QString(lines).replace("\r\n", "\n"));
    typeAtEnd(f->Text1[0], "!");
    press(f, Form1::cmdSaveRecord);
    const QVariantList row = app.records().first();
    QCOMPARE(row[1].toString(), line + "!");
    QCOMPARE(row[2].toString(), lines);
    QCOMPARE(row[3].toString(), line);
    QCOMPARE(f->Text1[0]->text(), (line + "!").left(ui::kShownChars));  // browsing again
  }

  void bigValueSurvivesShowEditSave_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("touched");
    for (const QString& type : fieldTypes()) {
      QTest::newRow(qPrintable(type + ", 10 MB untouched")) << type << 10000000 << false;
      QTest::newRow(qPrintable(type + ", 1 MB touched")) << type << 1000000 << true;
    }
  }
  void bigValueSurvivesShowEditSave() {
    QFETCH(QString, type);
    QFETCH(int, size);
    QFETCH(bool, touched);
    QString big = QString("abcdefghijklmnopqrstuvwxyz0123456789").repeated(size / 36 + 1);
    big.truncate(size);
    AppFixture app;
    QList<Field> fields{text("First")};
    fields << fieldOfType(type);
    app.addFields(fields);
    app.addRecords({{"small", big}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    QWidget* control = f->mControls[1];
    press(f, Form1::cmdEditRecord);
    if (touched) touch(control, Touch::Changed);
    press(f, Form1::cmdSaveRecord);
    const QString stored = app.records().first()[2].toString();
    QString expected = big;
    if (touched && type == "Checkbox") expected = "1";
    else if (touched && type == "Dropdown") expected = "Green";
    else if (touched) expected += "!";
    QCOMPARE(stored.size(), expected.size());
    QVERIFY(stored == expected);  // QCOMPARE would print megabytes
  }
};

QTEST_MAIN(TestForm1Values)
#include "tst_form1_values.moc"
