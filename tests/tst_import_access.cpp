// The Access reader on Jet 3 to ACE 14 files: every value exact where mdbtools' own text
// conversion is not (old dates, emoji, long memos, compressed Unicode), and the columns it cannot
// read said, never guessed.
//
// First, and alone: mdbtools.h compiles as C++ only with <glib.h> included before it.
#include "import/access_mdbtools.h"

#include "reader_fixture.h"

#include <cstring>

using namespace readertest;

namespace {

QString fixture(const QString& name) {
  return QStringLiteral(PELMORA_SOURCE_DIR "/tests/fixtures/access/") + name;
}

QByteArray le32(quint32 n) {
  QByteArray bytes(4, Qt::Uninitialized);
  for (int i = 0; i < 4; ++i) bytes[i] = char(n >> (8 * i));
  return bytes;
}

QByteArray utf16Bytes(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return file.readAll();
}

// The memo field whose stored form is inlineField (a short memo kept in its row) made to point
// at long-value pages appended to the file: one page holding the bytes (single), or a chain of
// pages holding pieces of chunk bytes each.
void pointMemoAtPages(QByteArray* file, const QByteArray& inlineField, const QByteArray& bytes,
                      bool single, int chunk) {
  const int pageSize = 4096;
  const quint32 first = quint32(file->size() / pageSize);
  const int pages = single ? 1 : int((bytes.size() + chunk - 1) / chunk);
  for (int i = 0; i < pages; ++i) {
    QByteArray page(pageSize, '\0');
    page[0] = 0x01;  // a data page
    page[1] = 0x01;
    page.replace(4, 4, "LVAL");
    page.replace(12, 2, le32(1).left(2));  // one row
    const QByteArray row =
        single ? bytes
               : le32(i + 1 < pages ? (first + quint32(i) + 1) << 8 : 0) + bytes.mid(i * chunk, chunk);
    const int start = pageSize - int(row.size());
    page.replace(14, 2, le32(quint32(start)).left(2));
    page.replace(start, row.size(), row);
    file->append(page);
  }
  const QByteArray header = le32(quint32(bytes.size()) | (single ? 0x40000000u : 0u)) + le32(first << 8);
  int found = 0;
  for (qsizetype at = file->indexOf(inlineField); at >= 0; at = file->indexOf(inlineField, at + 1)) {
    file->replace(at, header.size(), header);
    ++found;
  }
  QVERIFY(found > 0);
}

QByteArray inlineMemo(const char* text) {
  const QByteArray stored = QByteArray("\xFF\xFE") + text;  // compressed Unicode
  return le32(quint32(stored.size()) | 0x80000000u) + QByteArray(8, '\0') + stored;
}

QList<QStringList> table1Rows() {
  return {{"a", "b", "0", "0", "0", "0", "1981-12-12", "0.00", "0"},
          {"abcdefg", "hijklmnop", "2", "222", "333333333", "444.555", "1974-09-21", "3.50", "1"}};
}

}  // namespace

