// The tokens of a workbook's large XML parts (a sheet, the shared strings, content.xml), read
// as they stream out of the zip. QXmlStreamReader reads about 15 MB of such XML a second, too
// slow for a sheet of a million rows; this reader does what those parts need several times
// faster: elements with their attributes and namespaces, text with entities and character
// references, CDATA, comments and processing instructions passed over, the line ends and
// attribute blanks normalised as XML says. It reads UTF-8 (what OOXML and ODF write) and
// refuses document type declarations; a part that is not well-formed raises Error.
#pragma once

#include "import/workbook_zip.h"

#include <QStringDecoder>

#include <cstring>

#include <vector>

namespace import::workbook {

class XmlStream;

// The attributes of the start element last read; valid until the next token.
class XmlAttributes {
 public:
  explicit XmlAttributes(const XmlStream* stream) : stream_(stream) {}
  // By qualified name, as written ("r", "t"); empty when missing.
  QString value(QLatin1String qualifiedName) const;
  // The same as written, before entities are replaced: for values that hold none (a cell
  // reference, a number); valid until the next token.
  QLatin1String raw(QLatin1String qualifiedName) const;
  // By namespace and local name; empty when missing.
  QString value(QLatin1String space, QLatin1String localName) const;
  bool hasAttribute(QLatin1String space, QLatin1String localName) const;
  // One by one, for reading many in one pass.
  int size() const;
  QLatin1String localName(int i) const;
  QLatin1String namespaceUri(int i) const;  // empty for an attribute without a prefix
  QString value(int i) const;

 private:
  int find(QLatin1String qualifiedName) const;  // -1 when missing
  int find(QLatin1String space, QLatin1String localName) const;
  const XmlStream* stream_;
};

class XmlStream {
 public:
  // Raises Error when the part is missing.
  XmlStream(std::shared_ptr<ZipArchive> archive, const QString& part);

  // The next token; false after the end of the document. Raises Error when the part cannot be
  // read or is not well-formed.
  bool next();
  bool isStartElement() const { return token_ == Start; }
  bool isEndElement() const { return token_ == End; }
  bool isCharacters() const { return token_ == Text; }
  // The element's local name and namespace (start and end elements).
  QLatin1String name() const;
  QLatin1String namespaceUri() const;
  bool isNamed(QLatin1String localName) const { return same(name(), localName); }
  bool isNamed(QLatin1String space, QLatin1String localName) const {
    return isNamed(localName) && same(namespaceUri(), space);
  }
  // Byte for byte, without the detour Qt takes through UTF-16 compares.
  static bool same(QLatin1String a, QLatin1String b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
  }
  XmlAttributes attributes() const { return XmlAttributes(this); }
  // The characters' text.
  QString text() const;

  // Reads on to the end of the element whose start was the last token.
  void skipElement();
  // The text of the element whose start was the last token, read to its end (child elements'
  // text included).
  QString elementText();
  // The same as UTF-8, into bytes (reusing their storage).
  void elementBytes(QByteArray* bytes);
  // How far the part has been read, from 0 to 1.
  double progress() const { return entry_.progress(); }

 private:
  friend class XmlAttributes;
  enum Token { None, Start, End, Text, Done };
  struct Range {
    qsizetype start = 0;
    qsizetype size = 0;
  };
  struct Attribute {
    Range name;
    Range value;
  };
  struct Binding {
    QByteArray prefix;
    QByteArray uri;
    int depth;
  };

  bool scan();  // false: more bytes are needed first
  bool scanStartTag(qsizetype gt);
  void fill();
  void open(Range name, bool empty);
  void close();
  QLatin1String bytes(Range range) const { return QLatin1String(buffer_.constData() + range.start, range.size); }
  QLatin1String resolve(QLatin1String prefix) const;
  QString decode(Range range, bool attribute) const;
  // Entities and line ends replaced: the bytes to read, in scratch_ unless the range is plain.
  QByteArrayView resolved(Range range, bool attribute) const;
  [[noreturn]] void fail(const QString& why) const;

  ZipEntry entry_;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  qsizetype end_ = 0;
  bool atEnd_ = false;
  qint64 linesBefore_ = 1;  // the line the buffer starts on

  Token token_ = None;
  Range name_;
  Range text_;
  bool cdata_ = false;
  bool pendingEnd_ = false;  // an empty element's end comes next
  bool closing_ = false;     // the last token ended an element, still open until the next one
  std::vector<Attribute> attributes_;
  std::vector<Binding> bindings_;
  // The namespaces last resolved, until bindings_ changes.
  struct Resolved {
    QByteArray prefix;
    QLatin1String uri;
  };
  mutable std::vector<Resolved> resolved_;
  QByteArray openNames_;  // the open elements' names, one after the other
  std::vector<qsizetype> openStarts_;
  mutable QStringDecoder utf8_;
  mutable QByteArray scratch_;
};

}  // namespace import::workbook
