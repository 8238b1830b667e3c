#include "platform/WindowImages.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <utility>

#include "platform/posix/SharedMemory.h"

namespace plume {

// Everything here lives on a queue of our own, so the toolkit's dispatching never runs our
// listeners and ours never runs the toolkit's.
struct WaylandWindowImage::State {
  wl_display* Display = nullptr;
  wl_event_queue* Queue = nullptr;
  wl_registry* Registry = nullptr;
  wl_compositor* Compositor = nullptr;
  wl_subcompositor* Subcompositor = nullptr;
  wl_shm* Shm = nullptr;

  uint8_t* Pixels = nullptr;
  size_t Bytes = 0;  // of the mapping
  wl_shm_pool* Pool = nullptr;

  wl_surface* Parent = nullptr;
  wl_surface* Surface = nullptr;
  wl_subsurface* Subsurface = nullptr;
  wl_buffer* Buffer = nullptr;
  int32_t Width = 0, Height = 0, Stride = 0;  // of Buffer
  bool Placed = false;
  int32_t X = 0, Y = 0;
  int32_t Scale = 1;
  bool Opaque = false;  // the opaque region covers the picture at this size and scale
  bool Attached = false;  // Buffer is what the sub-surface shows
  bool ParentCommit = false;  // a new place or sub-surface waits for the parent's commit
};

std::unique_ptr<WaylandWindowImage> WaylandWindowImage::Create(void* display) {
  if (display == nullptr) return nullptr;
  auto state = std::make_unique<State>();
  State& s = *state;
  s.Display = static_cast<wl_display*>(display);
  if (wl_display_get_error(s.Display) != 0) return nullptr;
  s.Queue = wl_display_create_queue(s.Display);
  if (s.Queue == nullptr) return nullptr;
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(s.Display));
  if (wrapper == nullptr) {
    wl_event_queue_destroy(s.Queue);
    return nullptr;
  }
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), s.Queue);
  s.Registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  // The image owns the state from here: its destructor releases whatever was bound.
  std::unique_ptr<WaylandWindowImage> image(new WaylandWindowImage(std::move(state)));
  static const wl_registry_listener listener = {
      [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        State& bound = *static_cast<State*>(data);
        // Damage in the buffer's own pixels needs version 4 of the compositor's surfaces.
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4 && bound.Compositor == nullptr)
          bound.Compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
        else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 && bound.Subcompositor == nullptr)
          bound.Subcompositor =
              static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
        else if (std::strcmp(interface, wl_shm_interface.name) == 0 && bound.Shm == nullptr)
          bound.Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
      },
      [](void*, wl_registry*, uint32_t) {}};
  wl_registry_add_listener(s.Registry, &listener, &s);
  // xRGB words are one of the two formats every compositor takes, so no format event is
  // waited for.
  if (wl_display_roundtrip_queue(s.Display, s.Queue) < 0 || s.Compositor == nullptr || s.Subcompositor == nullptr ||
      s.Shm == nullptr)
    return nullptr;
  return image;
}

WaylandWindowImage::WaylandWindowImage(std::unique_ptr<State> state) : state_(std::move(state)) {}

WaylandWindowImage::~WaylandWindowImage() {
  State& s = *state_;
  Release();
  Detach();
  if (s.Shm != nullptr) wl_shm_destroy(s.Shm);
  if (s.Subcompositor != nullptr) wl_subcompositor_destroy(s.Subcompositor);
  if (s.Compositor != nullptr) wl_compositor_destroy(s.Compositor);
  if (s.Registry != nullptr) wl_registry_destroy(s.Registry);
  wl_display_flush(s.Display);
  wl_event_queue_destroy(s.Queue);
}

bool WaylandWindowImage::Shown() const { return state_->Attached; }

void WaylandWindowImage::DropBuffer() {
  State& s = *state_;
  Hide();
  if (s.Buffer != nullptr) wl_buffer_destroy(s.Buffer);
  s.Buffer = nullptr;
  s.Width = s.Height = s.Stride = 0;
}

void WaylandWindowImage::Release() {
  State& s = *state_;
  DropBuffer();
  // The compositor keeps its own mapping for as long as it needs one.
  if (s.Pool != nullptr) wl_shm_pool_destroy(s.Pool);
  s.Pool = nullptr;
  if (s.Pixels != nullptr) munmap(s.Pixels, s.Bytes);
  s.Pixels = nullptr;
  s.Bytes = 0;
}

