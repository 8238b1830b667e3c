/*
 * Asks the X server for a window's size through the shell's XCB connection, waiting for the reply.
 */
#include "platform/WindowGeometry.h"

#include <xcb/xcb.h>

#include "platform/x11/Connection.h"

#include <cstdlib>

namespace plume {

std::optional<WindowSize> QueryWindowSize(uint64_t window) {
  xcb_connection_t* connection = X11Connection();
  // X window ids are 32 bits, so a larger value cannot name a window.
  if (!connection || window == 0 || window > UINT32_MAX) return std::nullopt;
  xcb_generic_error_t* error = nullptr;
  xcb_get_geometry_reply_t* reply =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window)), &error);
  // An error reply (BadWindow, BadDrawable) means the window no longer exists.
  std::free(error);
  if (!reply) return std::nullopt;
  // The geometry reply's width and height leave out the window's border.
  const WindowSize size{reply->width, reply->height};
  std::free(reply);
  return size;
}

}  // namespace plume
