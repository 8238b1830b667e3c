#include "platform/WindowImages.h"

#include <xcb/xcb.h>

#include "platform/x11/Connection.h"

namespace plume {

namespace {

// Every true-colour visual a 32-bit window image may be shown through (depth 24 or 32)
// has the colour masks of 0xXXRRGGBB words: whichever one a window was given, no swap.
bool TakesXrgb(const xcb_screen_t& screen) {
  for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem; xcb_depth_next(&d)) {
    if (d.data->depth != 24 && d.data->depth != 32) continue;
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
          !(v.data->red_mask == 0xFF0000u && v.data->green_mask == 0xFF00u && v.data->blue_mask == 0xFFu))
        return false;
  }
  return true;
}

}  // namespace

bool WindowImageWritableOutsidePaint() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return false;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (setup == nullptr) return false;
  bool any = false;
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
    if (!TakesXrgb(*s.data)) return false;
    any = true;
  }
  return any;
}

}  // namespace plume
