#pragma once
// Puts a control of a dialog page where the layout says: named (the tests find controls by
// name), at its own text's size, its top-left corner at (left, top) of its parent.
#include <QString>

namespace plume {

template <typename T>
T* Place(T* widget, const char* name, int left, int top) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->adjustSize();
  widget->move(left, top);
  return widget;
}

}  // namespace plume
