/*
 * Tokenises UTF-8 XML as it streams out of a zip entry, for parts too large to read whole. fill()
 * keeps a byte buffer topped up and compacts it, while scan() and scanStartTag() turn the bytes at
 * pos_ into one token. Names, text and attributes are kept as Ranges into that buffer and stay
 * valid until the next call to next(), which may move the buffer. The names of open elements are
 * therefore copied into openNames_ for end-tag matching. An empty element yields a Start and then
 * a synthesised End, and an element is popped only when the token after its End is read, so name()
 * and its namespaces stay available for the End. Namespace bindings carry their depth, and
 * XmlAttributes reads the current start tag's attributes through the stream.
 */
#include "import/workbook_xml.h"
#include "import/workbook_texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

namespace import::workbook {

namespace {

// Each read asks for up to this many bytes (256 KiB), and the buffer starts at this size.
constexpr qsizetype kChunk = 256 << 10;
// A single token longer than this is taken for a damaged part rather than held in memory.
constexpr qsizetype kLongestToken = qsizetype(512) << 20;

// The four characters XML treats as white space.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "r:id" gives "id"; a name with no colon is returned whole.
QLatin1String localPart(QLatin1String qualified) {
  const void* colon = std::memchr(qualified.data(), ':', size_t(qualified.size()));
  if (!colon) return qualified;
  const char* local = static_cast<const char*>(colon) + 1;
  return QLatin1String(local, qualified.data() + qualified.size() - local);
}

// "r:id" gives "r"; a name with no colon gives an empty prefix, which resolves to the default
// namespace for elements.
QLatin1String prefixPart(QLatin1String qualified) {
  const void* colon = std::memchr(qualified.data(), ':', size_t(qualified.size()));
  return colon ? QLatin1String(qualified.data(), static_cast<const char*>(colon) - qualified.data())
               : QLatin1String();
}

// Finds the whole of what in [from, to): memchr jumps to each candidate first byte and memcmp
// checks the rest. Null when no complete match fits, which the caller treats as needing more
// bytes.
const char* find(const char* from, const char* to, const char* what) {
  const qsizetype n = qsizetype(std::strlen(what));
  for (const char* p = from; p + n <= to; ++p) {
    p = static_cast<const char*>(std::memchr(p, what[0], size_t(to - p)));
    if (!p || p + n > to) return nullptr;
    if (std::memcmp(p, what, size_t(n)) == 0) return p;
  }
  return nullptr;
}

// Encodes one code point as UTF-8, 1 to 4 bytes: 0xE9 gives C3 A9. Callers reject surrogates and
// values past 0x10FFFF first.
void appendUtf8(QByteArray* out, char32_t code) {
  if (code < 0x80) {
    *out += char(code);
  } else if (code < 0x800) {
    *out += char(0xC0 | code >> 6);
    *out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += char(0xE0 | code >> 12);
    *out += char(0x80 | (code >> 6 & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  } else {
    *out += char(0xF0 | code >> 18);
    *out += char(0x80 | (code >> 12 & 0x3F));
    *out += char(0x80 | (code >> 6 & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  }
}

}  // namespace

// Reads the first chunk at once so the byte order mark can be checked before any token.
XmlStream::XmlStream(std::shared_ptr<ZipArchive> archive, const QString& part)
    : entry_(std::move(archive), part),
      buffer_(kChunk, Qt::Uninitialized),
      utf8_(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom) {
  // A UTF-16 byte order mark is refused here, since the scanner only handles UTF-8.
  fill();
  if (end_ >= 2 && ((uchar(buffer_[0]) == 0xFF && uchar(buffer_[1]) == 0xFE) ||
                    (uchar(buffer_[0]) == 0xFE && uchar(buffer_[1]) == 0xFF)))
    fail(Workbook::tr("it is written in UTF-16, not UTF-8"));
  // A UTF-8 byte order mark is skipped so it is not taken for text outside the root element.
  if (end_ >= 3 && std::memcmp(buffer_.constData(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
}

// The line is the lines already dropped from the buffer plus the newlines before pos_, counting
// from 1.
[[noreturn]] void XmlStream::fail(const QString& why) const {
  const qint64 line = linesBefore_ + std::count(buffer_.constData(), buffer_.constData() + pos_, '\n');
  throw unreadablePart(entry_.path(), entry_.part(), Workbook::tr("line %1: %2").arg(line).arg(why));
}

// Moves the unread tail to the front, counting the newlines dropped for fail(), then appends more
// of the entry. It runs only between tokens, which is why no Range survives a call to next().
void XmlStream::fill() {
  if (atEnd_) return;
  const qsizetype kept = end_ - pos_;
  if (pos_ > 0) {
    linesBefore_ += std::count(buffer_.constData(), buffer_.constData() + pos_, '\n');
    std::memmove(buffer_.data(), buffer_.constData() + pos_, size_t(kept));
    pos_ = 0;
    end_ = kept;
  }
  // Grows by doubling when less than half a chunk is free: 256 KiB with 200 KiB kept leaves 56
  // KiB, so the buffer becomes 512 KiB. This lets one long token fit whole.
  if (buffer_.size() - end_ < kChunk / 2) {
    if (buffer_.size() >= kLongestToken) fail(Workbook::tr("an element or a text runs past 512 MB"));
    buffer_.resize(buffer_.size() * 2);
  }
  const qsizetype got = entry_.read(buffer_.data() + end_, buffer_.size() - end_);
  // A read of zero bytes marks the end of the entry; scan() then stops waiting for more.
  if (got == 0) atEnd_ = true;
  end_ += got;
}

// Returns tokens in order. Done is sticky, so further calls keep returning false.
bool XmlStream::next() {
  if (token_ == Done) return false;
  // The previous End is popped only now, so the element is still open, with its bindings, while
  // the caller looks at its End.
  if (closing_) close();  // the element whose end was the last token
  // An empty element's End reuses name_ from its Start and needs no scan.
  if (pendingEnd_) {
    pendingEnd_ = false;
    token_ = End;
    closing_ = true;
    return true;
  }
  // scan() leaves pos_ unmoved when a token is cut off, so after fill() it starts again at the
  // same '<' or text.
  while (!scan()) {
    if (atEnd_) fail(Workbook::tr("the part ends inside a tag, a comment or a section"));
    fill();
  }
  return token_ != Done;
}

// Reads the token at pos_; false when the buffer ends before the token does (nothing moved).
bool XmlStream::scan() {
  // Re-read each time, because fill() may reallocate the buffer between scans.
  const char* buf = buffer_.constData();
  for (;;) {
    if (pos_ == end_) {
      // Only at the true end of the entry may open elements be reported as unclosed.
      if (!atEnd_) return false;
      if (!openStarts_.empty()) fail(Workbook::tr("the part ends before its elements do"));
      token_ = Done;
      return true;
    }
    if (buf[pos_] != '<') {
      const char* lt = static_cast<const char*>(std::memchr(buf + pos_, '<', size_t(end_ - pos_)));
      // Text is taken whole, up to the next '<', so a run is never split across two tokens;
      // meanwhile the buffer grows.
      if (!lt && !atEnd_) return false;
      const qsizetype stop = lt ? lt - buf : end_;
      if (openStarts_.empty()) {  // blanks around the document element
        // Only blanks may stand outside the document element; anything else there fails.
        if (!std::all_of(buf + pos_, buf + stop, isBlank))
          fail(Workbook::tr("text stands outside the document element"));
        pos_ = stop;
        continue;
      }
      token_ = Text;
      cdata_ = false;
      text_ = {pos_, stop - pos_};
      pos_ = stop;
      return true;
    }
    // Two bytes are needed to tell '<?', '<!', '</' and a start tag apart.
    if (end_ - pos_ < 2) {
      if (!atEnd_) return false;
      fail(Workbook::tr("a tag is cut off"));
    }
    const char kind = buf[pos_ + 1];
    if (kind == '?') {  // a processing instruction, or the XML declaration
      const char* close = find(buf + pos_ + 2, buf + end_, "?>");
      if (!close) return false;
      const QLatin1String instruction(buf + pos_, close - buf - pos_);
      // The value starts 10 bytes after "encoding=", past the opening quote. encoding="UTF-8"
      // passes in any case, and a declaration without an encoding is taken as UTF-8.
      const qsizetype encoding = instruction.indexOf(QLatin1String("encoding="));
      if (instruction.startsWith(QLatin1String("<?xml ")) && encoding >= 0 &&
          !instruction.mid(encoding + 10, 5).startsWith(QLatin1String("utf-8"), Qt::CaseInsensitive))
        fail(Workbook::tr("it is not written in UTF-8"));
      pos_ = close - buf + 2;
      continue;
    }
    if (kind == '!') {
      // Nine bytes are needed to tell "<![CDATA[" from "<!--" or a declaration, unless the part
      // ends sooner.
      if (end_ - pos_ < 9 && !atEnd_) return false;
      const QLatin1String rest(buf + pos_, qMin<qsizetype>(end_ - pos_, 9));
      if (rest.startsWith(QLatin1String("<!--"))) {
        const char* close = find(buf + pos_ + 4, buf + end_, "-->");
        if (!close) return false;
        pos_ = close - buf + 3;
        continue;
      }
      if (rest.startsWith(QLatin1String("<![CDATA["))) {
        if (openStarts_.empty()) fail(Workbook::tr("a CDATA section stands outside the document element"));
        const char* close = find(buf + pos_ + 9, buf + end_, "]]>");
        if (!close) return false;
        token_ = Text;
        cdata_ = true;
        // The range covers the section's content without its markers, and cdata_ makes text() skip
        // entity handling.
        text_ = {pos_ + 9, close - buf - pos_ - 9};
        pos_ = close - buf + 3;
        return true;
      }
      // DOCTYPE and any other <! declaration fail, so no entities beyond the five predefined ones
      // can be defined.
      fail(Workbook::tr("it holds a document type declaration or another declaration"));
    }
    // A tag: find its '>' outside quoted attribute values.
    char quote = 0;
    qsizetype gt = -1;
    // A '>' inside a quoted attribute value does not end the tag.
    for (qsizetype i = pos_ + 1; i < end_; ++i) {
      const char c = buf[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        gt = i;
        break;
      }
    }
    if (gt < 0) return false;
    if (kind == '/') {
      // Blanks before '>' in an end tag are allowed and trimmed.
      qsizetype from = pos_ + 2, to = gt;
      while (to > from && isBlank(buf[to - 1])) --to;
      const QLatin1String closing(buf + from, to - from);
      // Matched byte for byte against the innermost open name, prefix included, so </x:a> does not
      // close <y:a>.
      if (openStarts_.empty() ||
          closing != QLatin1String(openNames_.constData() + openStarts_.back(),
                                   openNames_.size() - openStarts_.back()))
        fail(Workbook::tr("an end tag </%1> does not match the element it closes").arg(closing));
      token_ = End;
      // The element is popped on the next call to next(); see close().
      closing_ = true;
      name_ = {from, to - from};
      pos_ = gt + 1;
      return true;
    }
    return scanStartTag(gt);
  }
}

bool XmlStream::scanStartTag(qsizetype gt) {
  const char* buf = buffer_.constData();
  qsizetype i = pos_ + 1;
  while (i < gt && !isBlank(buf[i]) && buf[i] != '/') ++i;
  const Range name{pos_ + 1, i - pos_ - 1};
  if (name.size == 0) fail(Workbook::tr("a tag has no name"));
  attributes_.clear();
  // The depth this element will have once open() pushes it, used to tag its namespace
  // declarations.
  const int depth = int(openStarts_.size()) + 1;
  bool empty = false;
  for (;;) {
    while (i < gt && isBlank(buf[i])) ++i;
    if (i == gt) break;
    // A '/' only counts just before '>' and marks an empty element; elsewhere it falls into an
    // attribute name and then fails for lack of '='.
    if (buf[i] == '/' && i + 1 == gt) {
      empty = true;
      break;
    }
    const qsizetype nameStart = i;
    while (i < gt && buf[i] != '=' && !isBlank(buf[i])) ++i;
    const Range attributeName{nameStart, i - nameStart};
    while (i < gt && isBlank(buf[i])) ++i;
    if (i == gt || buf[i] != '=' || attributeName.size == 0)
      fail(Workbook::tr("an attribute of <%1> has no value").arg(bytes(name)));
    ++i;
    while (i < gt && isBlank(buf[i])) ++i;
    const char quote = i < gt ? buf[i] : 0;
    if (quote != '"' && quote != '\'') fail(Workbook::tr("an attribute's value is not quoted"));
    const char* close = static_cast<const char*>(std::memchr(buf + i + 1, quote, size_t(gt - i - 1)));
    if (!close) fail(Workbook::tr("an attribute's value is not closed"));
    const Range value{i + 1, close - buf - i - 1};
    // A raw '<' is not allowed in an attribute value.
    if (std::memchr(buf + value.start, '<', size_t(value.size))) fail(Workbook::tr("an attribute's value holds <"));
    i = close - buf + 1;
    const QLatin1String qualified = bytes(attributeName);
    if (qualified == QLatin1String("xmlns") || qualified.startsWith(QLatin1String("xmlns:"))) {
      const QString uri = decode(value, true);
      // "xmlns:r" binds "r"; a bare "xmlns" binds the empty prefix, the default namespace.
      bindings_.push_back({qualified.size() > 5 ? QByteArray(qualified.data() + 6, qualified.size() - 6) : QByteArray(),
                           uri.toUtf8(), depth});
      // Cached URIs point into bindings_, so the cache is cleared whenever bindings_ changes.
      resolved_.clear();
    }
    attributes_.push_back({attributeName, value});
  }
  token_ = Start;
  name_ = name;
  pos_ = gt + 1;
  open(name, empty);
  return true;
}

// The name is copied because the buffer bytes behind name may move before the End token comes.
void XmlStream::open(Range name, bool empty) {
  openStarts_.push_back(openNames_.size());
  openNames_.append(buffer_.constData() + name.start, name.size);
  pendingEnd_ = empty;
}

// After an end element: its namespaces and its name go.
void XmlStream::close() {
  const int depth = int(openStarts_.size());
  // Drops the bindings declared on the closing element: one at depth 2 goes when that element, at
  // depth 2, is popped.
  while (!bindings_.empty() && bindings_.back().depth >= depth) {
    bindings_.pop_back();
    resolved_.clear();
  }
  openNames_.truncate(openStarts_.back());
  openStarts_.pop_back();
  closing_ = false;
}

QLatin1String XmlStream::name() const { return localPart(bytes(name_)); }

// Looks in the cache first, then in the bindings from the innermost outwards. An unbound prefix
// gives an empty URI, and that result is cached too.
QLatin1String XmlStream::resolve(QLatin1String prefix) const {
  for (const Resolved& known : resolved_)
    if (same(QLatin1String(known.prefix), prefix)) return known.uri;
  QLatin1String uri;
  // The "xml" prefix is bound without a declaration.
  if (same(prefix, QLatin1String("xml"))) uri = QLatin1String("http://www.w3.org/XML/1998/namespace");
  for (auto it = bindings_.rbegin(); uri.isEmpty() && it != bindings_.rend(); ++it)
    if (same(QLatin1String(it->prefix), prefix)) uri = QLatin1String(it->uri);
  // The cache holds at most 16 prefixes; beyond that they are looked up each time.
  if (resolved_.size() < 16) resolved_.push_back({QByteArray(prefix.data(), prefix.size()), uri});
  return uri;
}

QLatin1String XmlStream::namespaceUri() const { return resolve(prefixPart(bytes(name_))); }

QString XmlStream::text() const {
  if (!cdata_) return decode(text_, false);
  // CRLF and a lone CR both become LF; nothing else in a CDATA section is changed.
  scratch_.clear();  // a CDATA section's text is as written, but for its line ends
  for (qsizetype i = 0; i < text_.size; ++i) {
    const char c = buffer_[text_.start + i];
    if (c == '\r') {
      if (i + 1 < text_.size && buffer_[text_.start + i + 1] == '\n') continue;
      scratch_ += '\n';
    } else {
      scratch_ += c;
    }
  }
  utf8_.resetState();
  QString out = utf8_(scratch_);
  if (utf8_.hasError()) fail(Workbook::tr("it holds bytes that are not UTF-8"));
  return out;
}

// Text or an attribute's value: entities and character references replaced, line ends made LF,
// and in an attribute every blank a space, as an XML reader must.
QByteArrayView XmlStream::resolved(Range range, bool attribute) const {
  // Fast path: with no '&', CR or, in an attribute, no LF or tab, the buffer bytes are returned as
  // they stand.
  const char* p = buffer_.constData() + range.start;
  const char* end = p + range.size;
  bool plain = true;
  for (const char* q = p; q < end && plain; ++q) {
    const char c = *q;
    plain = !(c == '&' || c == '\r' || (attribute && (c == '\n' || c == '\t')));
  }
  if (plain) return QByteArrayView(p, end - p);
  // The result lives in scratch_ and is valid only until the next decode or text() call.
  scratch_.clear();
  for (const char* q = p; q < end; ++q) {
    const char c = *q;
    if (c == '\r') {
      // CRLF becomes one LF in text, or one space in an attribute.
      if (q + 1 < end && q[1] == '\n') continue;
      scratch_ += attribute ? ' ' : '\n';
    } else if (attribute && (c == '\n' || c == '\t')) {
      scratch_ += ' ';
    } else if (c != '&') {
      scratch_ += c;
    } else {
      const char* semicolon = static_cast<const char*>(std::memchr(q, ';', size_t(end - q)));
      if (!semicolon) fail(Workbook::tr("an entity is not closed"));
      const QLatin1String entity(q + 1, semicolon - q - 1);
      char32_t code = 0;
      bool ok = true;
      if (same(entity, QLatin1String("lt"))) code = '<';
      else if (same(entity, QLatin1String("gt"))) code = '>';
      else if (same(entity, QLatin1String("amp"))) code = '&';
      else if (same(entity, QLatin1String("quot"))) code = '"';
      else if (same(entity, QLatin1String("apos"))) code = '\'';
      else if (entity.startsWith(QLatin1String("#x"))) code = char32_t(entity.mid(2).toUInt(&ok, 16));
      else if (entity.startsWith(QLatin1Char('#'))) code = char32_t(entity.mid(1).toUInt(&ok, 10));
      else ok = false;
      // Code point 0, values past 0x10FFFF, surrogates and unknown named entities all fail.
      if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        fail(Workbook::tr("it holds an unknown entity or character reference &%1;").arg(entity));
      appendUtf8(&scratch_, code);
      // Resumes after the ';'; the loop's ++q then moves past it.
      q = semicolon;
    }
  }
  return QByteArrayView(scratch_);
}

// Pure ASCII skips the UTF-8 decoder. Otherwise the decoder is reset for each range, and invalid
// bytes fail.
QString XmlStream::decode(Range range, bool attribute) const {
  const QByteArrayView bytes = resolved(range, attribute);
  bool ascii = true;
  for (char c : bytes) ascii = ascii && uchar(c) < 0x80;
  if (ascii) return QString::fromLatin1(bytes.data(), bytes.size());
  utf8_.resetState();
  QString out = utf8_(bytes);
  if (utf8_.hasError()) fail(Workbook::tr("it holds bytes that are not UTF-8"));
  return out;
}

// Joins the text inside the element at UTF-8 byte level. Entities and line ends are replaced, but
// the bytes are not decoded, so callers that need text decode them.
void XmlStream::elementBytes(QByteArray* bytes) {
  bytes->resize(0);
  for (int depth = 1; depth > 0 && next();) {
    if (isStartElement()) ++depth;
    if (isEndElement()) --depth;
    if (isCharacters()) {
      // CDATA goes through text() so its line ends are normalised like other text.
      if (cdata_)
        bytes->append(text().toUtf8());
      else
        bytes->append(resolved(text_, false));
    }
  }
}

// Must follow a Start token. An empty element's synthesised End brings the depth straight to 0.
void XmlStream::skipElement() {
  for (int depth = 1; depth > 0 && next();) {
    if (isStartElement()) ++depth;
    if (isEndElement()) --depth;
  }
}

// Joins the decoded text of the element and all its descendants, in document order.
QString XmlStream::elementText() {
  QString text;
  for (int depth = 1; depth > 0 && next();) {
    if (isStartElement()) ++depth;
    if (isEndElement()) --depth;
    if (isCharacters()) text += this->text();
  }
  return text;
}

// Compares the qualified name as written, so "r:id" does not match an "id" written with another
// prefix.
int XmlAttributes::find(QLatin1String qualifiedName) const {
  for (int i = 0; i < size(); ++i)
    if (XmlStream::same(stream_->bytes(stream_->attributes_[size_t(i)].name), qualifiedName)) return i;
  return -1;
}

// The URI must be non-empty, so an attribute without a prefix never matches a namespace lookup.
int XmlAttributes::find(QLatin1String space, QLatin1String localName) const {
  for (int i = 0; i < size(); ++i)
    if (XmlStream::same(this->localName(i), localName) && !namespaceUri(i).isEmpty() &&
        XmlStream::same(namespaceUri(i), space))
      return i;
  return -1;
}

QString XmlAttributes::value(QLatin1String qualifiedName) const {
  const int i = find(qualifiedName);
  return i < 0 ? QString() : value(i);
}

// Returns a view into the buffer without entity replacement, valid until the next token.
QLatin1String XmlAttributes::raw(QLatin1String qualifiedName) const {
  const int i = find(qualifiedName);
  return i < 0 ? QLatin1String() : stream_->bytes(stream_->attributes_[size_t(i)].value);
}

QString XmlAttributes::value(QLatin1String space, QLatin1String localName) const {
  const int i = find(space, localName);
  return i < 0 ? QString() : value(i);
}

bool XmlAttributes::hasAttribute(QLatin1String space, QLatin1String localName) const {
  return find(space, localName) >= 0;
}

}  // namespace import::workbook

namespace import::workbook {

int XmlAttributes::size() const { return int(stream_->attributes_.size()); }

QLatin1String XmlAttributes::localName(int i) const {
  return localPart(stream_->bytes(stream_->attributes_[size_t(i)].name));
}

QLatin1String XmlAttributes::namespaceUri(int i) const {
  // An attribute without a prefix is in no namespace, unlike an element, which takes the default
  // namespace.
  const QLatin1String prefix = prefixPart(stream_->bytes(stream_->attributes_[size_t(i)].name));
  return prefix.isEmpty() ? QLatin1String() : stream_->resolve(prefix);
}

QString XmlAttributes::value(int i) const { return stream_->decode(stream_->attributes_[size_t(i)].value, true); }

}  // namespace import::workbook
