#include "editor/multiline_box.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace editor {

namespace {

// Wrapping at blanks and breaking only a word too long for a line costs the toolkit's line layout
// about the paragraph's length times the word's length (a 1 MB line without a blank never
// finished). Past this budget the text breaks at any character, which lays out in linear time.
constexpr double kWordWrapBudget = 2e7;

// What a paragraph holds before it: the line break it stands for, empty for a seam. A paragraph
// without it was begun by some other way of typing a line break.
constexpr int kBreakBefore = QTextFormat::UserProperty + 1;

// The characters the document takes as the end of a paragraph (CR LF counts as one break).
bool endsParagraph(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
         c == QChar(0xFDD1);
}

qsizetype breakLength(const QString& text, qsizetype at) {
  return text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1;
}

qsizetype nextBreak(const QString& text, qsizetype from) {
  const qsizetype n = text.size();
  while (from < n && !endsParagraph(text.at(from))) ++from;
  return from;
}

bool cheapToWrapAtWords(const QString& text) {
  double cost = 0;
  qsizetype paragraph = 0, word = 0, longest = 0;
  for (const QChar c : text) {
    if (endsParagraph(c)) {
      cost += double(paragraph) * double(longest);
      paragraph = word = longest = 0;
      continue;
    }
    ++paragraph;
    word = c.isSpace() ? 0 : word + 1;
    longest = std::max(longest, word);
  }
  cost += double(paragraph) * double(longest);
  return cost <= kWordWrapBudget;
}

// Where a piece of the paragraph starting at `from` ends, at most at `limit`: after a blank near
// the limit when there is one, so that words stay whole; never inside a surrogate pair or before
// a combining mark.
qsizetype pieceEnd(const QString& text, qsizetype from, qsizetype limit) {
  if (limit <= from) return from;
  for (qsizetype i = limit - 1; i > from && i >= limit - 256; --i)
    if (text.at(i) == u' ' || text.at(i) == u'\t') return i + 1;
  qsizetype cut = limit;
  while (cut > from + 1 && (text.at(cut).isLowSurrogate() || text.at(cut).isMark())) --cut;
  return cut;
}

QTextBlockFormat withBreak(QTextBlockFormat format, const QString& lineBreak) {
  format.setProperty(kBreakBefore, lineBreak);
  return format;
}

bool isSeam(const QTextBlock& block) {
  const QTextBlockFormat format = block.blockFormat();
  return block.previous().isValid() && format.hasProperty(kBreakBefore) &&
         format.stringProperty(kBreakBefore).isEmpty();
}

// Whether every line break of the text is a line feed and no paragraph is long enough to be held
// in pieces: then the toolkit's own plain text stands for the text exactly (each paragraph for
// itself, each break before one for the typed break, a line feed), and it goes in at once.
bool plainLines(const QString& text) {
  qsizetype paragraph = 0;
  for (const QChar c : text) {
    if (c == u'\n') {
      paragraph = 0;
    } else if (endsParagraph(c) || ++paragraph > MultiLineBox::kPieceChars) {
      return false;
    }
  }
  return true;
}

}  // namespace

MultiLineBox::MultiLineBox(QWidget* parent) : QPlainTextEdit(parent) {}

void MultiLineBox::showText(const QString& text, const QString& whole) {
  const QTextOption::WrapMode wrap = cheapToWrapAtWords(whole)
                                         ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                         : QTextOption::WrapAnywhere;
  // A new wrap mode lays out the text in the box again: not the old text, which may be long.
  if (wordWrapMode() != wrap) {
    clear();
    setWordWrapMode(wrap);
  }
  const qsizetype firstBreak = nextBreak(whole, 0);
  typedBreak_ = firstBreak < whole.size() && breakLength(whole, firstBreak) == 2
                    ? QStringLiteral("\r\n")
                    : QStringLiteral("\n");
  if (typedBreak_.size() == 1 && plainLines(text)) {
    document()->setPlainText(text);  // one edit, one layout, no undo history
    setTextCursor(QTextCursor(document()));
    document()->setModified(false);
    return;
  }
  setPlainText(QString());  // the cursor, the scrolling and the undo history start again
  document()->setUndoRedoEnabled(false);
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  insertValueText(cursor, text);
  cursor.endEditBlock();
  document()->setUndoRedoEnabled(true);
  setTextCursor(QTextCursor(document()));
  document()->setModified(false);
}

