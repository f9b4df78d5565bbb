// The multi-line value box (the Text2 array): a plain text box that stands for a value exactly.
//
// The toolkit's document holds a line break as the start of a new paragraph, whichever break it
// was, and its plain text turns no-break spaces into blanks and U+2028 into line feeds. This box
// keeps with each paragraph the line break before it (as it was shown, pasted, or typed) and reads
// the paragraphs' own characters, so that the value keeps every character the user did not change.
// A line break the user types is the value's own kind: CR LF in a value whose first line break is
// CR LF, a line feed otherwise. One pasted comes in as it was pasted.
//
// A long paragraph is held in pieces of at most kPieceChars characters, joined by seams: paragraph
// starts that stand for nothing in the value. The toolkit lays out a changed paragraph whole at
// every change and the others only when they are on show, so a pasted 10 MB line goes in at once
// and typing in it stays quick. Backspace and Delete reach across a seam as if it were not there;
// copying leaves seams out.
#pragma once

#include <QPlainTextEdit>

namespace editor {

class MultiLineBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  // A paragraph longer than this is held in pieces of at most this many characters (a piece may
  // grow by what is typed into it).
  static constexpr qsizetype kPieceChars = 16384;

  explicit MultiLineBox(QWidget* parent = nullptr);

  // Shows `text`, which may be the start of `whole`, wrapped as `whole` needs: at blanks, or at
  // any character when wrapping a paragraph at blanks would cost too much (a long line without
  // blanks). The box stands for `text` from here on, unmodified, with no undo history.
  void showText(const QString& text, const QString& whole);
  // The text the box stands for.
  QString value() const;
  // The part of value() between two positions of the box's document.
  QString valueBetween(int from, int to) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  void insertValueText(QTextCursor& cursor, const QString& text);
  void keepLayoutCheap(const QString& added);
  // The line break a typed one stands for.
  QString typedBreak_ = QStringLiteral("\n");
};

}  // namespace editor
