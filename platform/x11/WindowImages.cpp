#include "platform/WindowImages.h"

#include <sys/mman.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <limits>

#include "platform/posix/SharedMemory.h"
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

struct SharedWindowImage::State {
  xcb_connection_t* Connection = nullptr;
  uint8_t* Pixels = nullptr;
  size_t Bytes = 0;  // of the mapping
  uint32_t Segment = 0;
  uint32_t Window = 0;  // the window the graphics context was made for
  uint32_t Gc = 0;
  uint8_t Depth = 0;  // of Window; 0 when it cannot take the rows
};

std::unique_ptr<SharedWindowImage> SharedWindowImage::Create() {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || xcb_connection_has_error(connection) != 0 || !WindowImageWritableOutsidePaint())
    return nullptr;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection, &xcb_shm_id);
  if (ext == nullptr || ext->present == 0) return nullptr;
  // Blocks are handed over as file descriptors (the extension's version 1.2), which also
  // works where the server does not share our System V segments.
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
  if (version == nullptr) return nullptr;
  const bool fds = version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2);
  std::free(version);
  if (!fds) return nullptr;
  auto state = std::make_unique<State>();
  state->Connection = connection;
  return std::unique_ptr<SharedWindowImage>(new SharedWindowImage(std::move(state)));
}

SharedWindowImage::SharedWindowImage(std::unique_ptr<State> state) : state_(std::move(state)) {}

SharedWindowImage::~SharedWindowImage() {
  Release();
  if (state_->Gc != 0) xcb_free_gc(state_->Connection, state_->Gc);
  xcb_flush(state_->Connection);
}

void SharedWindowImage::Release() {
  State& s = *state_;
  if (s.Pixels == nullptr) return;
  // The server detaches after any put still queued before this, and keeps its own mapping
  // until then.
  xcb_shm_detach(s.Connection, s.Segment);
  munmap(s.Pixels, s.Bytes);
  s.Pixels = nullptr;
  s.Bytes = 0;
  s.Segment = 0;
}

uint8_t* SharedWindowImage::Reserve(size_t bytes) {
  State& s = *state_;
  if (bytes != 0 && bytes <= s.Bytes) return s.Pixels;
  Release();
  if (bytes == 0) return nullptr;
  const SharedMapping block = MapSharedMemory(bytes);
  if (block.Pixels == nullptr) return nullptr;
  // The descriptor goes to the server (the library closes it once sent); the mapping stays.
  const uint32_t segment = xcb_generate_id(s.Connection);
  xcb_generic_error_t* error =
      xcb_request_check(s.Connection, xcb_shm_attach_fd_checked(s.Connection, segment, block.Descriptor, 1));
  if (error != nullptr) {
    std::free(error);
    munmap(block.Pixels, block.Bytes);
    return nullptr;
  }
  s.Pixels = block.Pixels;
  s.Bytes = block.Bytes;
  s.Segment = segment;
  return s.Pixels;
}

bool SharedWindowImage::Put(uint32_t window, int32_t imageWidth, int32_t imageHeight, int32_t sx, int32_t sy,
                            int32_t width, int32_t height, int32_t dx, int32_t dy) {
  State& s = *state_;
  constexpr int32_t kMaxSize = std::numeric_limits<uint16_t>::max();
  constexpr int32_t kMinAt = std::numeric_limits<int16_t>::min(), kMaxAt = std::numeric_limits<int16_t>::max();
  if (s.Pixels == nullptr || window == 0 || imageWidth > kMaxSize || imageHeight > kMaxSize || dx < kMinAt ||
      dx > kMaxAt || dy < kMinAt || dy > kMaxAt)
    return false;
  if (width <= 0 || height <= 0) return true;
  if (window != s.Window) {
    // A window's depth is asked once; the graphics context follows the window.
    s.Window = window;
    s.Depth = 0;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(s.Connection, xcb_get_geometry(s.Connection, window), nullptr);
    if (geometry != nullptr && (geometry->depth == 24 || geometry->depth == 32)) s.Depth = geometry->depth;
    std::free(geometry);
    if (s.Gc != 0) xcb_free_gc(s.Connection, s.Gc);
    s.Gc = 0;
    if (s.Depth != 0) {
      s.Gc = xcb_generate_id(s.Connection);
      const uint32_t noExposures = 0;
      xcb_create_gc(s.Connection, s.Gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
  }
  if (s.Depth == 0) return false;
  // No completion event: the next frame is drawn while the server may still read this one,
  // which can only show a pixel's newer value early (see WindowImageWritableOutsidePaint).
  xcb_shm_put_image(s.Connection, window, s.Gc, static_cast<uint16_t>(imageWidth), static_cast<uint16_t>(imageHeight),
                    static_cast<uint16_t>(sx), static_cast<uint16_t>(sy), static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height), static_cast<int16_t>(dx), static_cast<int16_t>(dy), s.Depth,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 0, s.Segment, 0);
  return true;
}

void SharedWindowImage::Flush() { xcb_flush(state_->Connection); }

}  // namespace plume
