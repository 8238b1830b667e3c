#pragma once
// Windows of another client: asking the X server for one's size (or learning that it is
// gone), and drawing inside one by making a widget's native window its child.
#include <cstdint>
#include <optional>

class QWidget;

namespace plume {

struct WindowSize {
  int Width = 0;
  int Height = 0;
};

// The window's inner size; nullopt when no such window exists (any more) or there is no
// X11 connection.
std::optional<WindowSize> QueryWindowSize(uint64_t window);

// Makes the top-level `widget` a child window of `window`, covering it. False when there is
// no such window; the widget is then left as it was.
bool EmbedInto(QWidget& widget, uint64_t window);

}  // namespace plume