QString MultiLineBox::value() const { return valueBetween(0, document()->characterCount() - 1); }

QString MultiLineBox::valueBetween(int from, int to) const {
  QString out;
  out.reserve(std::max(0, to - from));
  for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    const int start = block.position();
    if (start > from) {  // the break before this paragraph lies between the two
      const QTextBlockFormat format = block.blockFormat();
      out += format.hasProperty(kBreakBefore) ? format.stringProperty(kBreakBefore) : typedBreak_;
    }
    const int begin = std::max(from, start) - start;
    const int end = std::min(to, start + block.length() - 1) - start;
    if (end > begin) out += QStringView(block.text()).mid(begin, end - begin);
  }
  return out;
}

// Puts `text` in at the cursor: each line break as the start of a paragraph that holds it, a
// long paragraph in pieces. The cursor ends after the text.
void MultiLineBox::insertValueText(QTextCursor& cursor, const QString& text) {
  qsizetype inParagraph = cursor.positionInBlock();
  qsizetype at = 0;
  for (;;) {
    const qsizetype end = nextBreak(text, at);
    while (end - at > kPieceChars - inParagraph) {
      const qsizetype cut = pieceEnd(text, at, at + std::max<qsizetype>(0, kPieceChars - inParagraph));
      if (cut > at) cursor.insertText(text.mid(at, cut - at));
      cursor.insertBlock(withBreak(cursor.blockFormat(), QString()));
      at = cut;
      inParagraph = 0;
    }
    if (end > at) cursor.insertText(text.mid(at, end - at));
    if (end == text.size()) return;
    const qsizetype length = breakLength(text, end);
    cursor.insertBlock(withBreak(cursor.blockFormat(), text.mid(end, length)));
    at = end + length;
    inParagraph = 0;
  }
}

// A paragraph that would cost too much to wrap at blanks turns the box to wrapping anywhere, as
// showing such a text does; the box keeps that mode until the next text is shown.
void MultiLineBox::keepLayoutCheap(const QString& added) {
  if (wordWrapMode() != QTextOption::WrapAnywhere && !cheapToWrapAtWords(added))
    setWordWrapMode(QTextOption::WrapAnywhere);
}

void MultiLineBox::keyPressEvent(QKeyEvent* event) {
  if (isReadOnly()) return QPlainTextEdit::keyPressEvent(event);
  QTextCursor cursor = textCursor();
  // Return, with Shift too, is a line break of the value's kind (not a U+2028 of the toolkit's).
  if (event->matches(QKeySequence::InsertParagraphSeparator) ||
      event->matches(QKeySequence::InsertLineSeparator)) {
    cursor.insertBlock(withBreak(cursor.blockFormat(), typedBreak_));
    setTextCursor(cursor);
    event->accept();
    return;
  }
  // Backspace and Delete at a seam remove the character beyond it.
  if (!cursor.hasSelection()) {
    const bool backspace = event->key() == Qt::Key_Backspace &&
                           !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (backspace && cursor.atBlockStart() && isSeam(cursor.block())) {
      cursor.movePosition(QTextCursor::PreviousCharacter);
      setTextCursor(cursor);
    } else if (event->matches(QKeySequence::Delete) && cursor.atBlockEnd() &&
               isSeam(cursor.block().next())) {
      cursor.movePosition(QTextCursor::NextCharacter);
      setTextCursor(cursor);
    }
  }
  QPlainTextEdit::keyPressEvent(event);
  keepLayoutCheap(textCursor().block().text());
}

void MultiLineBox::inputMethodEvent(QInputMethodEvent* event) {
  QPlainTextEdit::inputMethodEvent(event);
  keepLayoutCheap(textCursor().block().text());
}

// A paste or a drop: the text as it came, line breaks and all.
void MultiLineBox::insertFromMimeData(const QMimeData* source) {
  if (isReadOnly() || !source || !source->hasText()) return;
  const QString text = source->text();
  keepLayoutCheap(text);  // before it goes in: laid out at words it might never finish
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  insertValueText(cursor, text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
}

// A copy, a cut or a drag: the value's characters, without seams.
QMimeData* MultiLineBox::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  auto* data = new QMimeData;
  data->setText(valueBetween(cursor.selectionStart(), cursor.selectionEnd()));
  return data;
}

}  // namespace editor