uint8_t* WaylandWindowImage::Reserve(size_t bytes) {
  State& s = *state_;
  if (bytes != 0 && bytes <= s.Bytes) return s.Pixels;
  Release();
  constexpr size_t kMaxPool = 0x7FFFFFFF;  // a pool's size is a signed 32-bit count
  if (bytes == 0 || bytes > kMaxPool) return nullptr;
  const SharedMapping block = MapSharedMemory(bytes);
  if (block.Pixels == nullptr) return nullptr;
  if (block.Bytes > kMaxPool) {
    munmap(block.Pixels, block.Bytes);
    close(block.Descriptor);
    return nullptr;
  }
  // The request carries its own copy of the descriptor.
  s.Pool = wl_shm_create_pool(s.Shm, block.Descriptor, static_cast<int32_t>(block.Bytes));
  close(block.Descriptor);
  s.Pixels = block.Pixels;
  s.Bytes = block.Bytes;
  return s.Pixels;
}

void WaylandWindowImage::Detach() {
  State& s = *state_;
  Hide();
  if (s.Subsurface != nullptr) wl_subsurface_destroy(s.Subsurface);
  if (s.Surface != nullptr) wl_surface_destroy(s.Surface);
  s.Subsurface = nullptr;
  s.Surface = nullptr;
  s.Parent = nullptr;
  wl_display_flush(s.Display);
}

bool WaylandWindowImage::Show(void* parent, int32_t x, int32_t y, int32_t scale, int32_t width, int32_t height,
                              int32_t stride) {
  State& s = *state_;
  // Whatever the compositor would take for a protocol error, which ends the connection.
  if (parent == nullptr || s.Pool == nullptr || scale < 1 || width <= 0 || height <= 0 || width % scale != 0 ||
      height % scale != 0 || stride < 4 * width || static_cast<size_t>(stride) * static_cast<size_t>(height) > s.Bytes)
    return false;
  bool& parentCommit = s.ParentCommit;
  if (parent != s.Parent || s.Subsurface == nullptr) {
    // A window's surface is new each time it is shown: the sub-surface follows it.
    Detach();
    s.Parent = static_cast<wl_surface*>(parent);
    s.Surface = wl_compositor_create_surface(s.Compositor);
    wl_region* none = wl_compositor_create_region(s.Compositor);
    wl_surface_set_input_region(s.Surface, none);
    wl_region_destroy(none);
    s.Subsurface = wl_subcompositor_get_subsurface(s.Subcompositor, s.Surface, s.Parent);
    wl_subsurface_set_desync(s.Subsurface);
    s.Placed = false;
    s.Scale = 1;
    s.Opaque = false;
    parentCommit = true;
  }
  if (!s.Placed || x != s.X || y != s.Y) {
    wl_subsurface_set_position(s.Subsurface, x, y);
    s.Placed = true;
    s.X = x;
    s.Y = y;
    parentCommit = true;
  }
  if (scale != s.Scale) {
    wl_surface_set_buffer_scale(s.Surface, scale);
    s.Scale = scale;
    s.Opaque = false;  // its region is in the surface's units, which the scale sets
  }
  if (s.Buffer == nullptr || width != s.Width || height != s.Height || stride != s.Stride) {
    if (s.Buffer != nullptr) wl_buffer_destroy(s.Buffer);
    s.Buffer = wl_shm_pool_create_buffer(s.Pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    s.Width = width;
    s.Height = height;
    s.Stride = stride;
    s.Attached = false;
    s.Opaque = false;
  }
  if (!s.Opaque) {
    // Every pixel is opaque: the compositor need not draw the window below it first.
    wl_region* whole = wl_compositor_create_region(s.Compositor);
    wl_region_add(whole, 0, 0, width / scale, height / scale);
    wl_surface_set_opaque_region(s.Surface, whole);
    wl_region_destroy(whole);
    s.Opaque = true;
  }
  if (!s.Attached) {
    wl_surface_attach(s.Surface, s.Buffer, 0, 0);
    wl_surface_damage_buffer(s.Surface, 0, 0, width, height);
    s.Attached = true;
  }
  return true;
}

bool WaylandWindowImage::TakeParentCommit() { return std::exchange(state_->ParentCommit, false); }

void WaylandWindowImage::Damage(int32_t x, int32_t y, int32_t width, int32_t height) {
  State& s = *state_;
  if (s.Attached && width > 0 && height > 0) wl_surface_damage_buffer(s.Surface, x, y, width, height);
}

void WaylandWindowImage::Commit() {
  State& s = *state_;
  if (!s.Attached) return;
  // Attached again with every commit: a compositor takes a shared-memory picture's new
  // pixels only with a buffer, and then only where it was damaged.
  wl_surface_attach(s.Surface, s.Buffer, 0, 0);
  wl_surface_commit(s.Surface);
  // The compositor answers each commit with a release event: served here, so that they
  // do not pile up on the queue.
  wl_display_dispatch_queue_pending(s.Display, s.Queue);
  wl_display_flush(s.Display);
}

void WaylandWindowImage::Hide() {
  State& s = *state_;
  if (!s.Attached) return;
  wl_surface_attach(s.Surface, nullptr, 0, 0);
  wl_surface_commit(s.Surface);
  wl_display_flush(s.Display);
  s.Attached = false;
}

}  // namespace plume
