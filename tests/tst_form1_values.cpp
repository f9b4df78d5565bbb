// The record editor's values: what is shown is for the eye, what is stored is the user's. An
// untouched value keeps every stored byte through Edit and Save and through a page change while
// editing; a changed one is stored as typed; a record is read whole before any of it is shown;
// long values show quickly and are never cut.

#include "app_fixture.h"

#include "editor/multiline_box.h"
#include "ui/controls.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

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

// A text with its invisible characters spelled out, cut short when long.
QString visible(const QString& text) {
  QString out;
  for (const QChar c : text.left(80)) {
    if (c == u'\r') out += "\\r";
    else if (c == u'\n') out += "\\n";
    else if (c.unicode() < 0x20 || c.unicode() >= 0x7F) out += QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
    else out += c;
  }
  return text.size() > 80 ? out + QString("... (%1 characters)").arg(text.size()) : out;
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

// Edits a text box as a user would, step by step ("|" between steps):
//   end            the cursor to the end
//   at:N           the cursor to position N of what the box shows (a line break counts one)
//   after:TEXT     the cursor after the first TEXT the box shows (line breaks shown as "\n")
//   all            everything selected (Ctrl+A)
//   type:TEXT      TEXT typed
//   key:KEYS       a key sequence pressed: Return, Shift+Return, Backspace, Delete...
//   copy           the selection copied (Ctrl+C)
//   paste[:TEXT]   the clipboard (holding TEXT) pasted (Ctrl+V)
void edit(QWidget* box, const QString& steps) {
  auto* multi = qobject_cast<QPlainTextEdit*>(box);
  auto* line = qobject_cast<QLineEdit*>(box);
  QVERIFY(multi || line);
  auto moveTo = [&](int position) {
    if (line) return line->setCursorPosition(position);
    QTextCursor cursor = multi->textCursor();
    cursor.setPosition(position);
    multi->setTextCursor(cursor);
  };
  for (const QString& step : steps.split(u'|')) {
    const QString verb = step.section(u':', 0, 0);
    const QString arg = step.section(u':', 1);
    if (verb == "end") {
      typeAtEnd(box, QString());
    } else if (verb == "at") {
      moveTo(arg.toInt());
    } else if (verb == "after") {
      const QString shown = line ? line->text() : multi->toPlainText();
      const qsizetype at = shown.indexOf(arg);
      QVERIFY2(at >= 0, qPrintable(step));
      moveTo(int(at + arg.size()));
    } else if (verb == "all") {
      QTest::keySequence(box, QKeySequence::SelectAll);
    } else if (verb == "type") {
      QTest::keyClicks(box, arg);
    } else if (verb == "key") {
      QTest::keySequence(box, QKeySequence(arg));
    } else if (verb == "copy") {
      QTest::keySequence(box, QKeySequence::Copy);
    } else if (verb == "paste") {
      if (step.contains(u':')) QApplication::clipboard()->setText(arg);
      QTest::keySequence(box, QKeySequence::Paste);
    } else {
      QFAIL(qPrintable("no such step: " + step));
    }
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
                                << "one\r\ntwo!";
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

  // A changed text keeps every character the user did not change: the line breaks of every
  // kind (CR LF, lone CR, U+2028, U+2029), no-break spaces, tabs. A line break typed is of the
  // value's own kind, one pasted comes as pasted, a copy takes the characters as they are. The
  // blanks around a text are shown trimmed, and the trimmed text is what the user edits.
  void editedTextKeepsWhatWasNotTouched_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("stored");  // none: a new record
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");
    const QString multi = QStringLiteral("Multiline Textfield");
    const QVariant none;
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    row("no-break space typed in a new record") << multi << none << "type:a\u00A0b" << "a\u00A0b";
    row("no-break space kept") << multi << QVariant("a\u00A0b") << "end|type:!" << "a\u00A0b!";
    row("CR LF kept") << multi << QVariant("one\r\ntwo\r\nthree") << "end|type:!"
                      << "one\r\ntwo\r\nthree!";
    row("lone CR kept") << multi << QVariant("one\rtwo") << "end|type:!" << "one\rtwo!";
    row("U+2028 kept") << multi << QVariant("one\u2028two") << "end|type:!" << "one\u2028two!";
    row("U+2029 kept") << multi << QVariant("one\u2029two") << "end|type:!" << "one\u2029two!";
    row("every kind kept, typed between")
        << multi << QVariant("a\r\nb\nc\rd\u2028e\u2029f\tg\uFEFFh") << "after:c|type:!"
        << "a\r\nb\nc!\rd\u2028e\u2029f\tg\uFEFFh";
    row("trimmed blanks, CR LF kept") << multi << QVariant(" one\r\ntwo ") << "end|type:!"
                                      << "one\r\ntwo!";
    row("Return in a CR LF value") << multi << QVariant("one\r\ntwo") << "end|key:Return|type:3"
                                   << "one\r\ntwo\r\n3";
    row("Shift+Return in a CR LF value")
        << multi << QVariant("one\r\ntwo") << "after:one|key:Shift+Return"
        << "one\r\n\r\ntwo";
    row("Return in a line-feed value") << multi << QVariant("one\ntwo") << "end|key:Return"
                                       << "one\ntwo\n";
    row("Return in a new record") << multi << none << "type:a|key:Return|type:b" << "a\nb";
    row("a CR LF deleted, the others kept")
        << multi << QVariant("a\r\nb\r\nc") << "after:a\n|key:Backspace" << "ab\r\nc";
    row("CR LF pasted in a new record") << multi << none << "paste:p\r\nq\rr" << "p\r\nq\rr";
    row("line feed pasted in a CR LF value")
        << multi << QVariant("one\r\ntwo") << "end|paste:\n3" << "one\r\ntwo\n3";
    row("pasted over a selection") << multi << QVariant("a\r\nb") << "all|paste:x\u00A0y"
                                   << "x\u00A0y";
    row("copied and pasted back") << multi << QVariant("a\r\nb\u00A0c\u2028d")
                                  << "all|copy|end|paste" << "a\r\nb\u00A0c\u2028da\r\nb\u00A0c\u2028d";
    // A long line is held in pieces: what joins them is no character of the value.
    const int piece = int(editor::MultiLineBox::kPieceChars);
    const QString digits = QString("0123456789").repeated(piece / 10 + 100);
    row("long line, typed at the end") << multi << QVariant(digits) << "end|type:!" << digits + "!";
    row("long line, Backspace after a join")
        << multi << QVariant(digits) << QString("at:%1|key:Backspace").arg(piece + 1)
        << QString(digits).remove(piece - 1, 1);
    row("long line, Delete before a join")
        << multi << QVariant(digits) << QString("at:%1|key:Delete").arg(piece)
        << QString(digits).remove(piece, 1);
    row("long line, Return at a join")
        << multi << QVariant(digits) << QString("at:%1|key:Return").arg(piece + 1)
        << QString(digits).insert(piece, "\n");
    row("long line copied and pasted back")
        << multi << QVariant(digits) << "all|copy|end|paste" << digits + digits;
    row("long line pasted in a new record") << multi << none << "paste:" + digits << digits;
    row("text box: no-break space and CR LF kept")
        << "Textfield" << QVariant("a\u00A0b\r\nc") << "end|type:!" << "a\u00A0b\r\nc!";
  }
  void editedTextKeepsWhatWasNotTouched() {
    QFETCH(QString, type);
    QFETCH(QVariant, stored);
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    AppFixture app;
    app.addFields(fieldOfType(type));
    if (stored.isValid()) app.addRecords({{stored.toString()}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, stored.isValid() ? Form1::cmdEditRecord : Form1::cmdCreateRecord);
    edit(f->mControls.first(), steps);
    if (QTest::currentTestFailed()) return;
    press(f, Form1::cmdSaveRecord);
    const QString saved = app.records().last()[1].toString();
    QVERIFY2(saved == expected, qPrintable(QStringLiteral("stored %1, expected %2")
                                               .arg(visible(saved), visible(expected))));
  }

  // A save the database refuses at the write (another program writing: the record was read and
  // its values stored into it before the write failed) leaves those values behind; one changed
  // back since must not be written with the next save's.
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
    DatabaseLock locker(app, DatabaseLock::Hold::Writes);
    auto refused = answerNextMessageBox(QMessageBox::Ok);
    press(f, Form1::cmdSaveRecord);
    QVERIFY(refused->seen);
    QVERIFY2(saysDatabaseInUse(refused->text), qPrintable(refused->text));
    // The save got as far as the write: the refused values are in the record.
    QCOMPARE(f->mRSRecords.EditMode(), adodb::adEditInProgress);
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
    if (cause == "past") f->mControlColumns.last() = 99;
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

  // A long line pasted into a box that Create New Record emptied goes in cheap to lay out, as
  // one shown by the program does: wrapped anywhere when wrapping at blanks would cost too much
  // (a 300 KB line without a blank took a minute, 1 MB never finished), and held in pieces.
  void longLinePastedIntoAnEmptiedBoxIsCheapToLayOut_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("atBlanks");
    QTest::newRow("100 KB without a blank") << QString(100000, QChar('x')) << false;
    QTest::newRow("100 KB of words") << QString("words ").repeated(20000) << true;
  }
  void longLinePastedIntoAnEmptiedBoxIsCheapToLayOut() {
    QFETCH(QString, pasted);
    QFETCH(bool, atBlanks);
    AppFixture app;
    app.addFields(fieldOfType("Multiline Textfield"));
    app.addRecords({{"short"}});
    Form1* f = app.openEditor();
    QVERIFY(f);
    press(f, Form1::cmdCreateRecord);
    auto* box = f->Text2[0];
    QCOMPARE(box->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit(box, "paste:" + pasted);
    QCOMPARE(box->wordWrapMode(), atBlanks ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                           : QTextOption::WrapAnywhere);
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
      QVERIFY(b.length() <= editor::MultiLineBox::kPieceChars + 1);
    press(f, Form1::cmdSaveRecord);
    QVERIFY(app.records().last()[1].toString() == pasted);  // QCOMPARE would print it all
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
