// The workbooks' XML reader: what XML says a reader must do (entities, character references,
// CDATA, line ends and blanks in attributes normalised, namespaces by their URI whatever the
// prefix), and parts it must refuse, on parts written by the test.
#include "import/workbook_xml.h"

#include "reader_fixture.h"
#include "workbook_fixture.h"

using namespace readertest;
using import::workbook::XmlStream;
using import::workbook::ZipArchive;

namespace {

// The tokens of the part, one a line: "<name ns=URI a=value ...>", "</name>", "'text'".
QStringList tokens(const QString& path) {
  // Opens part.xml inside the zip at path and renders each event of the stream as one line.
  XmlStream xml(std::make_shared<ZipArchive>(path), QStringLiteral("part.xml"));
  QStringList out;
  while (xml.next()) {
    if (xml.isStartElement()) {
      QString line = QStringLiteral("<") + xml.name();
      // The element's namespace is shown only when it has one.
      if (!xml.namespaceUri().isEmpty()) line += QStringLiteral(" ns=") + xml.namespaceUri();
      const auto attributes = xml.attributes();
      for (int i = 0; i < attributes.size(); ++i) {
        line += QLatin1Char(' ');
        // Namespaced attributes carry their URI in braces. As the expectations show, xmlns
        // declarations themselves are listed as plain attributes.
        if (!attributes.namespaceUri(i).isEmpty()) line += QStringLiteral("{%1}").arg(attributes.namespaceUri(i));
        line += attributes.localName(i) + QLatin1Char('=') + attributes.value(i);
      }
      out << line + QLatin1Char('>');
    } else if (xml.isEndElement()) {
      out << QStringLiteral("</%1>").arg(xml.name());
    } else if (xml.isCharacters()) {
      // Character events that follow each other are merged by inserting before the closing quote.
      // Text split by CDATA, comments or buffer ends, such as "x", "<b>&amp;" and "y", therefore
      // compares as one token.
      if (!out.isEmpty() && out.constLast().startsWith(QLatin1Char('\'')))
        out.last().insert(out.last().size() - 1, xml.text());
      else
        out << QLatin1Char('\'') + xml.text() + QLatin1Char('\'');
    }
  }
  return out;
}

}  // namespace

