// The CSV reader: RFC 4180 records, the separator and the encoding as found or given, every value
// exactly as the file holds it, and what it cannot read said, never shifted or replaced.
#include "reader_fixture.h"

#include <QRandomGenerator>
#include <QStringEncoder>

using namespace readertest;

namespace {

// Encodes the text in the given encoding with a byte order mark in front, so the reader can find
// the encoding without being told.
QByteArray utf16(const QString& text, QStringEncoder::Encoding encoding) {
  QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
  return encoder(text);
}

// A value as RFC 4180 writes it: quoted when it holds a separator, a quote or a line break, or
// when it is empty but no Null.
QString quoted(const QString& value, bool null) {
  // A Null is written as nothing between separators. The reader takes that back as a Null, not as
  // an empty text.
  if (null) return QString();
  // A value is written bare only when it is non-empty and holds no comma, quote, CR or LF. An
  // empty text must be quoted so it is not read back as a Null.
  if (!value.isEmpty() && !value.contains(QRegularExpression(QStringLiteral("[,\"\r\n]"))))
    return value;
  // Doubles each quote and wraps the whole value in quotes, so the value a"b is written as "a""b".
  return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
         QLatin1Char('"');
}

}  // namespace

class TestImportCsv : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every test function. The folder is made once with the test object, so this only
  // confirms it could be created.
  void init() { QVERIFY(dir_.isValid()); }

  // Each case gives the file's bytes, an optional delimiter and what the reader must yield: the
  // header as column names, each record's values, and one problem text per record. The problem
  // text is empty where the record reads cleanly. In the rows, <null> stands for a Null and
  // <problem: …> for a value that could not be read.
  void records_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("delimiter");  // empty: sniffed
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("rowProblems");
    const QString none;
    // A comma, doubled quotes, CRLF and a bare LF inside quotes all stay in the value as written,
    // and the record is still one row.
    QTest::newRow("quoted separators, quotes and line breaks")
        << QByteArray("a,b\r\n\"x,y\",\"say \"\"hi\"\"\r\nand\nbye\"\r\n") << none
        << QStringList{"a", "b"} << QList<QStringList>{{"x,y", "say \"hi\"\r\nand\nbye"}}
        << QStringList{""};
    // The last record is read although no line end follows it.
    QTest::newRow("LF, and a last line without a line end")
        << QByteArray("a,b\n1,2\n3,4") << none << QStringList{"a", "b"}
        << QList<QStringList>{{"1", "2"}, {"3", "4"}} << QStringList{"", ""};
    // Each lone CR ends a line, just as CRLF and LF do.
    QTest::newRow("a lone CR ends a line")
        << QByteArray("a,b\r1,2\r3,4\r") << none << QStringList{"a", "b"}
        << QList<QStringList>{{"1", "2"}, {"3", "4"}} << QStringList{"", ""};
    // In the first record, ,"",x gives a Null, an empty text and x. In the second, the trailing
    // comma leaves a third, unquoted empty value, which is a Null.
    QTest::newRow("an unquoted empty value is a Null, a quoted one an empty text")
        << QByteArray("a,b,c\n,\"\",x\n1,2,\n") << none << QStringList{"a", "b", "c"}
        << QList<QStringList>{{"<null>", "", "x"}, {"1", "2", "<null>"}} << QStringList{"", ""};
    // Nothing is trimmed or converted: leading zeros, blanks at both ends and the exponent form
    // stay as the file holds them.
    QTest::newRow("leading zeros, blanks and numbers as written")
        << QByteArray("a,b,c\n00123, two  blanks ,1.50E+3\n") << none
        << QStringList{"a", "b", "c"} << QList<QStringList>{{"00123", " two  blanks ", "1.50E+3"}}
        << QStringList{""};
    // A short or long record keeps its own number of values, and its problem names both counts.
    // The record with three values gets none.
    QTest::newRow("ragged rows given as they stand")
        << QByteArray("a,b,c\n1,2\n1,2,3,4\n5,6,7\n") << none << QStringList{"a", "b", "c"}
        << QList<QStringList>{{"1", "2"}, {"1", "2", "3", "4"}, {"5", "6", "7"}}
        << QStringList{"it holds 2 values where the header names 3 columns",
                       "it holds 4 values where the header names 3 columns", ""};
    // Empty lines, ending in LF or CRLF, yield neither a row nor a problem entry.
    QTest::newRow("empty lines passed over")
        << QByteArray("a,b\n\n1,2\r\n\r\n3,4\n\n") << none << QStringList{"a", "b"}
        << QList<QStringList>{{"1", "2"}, {"3", "4"}} << QStringList{"", ""};
    // The first line sep=; sets the separator and is not the header, so the comma in 1,5 belongs
    // to the value.
    QTest::newRow("Excel's sep= line") << QByteArray("sep=;\na;b\n1,5;2\n") << none
                                       << QStringList{"a", "b"}
                                       << QList<QStringList>{{"1,5", "2"}} << QStringList{""};
    // Semicolons are chosen even though a comma appears inside both values of the record.
    QTest::newRow("semicolons sniffed") << QByteArray("name;amount\nSmith, John;1,50\n") << none
                                        << QStringList{"name", "amount"}
                                        << QList<QStringList>{{"Smith, John", "1,50"}}
                                        << QStringList{""};
    // Tab wins over the comma and semicolon, which appear only within values.
    QTest::newRow("tabs sniffed") << QByteArray("a\tb\n1,2\t3;4\n") << none
                                  << QStringList{"a", "b"} << QList<QStringList>{{"1,2", "3;4"}}
                                  << QStringList{""};
    // The semicolons all sit inside quotes, so only the comma counts, once per line.
    QTest::newRow("separators inside quotes do not count")
        << QByteArray("\"a;x\",b\n\"1;2;3\",4\n") << none << QStringList{"a;x", "b"}
        << QList<QStringList>{{"1;2;3", "4"}} << QStringList{""};
    // With a given separator nothing is sniffed, and the commas stay inside b,c and 2,3.
    QTest::newRow("the delimiter given") << QByteArray("a|b,c\n1|2,3\n") << QStringLiteral("|")
                                         << QStringList{"a", "b,c"}
                                         << QList<QStringList>{{"1", "2,3"}} << QStringList{""};
    // The unclosed quote swallows the rest of the file, so 2,3 never becomes a row. The value is
    // reported as a problem, while the record itself has no row problem.
    QTest::newRow("a quote never closed")
        << QByteArray("a,b\n1,\"open\n2,3\n") << none << QStringList{"a", "b"}
        << QList<QStringList>{{"1", "<problem: its opening quote is never closed>"}}
        << QStringList{""};
    // Any text after a closing quote, even a single blank, makes that value a problem. The rest of
    // the record is kept.
    QTest::newRow("text after a closing quote")
        << QByteArray("a,b\n\"x\"y,2\n\"z\" ,3\n") << none << QStringList{"a", "b"}
        << QList<QStringList>{{"<problem: text follows its closing quote>", "2"},
                              {"<problem: text follows its closing quote>", "3"}}
        << QStringList{"", ""};
    // A quote that does not open a value is kept as an ordinary character.
    QTest::newRow("a quote inside an unquoted value is text")
        << QByteArray("a,b\n5\" screw,2\n") << none << QStringList{"a", "b"}
        << QList<QStringList>{{"5\" screw", "2"}} << QStringList{""};
    // A header alone gives column names, but no rows and so no row problems.
    QTest::newRow("a header and no records") << QByteArray("a,b\r\n") << none
                                             << QStringList{"a", "b"} << QList<QStringList>{}
                                             << QStringList{};
    // An empty file yields no columns at all.
    QTest::newRow("an empty file") << QByteArray() << none << QStringList{}
                                   << QList<QStringList>{} << QStringList{};
    // With one column, every line is one value. The quoted empty line is an empty text, not an
    // empty line to pass over.
    QTest::newRow("one column") << QByteArray("a\nx\n\"\"\ny") << none << QStringList{"a"}
                                << QList<QStringList>{{"x"}, {""}, {"y"}}
                                << QStringList{"", "", ""};
  }

  void records() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, delimiter);
    import::Options options;
    // An empty delimiter leaves the option unset so the reader sniffs. Otherwise only the first
    // character is used.
    if (!delimiter.isEmpty()) options.delimiter = delimiter.at(0);
    const ReadTable read = readFile(writeFile(dir_, QStringLiteral("t.csv"), bytes), options);
    QTEST(read.columns, "columns");
    QTEST(read.rows, "rows");
    QTEST(read.rowProblems, "rowProblems");
  }

  // Checks which separator openSource settles on before any record is read. The file name is part
  // of the data because its extension decides when the content cannot.
  void settledDelimiter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("delimiter");
    QTest::newRow("comma") << "t.csv" << QByteArray("a,b\n1,2\n") << ",";
    QTest::newRow("semicolon") << "t.csv" << QByteArray("a;b\n1;2\n") << ";";
    QTest::newRow("tab") << "t.txt" << QByteArray("a\tb\n1\t2\n") << "\t";
    QTest::newRow("sep= line") << "t.csv" << QByteArray("sep=|\na|b\n") << "|";
    // The only column holds no separator, so the choice falls back on the extension: a comma for
    // .csv, a Tab for .tsv.
    QTest::newRow("none in one column: .csv") << "t.csv" << QByteArray("a\n1\n") << ",";
    QTest::newRow("none in one column: .tsv") << "t.tsv" << QByteArray("a\n1\n") << "\t";
    // In the second line commas outnumber semicolons two to one. Only the semicolon appears
    // exactly once on every line, and it is chosen.
    QTest::newRow("the regular one wins over the more frequent")
        << "t.csv" << QByteArray("a;b\n1,2,3;4\n5;6\n") << ";";
  }

  void settledDelimiter() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    auto source = import::openSource(writeFile(dir_, name, bytes));
    QTEST(QString(source->settled().delimiter), "delimiter");
  }

  // Each case gives the encoding passed in (empty lets the reader detect it), the encoding the
  // source settles on, and the header and single record expected.
  void encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("settled");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("values");
    const QString none;
    // The leading byte order mark makes the file UTF-8, and the mark is not part of the first
    // column name.
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBFname\nP\xC3\xA4ivi\n") << none << "UTF-8"
        << QStringList{"name"} << QStringList{"Päivi"};
    // Text that is valid UTF-8 throughout, including characters outside the BMP, is read as UTF-8
    // without any byte order mark.
    QTest::newRow("strict UTF-8") << QString("name,x\nМир 😀,ϰαὶ\n").toUtf8() << none << "UTF-8"
                                  << QStringList{"name", "x"} << QStringList{"Мир 😀", "ϰαὶ"};
    // A file that is not valid UTF-8 is read as Windows-1252, each byte as that code page maps it.
    QTest::newRow("else Windows-1252") << QByteArray("name\nCaf\xE9 \x80 5 \x81\n") << none
                                       << "Windows-1252" << QStringList{"name"}
                                       << QStringList{QStringLiteral("Café € 5 \u0081")};
    // The byte order mark sets UTF-16LE, and the CRLF inside the quoted value survives decoding.
    QTest::newRow("UTF-16LE with a byte order mark")
        << utf16(QStringLiteral("name,x\r\n😀,\"Ω\r\n\"\r\n"), QStringEncoder::Utf16LE) << none
        << "UTF-16LE" << QStringList{"name", "x"} << QStringList{"😀", "Ω\r\n"};
    QTest::newRow("UTF-16BE with a byte order mark")
        << utf16(QStringLiteral("name\n𝄞 clef\n"), QStringEncoder::Utf16BE) << none
        << "UTF-16BE" << QStringList{"name"} << QStringList{"𝄞 clef"};
    // A given UTF-16 with no byte order in its name takes the order from the mark, here
    // big-endian.
    QTest::newRow("UTF-16 given, its byte order from the byte order mark")
        << utf16(QStringLiteral("name\n𝄞\n"), QStringEncoder::Utf16BE) << "UTF-16" << "UTF-16BE"
        << QStringList{"name"} << QStringList{"𝄞"};
    // A given encoding overrides detection: the two bytes of one UTF-8 character become two
    // Windows-1252 characters.
    QTest::newRow("Windows-1252 given for what would be UTF-8")
        << QByteArray("name\n\xC3\xA9\n") << "windows-1252" << "Windows-1252"
        << QStringList{"name"} << QStringList{QStringLiteral("Ã©")};
    QTest::newRow("another encoding given by name")
        << QByteArray("name\n\xED\xC9\xD2\n") << "KOI8-R" << "KOI8-R" << QStringList{"name"}
        << QStringList{"Мир"};
    // Only a mark at the very start of the file is dropped. One at the start of a later value
    // stays in it as U+FEFF.
    QTest::newRow("a byte order mark inside the file is text")
        << QByteArray("a,b\n\xEF\xBB\xBFx,y\n") << none << "UTF-8" << QStringList{"a", "b"}
        << QStringList{QStringLiteral("\uFEFFx"), "y"};
    // With UTF-8 given, a value holding invalid bytes becomes a problem on its own. The other
    // value of the record is read normally.
    QTest::newRow("bytes that are no UTF-8 in a file read as UTF-8")
        << QByteArray("a,b\nok,caf\xE9\n") << "UTF-8" << "UTF-8" << QStringList{"a", "b"}
        << QStringList{"ok", "<problem: it holds bytes that are not valid UTF-8>"};
    // The length is given because the literal holds NUL bytes, which would otherwise end the array
    // at the first one. The unpaired surrogate makes only its own value a problem.
    QTest::newRow("a lone surrogate in UTF-16")
        << (QByteArray("\xFF\xFE") + QByteArray("n\0,\0m\0\n\0a\0\x00\xD8,\0b\0\n\0", 18)) << none
        << "UTF-16LE" << QStringList{"n", "m"}
        << QStringList{"<problem: it holds bytes that are not valid UTF-16LE>", "b"};
  }

  void encodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, given);
    import::Options options;
    options.encoding = given;
    const QString path = writeFile(dir_, QStringLiteral("t.csv"), bytes);
    // The source is opened once only to see the settled encoding. readFile then reads the file
    // with the same options.
    QTEST(import::openSource(path, options)->settled().encoding, "settled");
    const ReadTable read = readFile(path, options);
    QTEST(read.columns, "columns");
    // Every case holds exactly one record, so rows.value(0) is the whole record.
    QCOMPARE(read.rows.size(), 1);
    QTEST(read.rows.value(0), "values");
  }

  // The encoding is chosen from the file's start; bytes further on that do not fit it are said
  // for their value alone.
  void invalidBytesFarIntoTheFile() {
    // Five thousand plain ASCII records fill the start of the file, so detection sees only valid
    // UTF-8 and settles on it.
    QByteArray bytes("id,name\n");
    for (int i = 0; i < 5000; ++i) bytes += QByteArray::number(i) + ",plain ascii text\n";
    // Record 5000 holds a byte that is invalid in UTF-8, and record 5001 holds valid multibyte
    // UTF-8. The literal is split so the hex escape ends before the e.
    bytes += "5000,caf\xE9\n5001,Gr\xC3\xBC\xC3\x9F" "e\n";
    const ReadTable read = readFile(writeFile(dir_, QStringLiteral("t.csv"), bytes));
    // All 5002 records arrive, so the bad byte costs one value, not the row or the rest of the
    // file.
    QCOMPARE(read.rows.size(), 5002);
    QCOMPARE(read.rows.at(5000),
             QStringList({"5000", "<problem: it holds bytes that are not valid UTF-8>"}));
    QCOMPARE(read.rows.at(5001), QStringList({"5001", "Grüße"}));
  }

  void rowNumbersAreLines() {
    const ReadTable read = readFile(writeFile(
        dir_, QStringLiteral("t.csv"), "sep=,\na,b\n\"1\r\n2\",x\n\n\"3\r4\",y\r\nz,\"\n\"\nlast,w"));
    QCOMPARE(read.rows.size(), 4);
    QCOMPARE(read.rowNumbers, QList<qint64>({3, 6, 8, 10}));
  }

  // Random values with every character that matters, written as RFC 4180 writes them in files
  // of a few MB, read back the same wherever a buffer ends.
  void roundTrip_data() {
    // -1 marks UTF-8 without a byte order mark. Any other value is a QStringEncoder encoding
    // stored as an int.
    QTest::addColumn<int>("encoding");  // -1: UTF-8 without a byte order mark
    QTest::newRow("UTF-8") << -1;
    QTest::newRow("UTF-16LE") << int(QStringEncoder::Utf16LE);
  }

  void roundTrip() {
    QFETCH(int, encoding);
    // The pieces cover both line ends, a lone CR, single and doubled quotes, every candidate
    // separator, and multibyte characters, some outside the BMP. A buffer end can therefore fall
    // inside any of them.
    const QStringList pieces = {"a", "Z", " ", ",", "\"", "\r\n", "\n", "\r", "00", "ä",
                                "Ω", "漢", "😀", "𝄞", ";", "\t", "\"\"", "x y", "1.5E+3"};
    // A fixed seed builds the same file on every run, so a failure can be repeated.
    QRandomGenerator random(20240229);
    const int columns = 7;
    QList<QStringList> expected;
    QString text = QStringLiteral("c1,c2,c3,c4,c5,c6,c7\r\n");
    QList<qint64> lines;
    qint64 line = 2;
    // About 1.5 million UTF-16 code units of text make a file of a few MB in either encoding.
    while (text.size() < 1500000) {
      QStringList row, cells;
      for (int c = 0; c < columns; ++c) {
        const bool null = random.bounded(10) == 0;
        QString value;
        // bounded(n) gives 0 to n-1, so a value holds 0 to 11 pieces, or 0 to 199 in the last
        // column. Zero pieces give an empty text, which quoted() writes as "".
        for (int n = random.bounded(c == 6 ? 200 : 12); n > 0; --n)
          value += pieces.at(random.bounded(int(pieces.size())));
        row << (null ? QStringLiteral("<null>") : value);
        cells << quoted(value, null);
      }
      expected << row;
      lines << line;
      const QString record = cells.join(QLatin1Char(',')) + (random.bounded(2) ? "\r\n" : "\n");
      text += record;
      // The line count advances by every LF plus every CR not followed by LF, so a CRLF counts
      // once. For example, a record holding a\r\nb\rc and ending in LF moves the line on by 3.
      line += record.count(QLatin1Char('\n')) + record.count(QRegularExpression("\r(?!\n)"));
    }
    const QByteArray bytes =
        encoding < 0 ? text.toUtf8() : utf16(text, QStringEncoder::Encoding(encoding));
    const ReadTable read = readFile(writeFile(dir_, QStringLiteral("t.csv"), bytes));
    QCOMPARE(read.columns.size(), columns);
    QCOMPARE(read.rows.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
      if (read.rows.at(i) != expected.at(i)) QCOMPARE(read.rows.at(i), expected.at(i));
    QCOMPARE(read.rowNumbers, lines);
    // Every row problem must be empty, so joining them gives an empty text.
    QVERIFY(read.rowProblems.join(QString()).isEmpty());
  }

  // Options and files the reader must refuse with these exact messages. In a message, %1 stands
  // for the file's path.
  void refused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("error");
    QTest::newRow("an unknown encoding")
        << "t.csv" << QByteArray("a\n") << "klingon" << ""
        << "\"klingon\" is no encoding a CSV file can be read in; try UTF-8, Windows-1252, "
           "ISO-8859-1 or UTF-16LE.";
    // UTF-32 is refused even though it names a real encoding.
    QTest::newRow("an encoding that cuts characters into bytes a separator could be")
        << "t.csv" << QByteArray("a\n") << "UTF-32" << ""
        << "\"UTF-32\" is no encoding a CSV file can be read in; try UTF-8, Windows-1252, "
           "ISO-8859-1 or UTF-16LE.";
    QTest::newRow("a quote for a separator")
        << "t.csv" << QByteArray("a\n") << "" << "\""
        << "\"\"\" cannot separate the values of a CSV file: choose one character such as a "
           "comma, a semicolon, a Tab or |.";
    QTest::newRow("an unknown kind") << "t.pdf" << QByteArray("%PDF") << "" << ""
                                     << "\"%1\" is of no kind Pelmora imports from: choose an "
                                        "Access database (.mdb, .accdb), a workbook (.xlsx, "
                                        ".ods) or a CSV file (.csv, .tsv, .txt).";
    // The same leading bytes give a different message under .xlsx than under .xls, so the
    // extension takes part in the choice.
    QTest::newRow("a workbook protected by a password")
        << "t.xlsx" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") << "" << ""
        << "\"%1\" is protected by a password: save it without one in Excel and import that.";
    QTest::newRow("an old Excel workbook")
        << "t.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") << "" << ""
        << "\"%1\" is a workbook of Excel 97-2003 (.xls), which Pelmora cannot read: save it as "
           "an Excel workbook (.xlsx) and import that.";
  }

  void refused() {
    QFETCH(QString, name);
    QFETCH(QString, encoding);
    QFETCH(QString, delimiter);
    QFETCH(QString, error);
    QFETCH(QByteArray, bytes);
    const QString path = writeFile(dir_, name, bytes);
    import::Options options;
    options.encoding = encoding;
    if (!delimiter.isEmpty()) options.delimiter = delimiter.at(0);
    // In an expected message, %1 is replaced by the path with native separators.
    QCOMPARE(errorOf([&] { readFile(path, options); }),
             error.contains("%1") ? error.arg(QDir::toNativeSeparators(path)) : error);
  }

  // Opening alone reports a missing path or a folder, before any option or content matters.
  void missingFileAndFolder() {
    const QString missing = dir_.filePath(QStringLiteral("missing.csv"));
    QCOMPARE(errorOf([&] { import::openSource(missing); }),
             QStringLiteral("\"%1\" does not exist.").arg(QDir::toNativeSeparators(missing)));
    QCOMPARE(errorOf([&] { import::openSource(dir_.path()); }),
             QStringLiteral("\"%1\" is a folder.").arg(QDir::toNativeSeparators(dir_.path())));
  }

 private:
  // One temporary folder for the whole test object, removed with it.
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestImportCsv)
#include "tst_import_csv.moc"
