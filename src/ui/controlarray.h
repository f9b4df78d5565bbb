// A control array: controls of one kind that share a name and are told apart by an index.
// Element 0 is made with the window; further elements are loaded as copies of it (same size,
// font, style and enabled state; a loaded element starts hidden) and unloaded again. Every
// element's objectName is the array's name, so a control's kind can be told by its name.
#pragma once

#include "ui/twips.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ui {

template <class T>
class ControlArray {
 public:
  using Factory = std::function<T*(QWidget* parent)>;

  ControlArray(const QString& name, QWidget* parent, Factory make)
      : name_(name), parent_(parent), make_(std::move(make)) {}

  // Runs for every element made from now on, design-time or loaded: the array's event handlers
  // apply to all its elements.
  void setOnCreate(std::function<void(T*)> onCreate) { onCreate_ = std::move(onCreate); }

  // Creates an element at the given index with the factory alone (design-time elements).
  T* create(int index) {
    T* w = make_(parent_);
    w->setObjectName(name_);
    w->setProperty("Index", index);
    elements_.insert(index, w);
    if (onCreate_) onCreate_(w);
    return w;
  }

  // Loads element `index` as a copy of element 0.
  T* load(int index) {
    T* first = at(0);
    T* w = create(index);
    if (first) {
      const QRectF g = twipsGeometry(first);
      place(w, g.left(), g.top(), g.width(), g.height());
      w->setFont(first->font());
      w->setEnabled(first->isEnabled());
    }
    w->hide();
    return w;
  }

  void unload(int index) {
    if (index == 0) return;  // the design-time element stays
    if (T* w = elements_.take(index)) delete w;
  }

  // Removes elements 1 to count - 1, count taken once before the removals.
  void unloadAllButFirst() {
    const int n = count();
    for (int i = 1; i < n; ++i) unload(i);
  }

  T* at(int index) const { return elements_.value(index); }
  T* operator[](int index) const { return at(index); }
  bool contains(int index) const { return elements_.contains(index); }
  int count() const { return elements_.size(); }
  QList<int> indexes() const { return elements_.keys(); }
  QList<T*> elements() const {
    QList<T*> out;
    for (const QPointer<T>& p : elements_) out << p.data();
    return out;
  }
  const QString& name() const { return name_; }

 private:
  QString name_;
  QWidget* parent_;
  Factory make_;
  std::function<void(T*)> onCreate_;
  QMap<int, QPointer<T>> elements_;
};

}  // namespace ui