class TestImportXml : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test, so a missing temporary folder fails that test rather than later file
  // writes.
  void init() { QVERIFY(dir_.isValid()); }

  void wellFormed_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("entities and character references")
        << QByteArray("<a>&lt;&gt;&amp;&quot;&apos; &#65;&#x1F600;&#xe9;</a>")
        << QStringList({"<a>", "'<>&\"' A😀é'", "</a>"});
    QTest::newRow("CDATA is text as written")
        << QByteArray("<a>x<![CDATA[<b>&amp;]]>y</a>") << QStringList({"<a>", "'x<b>&amp;y'", "</a>"});
    QTest::newRow("comments, processing instructions and the declaration pass")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!-- a <b> -->"
                      "<a><?pi x?>t<!-- c --></a>\n")
        << QStringList({"<a>", "'t'", "</a>"});
    QTest::newRow("line ends become LF")
        << QByteArray("<a>1\r\n2\r3\n</a>") << QStringList({"<a>", "'1\n2\n3\n'", "</a>"});
    // Literal tab and CRLF each become one space, while the references &#10; and &#9; stay a
    // newline and a tab. The self-closing element still yields an end token.
    QTest::newRow("blanks in attributes become spaces, references stay")
        << QByteArray("<a v='x\ty\r\nz&#10;&#9;' w=\"'\"/>")
        << QStringList({"<a v=x y z\n\t w='>", "</a>"});
    QTest::newRow("namespaces by their URI, whatever the prefix")
        << QByteArray("<x:a xmlns:x=\"urn:one\" xmlns=\"urn:default\"><b x:c=\"1\" d=\"2\"/>"
                      "<y:e xmlns:y=\"urn:one\"/></x:a>")
        << QStringList({"<a ns=urn:one x=urn:one xmlns=urn:default>", "<b ns=urn:default {urn:one}c=1 d=2>",
                        "</b>", "<e ns=urn:one y=urn:one>", "</e>", "</a>"});
    // The byte order mark is skipped; the bytes that follow are UTF-8 for ä and a four-byte emoji.
    QTest::newRow("UTF-8 text and a byte order mark")
        << QByteArray("\xEF\xBB\xBF<a>\xC3\xA4\xF0\x9F\x98\x80</a>") << QStringList({"<a>", "'ä😀'", "</a>"});
  }

  void wellFormed() {
    QFETCH(QByteArray, xml);
    const QString path = dir_.filePath(QStringLiteral("t.zip"));
    writeZip(path, {{"part.xml", xml}});
    QTEST(tokens(path), "tokens");
  }

  void refused_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("why");
    // A document type declaration is refused even though its entity is declared inside it.
    QTest::newRow("a document type declaration")
        << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>")
        << "line 1: it holds a document type declaration or another declaration";
    QTest::newRow("an unknown entity") << QByteArray("<a>\n&e;</a>")
                                       << "line 2: it holds an unknown entity or character reference &e;";
    QTest::newRow("a mismatched end tag") << QByteArray("<a><b></a></b>")
                                          << "line 1: an end tag </a> does not match the element it closes";
    QTest::newRow("an element never closed") << QByteArray("<a><b>")
                                             << "line 1: the part ends before its elements do";
    QTest::newRow("bytes that are no UTF-8") << QByteArray("<a>caf\xE9</a>")
                                             << "line 1: it holds bytes that are not UTF-8";
    // The length is given explicitly because the UTF-16 bytes contain nul bytes, which would end a
    // C string.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0a\0/\0>\0", 10)
                            << "line 1: it is written in UTF-16, not UTF-8";
    QTest::newRow("another encoding declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>")
        << "line 1: it is not written in UTF-8";
    QTest::newRow("text outside the document element") << QByteArray("<a/>x")
                                                        << "line 1: text stands outside the document element";
    QTest::newRow("an unquoted attribute") << QByteArray("<a b=1/>") << "line 1: an attribute's value is not quoted";
  }

  void refused() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, why);
    const QString path = dir_.filePath(QStringLiteral("t.zip"));
    writeZip(path, {{"part.xml", xml}});
    // Every refusal is reported with the archive's native path and the part's name around the
    // reason.
    QCOMPARE(errorOf([&] { tokens(path); }),
             QStringLiteral("\"%1\" cannot be read (its part part.xml: %2).").arg(QDir::toNativeSeparators(path), why));
  }

  // Tokens longer than the reader's buffer and tokens cut by its ends read whole.
  void longTokens() {
    // The final text, 300000 characters plus an escaped &, an escaped < and a four-byte character,
    // is far longer than one buffer.
    const QString text = QString(300000, QLatin1Char('x')) + QStringLiteral("&<😀");
    QByteArray xml = "<a>";
    // The 2000 small elements push the long element across buffer ends.
    for (int i = 0; i < 2000; ++i) xml += "<b v=\"" + QByteArray::number(i) + "\">" + QByteArray::number(i * 7) + "</b>";
    xml += "<c v=\"" + QString(text).toHtmlEscaped().toUtf8() + "\">" + text.toHtmlEscaped().toUtf8() + "</c></a>";
    const QString path = dir_.filePath(QStringLiteral("t.zip"));
    writeZip(path, {{"part.xml", xml}});
    const QStringList read = tokens(path);
    // The count traces as follows: <a>, then a start, a text and an end for each b, then the same
    // three for c, then </a>.
    QCOMPARE(read.size(), 1 + 2000 * 3 + 3 + 1);
    // The 2000th b starts at index 1 + 1999*3, and its text is 1999*7 = 13993.
    QCOMPARE(read.at(1 + 1999 * 3), QStringLiteral("<b v=1999>"));
    QCOMPARE(read.at(2 + 1999 * 3), QStringLiteral("'13993'"));
    QCOMPARE(read.at(1 + 2000 * 3), QStringLiteral("<c v=%1>").arg(text));
    QCOMPARE(read.at(2 + 2000 * 3), QStringLiteral("'%1'").arg(text));
  }

 private:
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestImportXml)
#include "tst_import_xml.moc"