class TestImportAccess : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(dir_.isValid()); }

  void tables_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("tables");
    QTest::newRow("Jet 3") << "testV1997.mdb" << QStringList({"Table1", "Table2", "Table3", "Table4"});
    QTest::newRow("Jet 4") << "testUnicodeCompV2003.mdb" << QStringList({"Table"});
    QTest::newRow("ACE 12") << "testV2007.accdb" << QStringList({"Table1", "Table2", "Table3", "Table4"});
    QTest::newRow("ACE 14") << "testEmoticonsV2010.accdb" << QStringList({"data"});
  }

  void tables() {
    QFETCH(QString, file);
    QVERIFY(import::isAccessDatabase(fixture(file)));
    auto source = import::openSource(fixture(file));
    QCOMPARE(source->kind(), QStringLiteral("Access database"));
    QTEST(source->tableNames(), "tables");
  }

  // Every type's values as Access shows them, in full: Yes/No as 1 and 0, currency with at
  // least two decimals; Text sizes in characters (Jet 4 stores them in bytes).
  void types_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("Jet 3") << "testV1997.mdb";
    QTest::newRow("ACE 12") << "testV2007.accdb";
  }

  void types() {
    QFETCH(QString, file);
    auto table = import::openSource(fixture(file))->table(QStringLiteral("Table1"));
    const QList<import::Column> columns = table->columns();
    QList<int> kinds, sizes;
    for (const import::Column& column : columns) {
      kinds << int(column.kind);
      sizes << column.size;
      QVERIFY(column.problem.isEmpty());
    }
    using K = import::ColumnKind;
    QCOMPARE(kinds, QList<int>({int(K::Text), int(K::Text), int(K::Number), int(K::Number), int(K::Number),
                                int(K::Number), int(K::DateTime), int(K::Currency), int(K::YesNo)}));
    QCOMPARE(sizes, QList<int>({50, 100, 0, 0, 0, 0, 0, 0, 0}));
    const ReadTable read = readTable(*table);
    QCOMPARE(read.columns, QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    QCOMPARE(read.rows, table1Rows());
    QCOMPARE(read.rowNumbers, QList<qint64>({1, 2}));
  }

  // mdbtools' text conversion gives every date before 1899-12-30 as "1900-01-00 00:00:00".
  void oldDates() {
    const ReadTable read = readFile(fixture(QStringLiteral("oldDatesV2007.accdb")));
    QCOMPARE(read.rows, QList<QStringList>({{"1", "1582-10-15"},
                                            {"2", "1582-10-14"},
                                            {"3", "1492-01-10"},
                                            {"4", "1392-01-10"}}));
  }

  // mdbtools' text conversion is UCS-2: it gives each character outside the Basic Multilingual
  // Plane as "??".
  void emoji() {
    const ReadTable read = readFile(fixture(QStringLiteral("testEmoticonsV2010.accdb")));
    QCOMPARE(read.columns, QStringList({"key", "data"}));
    QCOMPARE(read.rows.size(), 80);
    for (const QStringList& row : read.rows) {
      const char32_t code = row.at(0).toUInt();
      QCOMPARE(row.at(1), QStringLiteral("a") + QString::fromUcs4(&code, 1) + QStringLiteral("a"));
    }
  }

  // Jet 4 keeps texts of characters up to U+00FF "compressed" (a byte each, switching to UTF-16
  // and back where others stand).
  void compressedUnicode() {
    QString everyLatin1;
    for (char16_t c = 1; c <= 0xFF; ++c) everyLatin1 += QChar(c);
    const ReadTable read = readFile(fixture(QStringLiteral("testUnicodeCompV2003.mdb")));
    QCOMPARE(read.columns, QStringList({"ID", "Unicode"}));
    QCOMPARE(read.rows,
             QList<QStringList>({{"1", "only ascii chars"},
                                 {"2", "ääkkösiä"},
                                 {"3", "Мир"},
                                 {"4", QStringLiteral("\u03f0\u03b1\u1f76 \u03c4\u1f79\u03c4' \u1f10\u03b3\u1f7c "
                                                      "\u039a\u1f7b\u03f0\u03bb\u03c9\u03c0\u03b1")},
                                 {"5", QStringLiteral("\u6f22\u5b57\u4eee\u540d\u4ea4\u3058\u308a\u6587")},
                                 {"6", QStringLiteral("3L9\u001d52\u0002_AB(¥\u0005!!V")},
                                 {"7", "ümlaut"},
                                 {"8", everyLatin1}}));
  }

  // Attachment, multi-value and version-history columns hold keys only: they are said as
  // columns whose values cannot be read; the memos read.
  void complexColumns() {
    auto table = import::openSource(fixture(QStringLiteral("complexDataTestV2007.accdb")))->table(QStringLiteral("Table1"));
    QStringList problems;
    for (const import::Column& column : table->columns()) problems << column.problem;
    const QString history = QStringLiteral(
        "it holds the earlier versions of an append-only memo, which Access keeps apart from the table");
    const QString multi = QStringLiteral(
        "it is a multi-value column: Access keeps its values apart from the table, and the table holds "
        "only a key to them");
    const QString attachment = QStringLiteral("it is an attachment column: its files are no text");
    QCOMPARE(problems, QStringList({"", history, "", "", multi, attachment}));
    const ReadTable read = readTable(*table);
    auto p = [](const QString& why) { return QStringLiteral("<problem: %1>").arg(why); };
    QCOMPARE(read.rows,
             QList<QStringList>({{"row1", p(history), "<null>", "<null>", p(multi), p(attachment)},
                                 {"row2", p(history), "row2-memo", "row2-memo", p(multi), p(attachment)},
                                 {"row3", p(history), "row3-memo", "row3-memo-again", p(multi), p(attachment)},
                                 {"row4", p(history), "row4-memo", "row4-memo", p(multi), p(attachment)}}));
  }

  // mdbtools cuts a Memo at its bind size (16 KB) unless mdb_set_bind_size raises it; the reader
  // follows the long-value pages itself: a 40 KB memo on a chain of pages (pieces ending inside
  // a character), and one on a single page, in compressed Unicode.
  void longMemos() {
    QString longText;
    for (int i = 0; longText.size() < 20000; ++i)
      longText += QStringLiteral("line %1: Päivää, Мир, 😀 𝄞\r\n").arg(i);
    QString singlePage = QString(1800, QLatin1Char('x')) + QStringLiteral(" ä end");
    QByteArray compressed = QByteArray("\xFF\xFE") + singlePage.toLatin1();
    QByteArray file = readAll(fixture(QStringLiteral("complexDataTestV2007.accdb")));
    pointMemoAtPages(&file, inlineMemo("row3-memo"), utf16Bytes(longText), false, 4001);
    pointMemoAtPages(&file, inlineMemo("row2-memo"), compressed, true, 0);
    const ReadTable read = readFile(writeFile(dir_, QStringLiteral("memo.accdb"), file));
    QVERIFY(utf16Bytes(longText).size() > MDB_BIND_SIZE * 2);
    QCOMPARE(read.rows.at(1).mid(2, 2), QStringList({singlePage, singlePage}));
    QCOMPARE(read.rows.at(2).at(2).size(), longText.size());
    QCOMPARE(read.rows.at(2).at(2), longText);
    QCOMPARE(read.rows.at(2).at(3), QStringLiteral("row3-memo-again"));
  }

  // A memo whose chain of pages ends before its length is said, not cut silently.
  void damagedMemo() {
    QByteArray file = readAll(fixture(QStringLiteral("complexDataTestV2007.accdb")));
    const QByteArray text = utf16Bytes(QString(3000, QLatin1Char('z')));
    pointMemoAtPages(&file, inlineMemo("row3-memo"), text + text, false, 4000);  // 12000 bytes
    file.chop(4096);  // the last page lost; its predecessor still points at it
    const ReadTable read = readFile(writeFile(dir_, QStringLiteral("damaged.accdb"), file));
    QCOMPARE(read.rows.at(2).at(2),
             QStringLiteral("<problem: the memo is damaged: 8000 of its 12000 bytes can be read>"));
  }

  // Access 2019's Date/Time Extended is unknown to mdbtools: every value of such a column is
  // said, none guessed. (No file of it is at hand: the type of a copy's date column is changed.)
  void dateTimeExtended() {
    const QString path = dir_.filePath(QStringLiteral("extended.accdb"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("oldDatesV2007.accdb")), path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    qint64 typeAt = -1;
    {
      MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
      QVERIFY(mdb && mdb_read_catalog(mdb, MDB_TABLE));
      MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<gchar*>("Table1"), MDB_TABLE);
      QVERIFY(table && mdb_read_columns(table));
      const qint64 page = qint64(table->entry->table_pg) * mdb->fmt->pg_size;
      QVERIFY(mdb_read_pg(mdb, table->entry->table_pg) > 0);
      for (guint i = 0; i < table->num_cols; ++i) {
        const qint64 at = mdb->fmt->tab_cols_start_offset + qint64(table->num_real_idxs) * mdb->fmt->tab_ridx_entry_size +
                          qint64(i) * mdb->fmt->tab_col_entry_size;
        if (mdb->pg_buf[at] == MDB_DATETIME) typeAt = page + at;
      }
      mdb_free_tabledef(table);
      mdb_close(mdb);
    }
    QVERIFY(typeAt > 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(typeAt) && file.putChar(0x14));
    file.close();
    auto table = import::openSource(path)->table(QStringLiteral("Table1"));
    const QString why = QStringLiteral("it is a Date/Time Extended column (Access 2019), which the Access "
                                       "reader (mdbtools) cannot read");
    QCOMPARE(table->columns().at(1).problem, why);
    const ReadTable read = readTable(*table);
    QCOMPARE(read.rows.size(), 4);
    for (const QStringList& row : read.rows) QCOMPARE(row.at(1), QStringLiteral("<problem: %1>").arg(why));
  }

  void refused() {
    const QString path = writeFile(dir_, QStringLiteral("fake.mdb"), QByteArray("not a database"));
    QVERIFY(!import::isAccessDatabase(path));
    QCOMPARE(errorOf([&] { import::openSource(path); }),
             QStringLiteral("\"%1\" is no Access database.").arg(QDir::toNativeSeparators(path)));
    const QString source = fixture(QStringLiteral("testV1997.mdb"));
    QCOMPARE(errorOf([&] { import::openSource(source)->table(QStringLiteral("MSysObjects")); }),
             QStringLiteral("\"%1\" holds no table \"MSysObjects\".").arg(QDir::toNativeSeparators(source)));
  }

  // A table read on after its source is gone, and two tables of one file read side by side.
  void tablesOutliveTheirSource() {
    std::unique_ptr<import::Table> first, second;
    {
      auto source = import::openSource(fixture(QStringLiteral("testV2007.accdb")));
      first = source->table(QStringLiteral("Table1"));
      second = source->table(QStringLiteral("Table1"));
    }
    QList<import::Value> a, b;
    QString problem;
    QVERIFY(first->next(&a, &problem) && second->next(&b, &problem));
    QVERIFY(first->next(&a, &problem));
    QCOMPARE(a.at(0).text, QStringLiteral("abcdefg"));
    QCOMPARE(b.at(0).text, QStringLiteral("a"));
    QCOMPARE(first->progress(), 1.0);
    QVERIFY(!first->next(&a, &problem));
  }

 private:
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestImportAccess)
#include "tst_import_access.moc"
