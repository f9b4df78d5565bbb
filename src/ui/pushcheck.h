// A command button that is a check box drawn as a push button: it looks pressed while its value
// is 1. Every press follows one protocol, kept here so that no window can get it wrong:
//   1. a change of value that does not leave it at 1 does nothing;
//   2. the value goes back to 0 first, so the button is raised again before any work is done;
//   3. then the button's action runs (the Click signal).
// So one press by mouse, keyboard or code runs the action exactly once, and setting the value to
// 0 from code runs nothing.
//
// To the keyboard and to screen readers it is the push button it looks like: Space, Return and
// Enter press it when it has the focus, and it reports the role of a push button with a press
// action, never that of a check box.
#pragma once

#include <QPushButton>

namespace ui {

class PushCheck : public QPushButton {
  Q_OBJECT
 public:
  explicit PushCheck(const QString& caption = QString(), QWidget* parent = nullptr);

  int value() const { return isChecked() ? 1 : 0; }
  // Setting a new value raises the click handler at once, as a user's click would.
  void setValue(int value);

  // The click handler itself: it acts only when the value is 1.
  void handleClick();
  // A press from code: set the value to 1 (the action runs), then call the click handler
  // directly, which finds 0 and does nothing.
  void press();

  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }

 signals:
  // The button's action; the value is already back at 0.
  void Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int index_ = 0;
};

// A white command button with its control name and caption, placed in twips.
PushCheck* newCommandButton(QWidget* parent, const QString& name, const QString& caption,
                            double left, double top, double width, double height);

}  // namespace ui
