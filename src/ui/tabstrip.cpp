/*
 * Wraps a QTabBar laid across the top of a widget that paints a tab-widget frame below it.
 * Selection changes coming from the bar are turned into Click with the previous index. shown_
 * remembers that index between changes.
 */
#include "ui/tabstrip.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace ui {

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
  bar_->setDrawBase(false);
  bar_->setExpanding(false);
  // The strip starts with one tab, and setTabs never goes below one.
  bar_->addTab(QStringLiteral("Tab 0"));
  connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
    const int previous = shown_;
    shown_ = index;
    // shown_ is updated before the emit, so a handler reading tab() sees the new index.
    if (index >= 0 && index != previous) emit Click(previous);
  });
}

int TabStrip::tab() const { return bar_->currentIndex(); }

void TabStrip::setTab(int index) {
  // The blocker stops currentChanged, so no Click fires; shown_ is then resynced by hand.
  const QSignalBlocker quiet(bar_);
  bar_->setCurrentIndex(index);
  shown_ = bar_->currentIndex();
}

int TabStrip::tabs() const { return bar_->count(); }

void TabStrip::setTabs(int count) {
  const QSignalBlocker quiet(bar_);
  count = qMax(1, count);
  while (bar_->count() > count) bar_->removeTab(bar_->count() - 1);
  while (bar_->count() < count) bar_->addTab(QStringLiteral("Tab %1").arg(bar_->count()));
  shown_ = bar_->currentIndex();
}

QString TabStrip::tabCaption(int index) const { return bar_->tabText(index); }

void TabStrip::setTabCaption(int index, const QString& caption) {
  bar_->setTabText(index, caption);
}

void TabStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  bar_->setGeometry(0, 0, width(), bar_->sizeHint().height());
}

void TabStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  // The frame's top edge sits one pixel above the bar's bottom, so the tabs overlap it.
  frame.rect = rect().adjusted(0, bar_->sizeHint().height() - 1, 0, 0);
  frame.shape = QTabBar::RoundedNorth;
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

}  // namespace ui
