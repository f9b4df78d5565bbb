// The Access dialect: column types that keep text as written, and LIKE.
#include "tst_adodb_fixture.h"

#include <QtTest>

using namespace adodb;

// Most slots run statements against a fresh fixture database and read values back through a
// Recordset.
class TestAdodbDialect : public QObject {
  Q_OBJECT

 private:
  // The value of a one-column expression.
  static QVariant evaluate(Connection& connection, const QString& expression) {
    // The expression is selected with no from clause, and field 0 of the first and only record is
    // returned.
    Recordset rs;
    rs.Open(QStringLiteral("select ") + expression, connection, adOpenStatic, adLockReadOnly);
    return rs.Fields(0).Value();
  }

  // Null becomes the NULL keyword; anything else becomes quoted text with each quote doubled, so
  // it's gives 'it''s' and 42 gives '42'.
  static QString literal(const QVariant& value) {
    if (value.isNull()) return QStringLiteral("NULL");
    QString text = value.toString();
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
  }

 private slots:
  void initTestCase() { PELMORA_NEED_STORE(); }

  void translateSql_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // MEMO, LongText, longchar and note become TEXT only where they stand as a column's type, in a
    // definition or a cast. Names, aliases, quoted names, text, comments, constraint names and the
    // AS of an alias are left as written.
    QTest::newRow("add column memo")
        << "ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO"
        << "ALTER TABLE `CustomTable` ADD COLUMN [Phone] TEXT";
    QTest::newRow("add without COLUMN, constraints kept")
        << "alter table t add Phone memo not null default ''"
        << "alter table t add Phone TEXT not null default ''";
    QTest::newRow("create table, every long text type")
        << "CREATE TABLE t (ID INTEGER PRIMARY KEY, [Memo] MEMO, Note LongText, c longchar, d note)"
        << "CREATE TABLE t (ID INTEGER PRIMARY KEY, [Memo] TEXT, Note TEXT, c TEXT, d TEXT)";
    QTest::newRow("table constraint named memo")
        << "create table t (a memo, constraint memo unique (a))"
        << "create table t (a TEXT, constraint memo unique (a))";
    QTest::newRow("names and aliases are no types")
        << "select memo, note from t" << "select memo, note from t";
    QTest::newRow("alias without AS") << "select a note from t" << "select a note from t";
    QTest::newRow("quoted names and texts")
        << "select `memo`, [memo], \"memo\" from t where x = 'memo'"
        << "select `memo`, [memo], \"memo\" from t where x = 'memo'";
    QTest::newRow("create table as select")
        << "create table t as select count(x) note from u" << "create table t as select count(x) note from u";
    QTest::newRow("cast") << "select cast(x as memo), y as memo from t"
                          << "select cast(x as TEXT), y as memo from t";
    // A bracketed name holding a doubled ] becomes a backquoted name with ] made single, so its
    // content stays one name and is not read as statements.
    QTest::newRow("bracketed name holding ]")
        << "ALTER TABLE `CustomTable` ADD COLUMN [x]]; DELETE FROM CustomTable; --] MEMO"
        << "ALTER TABLE `CustomTable` ADD COLUMN `x]; DELETE FROM CustomTable; --` TEXT";
    // Only names holding a doubled ] are rewritten, and any backquote inside is doubled: [`]]]
    // gives ```]`, while [a`b] stays as it is.
    QTest::newRow("bracketed names holding ] and `")
        << "select [a]]b], []]]]], [a`b], [`]]] from t" << "select `a]b`, `]]`, [a`b], ```]` from t";
    // "[a]]" never closes, so the statement goes on unchanged.
    QTest::newRow("unclosed bracketed name left to the engine") << "select [a]] from t" << "select [a]] from t";
    QTest::newRow("after a comment and a statement")
        << "-- a memo\ncreate table a (x int); alter table a add column y memo"
        << "-- a memo\ncreate table a (x int); alter table a add column y TEXT";
  }

  void translateSql() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(adodb::translateSql(sql), expected);
  }

  // A MEMO column has text affinity: what goes in comes out, "" is not Null.
  void memoKeepsTextExactly_data() {
    QTest::addColumn<QVariant>("value");
    QTest::newRow("leading zeros") << QVariant(QStringLiteral("007"));
    QTest::newRow("decimal") << QVariant(QStringLiteral("1.0"));
    QTest::newRow("blanks") << QVariant(QStringLiteral(" 1 "));
    QTest::newRow("empty") << QVariant(QString(QLatin1String("")));
    // A null QString still counts as text: it must read back as an empty, non-null string, not as
    // Null.
    QTest::newRow("null string") << QVariant(QString());
    QTest::newRow("null") << QVariant();
  }

  void memoKeepsTextExactly() {
    QFETCH(QVariant, value);
    fixture::Database db;
    Connection connection = db.openWithTables();
    // translateSql turns this MEMO into TEXT, so stored values keep the text they were written as.
    connection.Execute(QStringLiteral("ALTER TABLE `CustomTable` ADD COLUMN [Phone] MEMO"));
    // Once through a literal in the statement, once through a bound value.
    connection.Execute(QStringLiteral("insert into CustomTable ([Phone]) values (%1)").arg(literal(value)));
    {
      Recordset editor;
      editor.Open(QStringLiteral("select * from CustomTable"), connection, adOpenKeyset, adLockOptimistic);
      editor.AddNew();
      editor.Fields(QStringLiteral("Phone")).setValue(value);
      editor.Update();
    }
    // Only a QVariant holding a QString counts as text; the plain invalid QVariant must read back
    // as Null in both rows.
    const bool isText = value.typeId() == QMetaType::QString;
    Recordset rs;
    rs.Open(QStringLiteral("select [Phone] from CustomTable"), connection, adOpenStatic, adLockReadOnly);
    // Two rows: one from the literal insert and one from the bound value of AddNew.
    QCOMPARE(rs.RecordCount(), 2L);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const QVariant read = rs.Fields(0).Value();
      QCOMPARE(read.isValid(), isText);
      if (!isText) continue;
      QCOMPARE(read.typeId(), int(QMetaType::QString));
      QCOMPARE(read.toString(), value.toString());
      QVERIFY(!read.toString().isNull());
    }
  }

  // Any valid UTF-8 text comes back as it was written, character for character, and the file
  // holds its UTF-8 bytes exactly.
  void textsRoundTripUnchanged_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("leading U+FEFF") << QStringLiteral(u"\uFEFFfirst");
    QTest::newRow("U+FEFF alone") << QString(QChar(0xFEFF));
    QTest::newRow("CR LF") << QString("one\r\ntwo\r\n");
    QTest::newRow("lone CR") << QString("one\rtwo");
    // The explicit length of 4 keeps both NULs, where a length found by scanning would stop at the
    // first one.
    QTest::newRow("NUL inside") << QString::fromUtf16(u"a\u0000b\u0000", 4);
    QTest::newRow("outside the BMP") << QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x90\x8D\x88");
    QTest::newRow("padded") << QString("  padded  ");
    QTest::newRow("blanks only") << QString(" \t ");
    QTest::newRow("everything") << QString(QStringLiteral(u"\uFEFF  x\r\ny\rz\u0000\U0001F600  "));
  }

  void textsRoundTripUnchanged() {
    QFETCH(QString, text);
    fixture::Database db;
    Connection connection = db.openWithTables();
    fixture::addPeople(connection, {{"Smith", "Paris"}});
    // A text holding NUL on the server takes the refusal branch: Update fails with CommandError,
    // the edit stays in progress, and CancelUpdate brings back Paris.
    if (fixture::onServer() && text.contains(QChar(0))) {
      // The server's texts cannot hold NUL: refused, saying so, and nothing written.
      Recordset editor;
      editor.Open(QStringLiteral("select * from CustomTable"), connection, adOpenKeyset, adLockOptimistic);
      editor.Fields(QStringLiteral("City")).setValue(text);
      const auto error = fixture::errorOf([&] { editor.Update(); });
      QVERIFY(error);
      QCOMPARE(error->Number(), errors::CommandError);
      QVERIFY2(error->Description().contains(QStringLiteral("NUL character")), qPrintable(error->Description()));
      QCOMPARE(editor.EditMode(), adEditInProgress);
      editor.CancelUpdate();
      QCOMPARE(editor.Fields(QStringLiteral("City")).Value(), QVariant(QStringLiteral("Paris")));
      return;
    }
    {
      Recordset editor;
      editor.Open(QStringLiteral("select * from CustomTable"), connection, adOpenKeyset, adLockOptimistic);
      editor.Fields(QStringLiteral("City")).setValue(text);  // an update of a stored record
      editor.Update();
      // Update reads the record back, so this compares the text as it came from the table.
      QCOMPARE(editor.Fields(QStringLiteral("City")).Value().toString(), text);
      editor.AddNew();  // an insert
      editor.Fields(QStringLiteral("Name")).setValue(text);
      editor.Fields(QStringLiteral("City")).setValue(text);
      editor.Update();
      QCOMPARE(editor.Fields(QStringLiteral("Name")).Value().toString(), text);
    }
    // The expected bytes are the UTF-8 of the text as uppercase hex, compared with hex() of the
    // stored columns, so a dropped or changed byte such as U+FEFF or NUL would show.
    const QString hex = QString::fromLatin1(text.toUtf8().toHex().toUpper());
    // A table cursor and the ordered snapshot must both return the text unchanged.
    for (const char* sql : {"select * from CustomTable", "select * from CustomTable order by ID"}) {
      Recordset rs;
      rs.Open(QString::fromLatin1(sql), connection, adOpenStatic, adLockReadOnly);
      QCOMPARE(rs.Fields(QStringLiteral("City")).Value().toString(), text);
      rs.MoveNext();
      QCOMPARE(rs.Fields(QStringLiteral("Name")).Value().toString(), text);
      QCOMPARE(rs.Fields(QStringLiteral("City")).Value().toString(), text);
    }
    Recordset raw;
    // ID 2 is the record from AddNew, whose Name and City were both set to the text.
    raw.Open(QStringLiteral("select hex([Name]), hex([City]) from CustomTable where ID = 2"), connection,
             adOpenStatic, adLockReadOnly);
    QCOMPARE(raw.Fields(0).Value().toString(), hex);
    QCOMPARE(raw.Fields(1).Value().toString(), hex);
  }

  // A name with a leading U+FEFF is a name of its own.
  void columnNamesKeepEveryCharacter() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    const QString name = QStringLiteral(u"\uFEFFName");  // fromUtf16 would drop it
    connection.Execute(QStringLiteral("ALTER TABLE CustomTable ADD COLUMN [%1] MEMO").arg(name));
    Recordset rs;
    rs.Open(QStringLiteral("select * from CustomTable"), connection, adOpenKeyset, adLockOptimistic);
    // The added column is ordinal 3, after ID, Name and City.
    QCOMPARE(rs.FieldName(3), name);
    rs.Close();
    rs.Open(QStringLiteral("select [%1] from CustomTable").arg(name), connection, adOpenStatic, adLockReadOnly);
    QCOMPARE(rs.FieldName(0), name);
  }

  // LIKE compares without regard to case across accented, Greek and Cyrillic letters, without
  // expanding ß to SS. "_" is one character however many UTF-8 bytes it takes. Brackets give
  // ranges and lists, with ! to negate. An unclosed [ is literal, and Null on either side gives
  // Null; a match is 1LL and a miss 0LL.
  void like_data() {
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QVariant>("pattern");
    QTest::addColumn<QVariant>("expected");
    const QVariant yes(1LL), no(0LL), null;
    auto row = [](const char* name, const QVariant& text, const QVariant& pattern, const QVariant& expected) {
      QTest::newRow(name) << text << pattern << expected;
    };
    auto s = [](const char* text) { return QVariant(QString::fromUtf8(text)); };
    row("prefix", s("Smith"), s("Sm%"), yes);
    row("prefix, other case", s("smith"), s("SM%"), yes);
    row("prefix not inside", s("Asmith"), s("Sm%"), no);
    row("accent lower to upper", s("Émile"), s("é%"), yes);
    row("accent upper to lower", s("émile"), s("%É%"), yes);
    row("accent is not the bare letter", s("Emile"), s("é%"), no);
    // The whole text must match, and ß is not read as "ss", so the lengths differ and there is no
    // match.
    row("sharp s is not ss", s("Straße"), s("STRASSE"), no);
    row("capital sharp s", s("STRAẞE"), s("straße"), yes);
    row("greek", s("ΣΟΦΊΑ"), s("σοφία"), yes);
    row("greek final sigma", s("Οδυσσεύς"), s("%ΣΣΕΎΣ"), yes);
    row("cyrillic", s("Москва"), s("мОСК%"), yes);
    row("one character", s("abc"), s("a_c"), yes);
    row("one character is not none", s("ac"), s("a_c"), no);
    row("one character of two bytes", s("aéc"), s("a_c"), yes);
    row("one character of four bytes", s("a😀c"), s("a_c"), yes);
    row("any run inside", s("abc"), s("%b%"), yes);
    row("any run alone, empty text", s(""), s("%"), yes);
    row("one on empty text", s(""), s("_"), no);
    row("backtracking", s("mississippi"), s("%iss%ipp%"), yes);
    row("backtracking fails", s("mississippi"), s("%iss%ipx%"), no);
    row("whole text", s("Smith"), s("smith"), yes);
    row("no trailing part", s("Smith "), s("smith"), no);
    row("range", s("b1"), s("[a-c]1"), yes);
    row("range, other case", s("B1"), s("[a-c]1"), yes);
    row("out of range", s("d1"), s("[a-c]1"), no);
    row("list", s("y"), s("[xyz]"), yes);
    row("negated list", s("x"), s("[!a]"), yes);
    row("negated list refuses", s("a"), s("[!a]"), no);
    row("negated list refuses other case", s("A"), s("[!a]"), no);
    // É matches the lowercase range à-ï without regard to case.
    row("range of accented letters", s("É"), s("[à-ï]"), yes);
    row("unclosed bracket", s("[ab"), s("[ab"), yes);
    row("unclosed bracket inside", s("a[b"), s("a[%"), yes);
    row("unclosed bracket is literal", s("ab"), s("[ab"), no);
    row("bracket for a literal percent", s("50%"), s("50[%]"), yes);
    row("bracket percent is not a wildcard", s("500"), s("50[%]"), no);
    row("null text", null, s("%"), null);
    row("null pattern", s("abc"), null, null);
    // An integer is matched through its text, "42".
    row("number as text", QVariant(42LL), s("4%"), yes);
  }

  void like() {
    QFETCH(QVariant, text);
    QFETCH(QVariant, pattern);
    QFETCH(QVariant, expected);
    fixture::Database db;
    Connection connection = db.open();
    // An integer goes into the statement bare, not quoted, so LIKE receives a number.
    const QString textSql = text.typeId() == QMetaType::LongLong ? text.toString() : literal(text);
    QCOMPARE(evaluate(connection, textSql + QStringLiteral(" like ") + literal(pattern)), expected);
  }

  void likeEscape() {
    fixture::Database db;
    Connection connection = db.open();
    // After the escape character, % is a literal percent sign; an escape of two characters raises
    // CommandError.
    QCOMPARE(evaluate(connection, QStringLiteral("'a%b' like 'a!%b' escape '!'")), QVariant(1LL));
    QCOMPARE(evaluate(connection, QStringLiteral("'axb' like 'a!%b' escape '!'")), QVariant(0LL));
    QCOMPARE(fixture::errorNumber([&] { evaluate(connection, QStringLiteral("'a' like 'a' escape 'xy'")); }),
             errors::CommandError);
  }

  // The search window's statement, with its trailing blank, over a table.
  void searchStatement() {
    fixture::Database db;
    Connection connection = db.openWithTables();
    // Smith matches by Name, Jones by City Smyrna, and smythe by Name without regard to case. Ösm
    // matches only through Småland. Brown matches neither column.
    fixture::addPeople(connection, {{"Smith", "Paris"}, {"Jones", "Smyrna"}, {"Brown", "Oslo"},
                                    {"smythe", "Sm"}, {"Ösm", "Småland"}});
    Recordset rs;
    rs.Open(QStringLiteral("select * from CustomTable where [Name] like 'Sm%' or [City] like 'Sm%' "),
            connection, adOpenStatic, adLockReadOnly);
    QStringList names;
    for (; !rs.IsEOF(); rs.MoveNext()) names << rs.Fields(QStringLiteral("Name")).Value().toString();
    QCOMPARE(names, QStringList({"Smith", "Jones", "smythe", "Ösm"}));
    QCOMPARE(rs.RecordCount(), 4L);
    QCOMPARE(rs.LockType(), adLockReadOnly);
  }
};

QTEST_GUILESS_MAIN(TestAdodbDialect)
#include "tst_adodb_dialect.moc"
