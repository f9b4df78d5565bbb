/*
 * Implements the shared controls: a check box whose state reads as 0, 1 or 2, a label that sizes
 * and places itself from its twips box, and a drop-down that shows an unlisted text as an extra
 * entry. AutoLabel fits itself again after each caption, left-limit, move or resize change.
 * ListCombo drops its extra entry before each new choice, so these methods leave at most one, at
 * the end.
 */
#include "ui/controls.h"

#include "ui/twips.h"

#include <QFontMetrics>

namespace ui {

ValueCheckBox::ValueCheckBox(QWidget* parent) : QCheckBox(parent) {}

int ValueCheckBox::value() const {
  switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

void ValueCheckBox::setValue(int value) {
  // Tristate only while greyed: setting 0 or 1 turns it off again.
  setTristate(value == 2);
  setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Clicks alternate 0 and 1; a greyed box (2) goes to 0, which also ends its tristate.
void ValueCheckBox::nextCheckState() { setValue(value() == 0 ? 1 : 0); }

AutoLabel::AutoLabel(const QString& caption, Qt::Alignment alignment, QWidget* parent)
    : QLabel(caption, parent), caption_(caption) {
  setAlignment(alignment | Qt::AlignTop);
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
}

void AutoLabel::setCaption(const QString& caption) {
  caption_ = caption;
  setText(caption);
  fit();
}

void AutoLabel::setLeftLimit(int x) {
  leftLimit_ = x;
  fit();
}

void AutoLabel::moveEvent(QMoveEvent* event) {
  QLabel::moveEvent(event);
  fit();
}

void AutoLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

// fitting_ stops the recursion, since setGeometry below raises the move and resize events that
// call fit. Nothing happens before a twips geometry is given.
void AutoLabel::fit() {
  if (fitting_ || !property("twips").isValid()) return;
  fitting_ = true;
  const QRectF box = twipsGeometry(this);
  const int boxLeft = toPixels(box.left()), boxWidth = toPixels(box.width());
  const int h = toPixels(box.height());
  const QFontMetrics metrics = fontMetrics();
  // Two pixels beyond the text.
  int textWidth = metrics.horizontalAdvance(caption_) + 2;
  const bool right = alignment() & Qt::AlignRight;
  // Without a limit, or when left-aligned, room equals the text width and nothing is shortened.
  // Example: box left 300, width 100, limit 250 gives room 150, so a 180-pixel caption is cut to
  // 150.
  const int room = right && leftLimit_ != kNoLimit ? boxLeft + boxWidth - leftLimit_ : textWidth;
  const bool shorten = textWidth > room;
  if (shorten) {
    // Never narrower than an ellipsis, even when the room is smaller or negative.
    const int least = metrics.horizontalAdvance(QStringLiteral("\u2026")) + 2;
    textWidth = qMax(room, least);
    setText(metrics.elidedText(caption_, Qt::ElideRight, textWidth - 2));
  } else if (shortened_) {
    setText(caption_);
  }
  // Tooltip and accessible name change only on entering or leaving the shortened state.
  if (shorten || shortened_) {
    setToolTip(shorten ? caption_ : QString());
    setAccessibleName(shorten ? caption_ : QString());
  }
  shortened_ = shorten;
  // Only the pixel geometry moves; the twips property stays, so the next fit starts from the same
  // box.
  if (right)
    setGeometry(boxLeft + boxWidth - textWidth, toPixels(box.top()), textWidth, h);
  else
    setGeometry(boxLeft, toPixels(box.top()), textWidth, h);
  fitting_ = false;
}

QString shownPart(const QString& text) {
  if (text.size() <= kShownChars) return text;
  // Cuts one character early rather than split a pair: with index 4095 a high surrogate, 4095
  // characters are kept.
  const qsizetype n = text.at(kShownChars - 1).isHighSurrogate() ? kShownChars - 1 : kShownChars;
  return text.left(n);
}

namespace {
// The extra entry carries the text it stands for; listed entries carry nothing.
constexpr int kExtraValueRole = Qt::UserRole;
}  // namespace

ListCombo::ListCombo(QWidget* parent) : QComboBox(parent) { setEditable(false); }

bool ListCombo::hasExtraEntry() const {
  return count() > 0 && itemData(count() - 1, kExtraValueRole).isValid();
}

QString ListCombo::value() const {
  const int i = currentIndex();
  if (i < 0) return QString();
  const QVariant extra = itemData(i, kExtraValueRole);
  // The extra entry gives the whole text, not the part it shows.
  return extra.isValid() ? extra.toString() : itemText(i);
}

void ListCombo::dropExtraEntry() {
  if (hasExtraEntry()) removeItem(count() - 1);
}

void ListCombo::setListIndex(int index) {
  dropExtraEntry();
  setCurrentIndex(index);
}

void ListCombo::showText(const QString& text) {
  dropExtraEntry();
  int i = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i < 0) {
    // Shows the start of the text and keeps the whole text as the entry's data.
    addItem(shownPart(text), text);
    i = count() - 1;
  }
  setCurrentIndex(i);
}

}  // namespace ui
