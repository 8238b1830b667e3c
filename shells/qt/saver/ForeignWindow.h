#pragma once
// Drawing inside another client's window by making a widget's native window its child.
// (Its size, or whether it is gone: platform/WindowGeometry.h.)
#include <cstdint>

#include "platform/WindowGeometry.h"

class QWidget;

namespace plume {

// Makes the top-level `widget` a child window of `window`, covering it. False when there is
// no such window; the widget is then left as it was.
bool EmbedInto(QWidget& widget, uint64_t window);

}  // namespace plume
