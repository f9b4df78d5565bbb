// A tabbed control: a framed area with a row of tabs on top. Changing the selected tab by a
// click or key raises Click with the tab that was selected before; when Click runs, tab() already
// holds the new one. Changing it from code (setTab, setTabs) raises nothing.
#pragma once

#include <QWidget>

class QTabBar;

namespace ui {

class TabStrip : public QWidget {
  Q_OBJECT
 public:
  explicit TabStrip(QWidget* parent = nullptr);

  int tab() const;
  void setTab(int index);
  int tabs() const;
  void setTabs(int count);  // at least 1
  int tabsPerRow() const { return tabsPerRow_; }
  void setTabsPerRow(int count) { tabsPerRow_ = count; }
  QString tabCaption(int index) const;
  void setTabCaption(int index, const QString& caption);

  QTabBar* bar() const { return bar_; }

 signals:
  void Click(int previousTab);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTabBar* bar_;
  int tabsPerRow_ = 1;
  int shown_ = 0;  // the tab selected before the current change
};

}  // namespace ui
