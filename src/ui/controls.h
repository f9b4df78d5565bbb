// Small control kinds the windows share.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace ui {

// A check box whose value is 0 (clear), 1 (ticked) or 2 (greyed, settable from code only).
// A click on a greyed box clears it.
class ValueCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit ValueCheckBox(QWidget* parent = nullptr);
  int value() const;
  void setValue(int value);

 protected:
  void nextCheckState() override;
};

// A label sized to its caption. A right-aligned one keeps its right edge where its box (the
// twips geometry it was given) ends and grows to the left, so captions line up against the
// control they name; a left-aligned one keeps its left edge. Its twips geometry stays as given.
// A right-aligned one given a left limit grows no further: a longer caption is shown shortened
// with an ellipsis, and whole in its tooltip and to screen readers.
class AutoLabel : public QLabel {
  Q_OBJECT
 public:
  AutoLabel(const QString& caption, Qt::Alignment alignment, QWidget* parent = nullptr);
  void setCaption(const QString& caption);
  // The whole caption, however it is shown.
  QString caption() const { return caption_; }
  // The leftmost pixel (in the parent) a right-aligned caption may cover; kNoLimit: none.
  static constexpr int kNoLimit = -(1 << 30);
  void setLeftLimit(int x);
  bool isShortened() const { return shortened_; }

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();
  QString caption_;
  int leftLimit_ = kNoLimit;
  bool shortened_ = false;
  bool fitting_ = false;
};

// How much of a long text a control is given to show: more than any control of a window can
// show at once, little enough for the toolkit to lay out at once (laying out a whole long text
// takes seconds and hundreds of bytes a character).
constexpr qsizetype kShownChars = 4096;

// The start of a text, at most kShownChars characters, never ending inside a surrogate pair.
// A text that short is returned whole (shared, not copied).
QString shownPart(const QString& text);

// A drop-down list that accepts only its entries. showText selects the entry equal to the text;
// a text that is none of the entries is shown as an extra entry of its own, so that its value is
// the text unchanged (the entry shows only the start of a long text). The extra entry goes when
// another text is shown.
class ListCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit ListCombo(QWidget* parent = nullptr);
  void showText(const QString& text);
  void setListIndex(int index);  // -1: no entry selected
  int listIndex() const { return currentIndex(); }
  bool hasExtraEntry() const;
  // The chosen entry's value: its text, or the whole text the extra entry stands for; empty
  // when no entry is chosen.
  QString value() const;

 private:
  void dropExtraEntry();
};

}  // namespace ui
