#pragma once
// How the display takes the 32-bit images a toolkit keeps for its windows.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plume {

// True when pixels written into a window's image may be sent to the display without the
// toolkit's paint bracket around the writing: an X server whose visual shows the image's
// words as they are (no red and blue swap for the toolkit to make when a paint ends). The
// bracket would otherwise wait for the server to finish reading the image's last update
// before each frame, a round trip per frame. Without it a pixel the server is still
// reading can only show the newer value early, since each pixel is written once, whole,
// with its final value. False elsewhere (no X display, other platforms).
bool WindowImageWritableOutsidePaint();

// Memory the display server reads 32-bit rows from itself (X11's shared memory), so that a
// picture kept there goes into a window with no copy on our side: the rows are xRGB words,
// `width` x 4 bytes each, from the block's start. Every call comes from one thread.
class SharedWindowImage {
 public:
  // Null where it cannot be had: no X display, a server without shared memory or on
  // another machine, or a visual that would show the words with red and blue swapped.
  static std::unique_ptr<SharedWindowImage> Create();
  ~SharedWindowImage();
  SharedWindowImage(const SharedWindowImage&) = delete;
  SharedWindowImage& operator=(const SharedWindowImage&) = delete;

  // One block of at least `bytes`, kept while it is big enough; a larger one replaces it
  // (the old pixels are gone) and 0 gives it back. Null when the server refuses it.
  uint8_t* Reserve(size_t bytes);
  // Sends the `width` x `height` pixels at (sx, sy) of the block's `imageWidth` x
  // `imageHeight` picture to (dx, dy) of the X window `window`. False, with nothing sent,
  // when that window cannot take them (a depth other than 24 or 32 bits, a size beyond the
  // protocol's). Flush sends what was put.
  bool Put(uint32_t window, int32_t imageWidth, int32_t imageHeight, int32_t sx, int32_t sy, int32_t width,
           int32_t height, int32_t dx, int32_t dy);
  void Flush();

 private:
  struct State;
  explicit SharedWindowImage(std::unique_ptr<State> state);
  void Release();
  std::unique_ptr<State> state_;
};

// The same on Wayland: the memory is a wl_shm buffer shown by a sub-surface of the
// window's surface, placed over the picture. The compositor reads the rows itself, so a
// frame costs its damage and a commit. The sub-surface takes no input (the window below
// gets it) and runs unsynchronised: its commits show at once. Every call comes from the
// thread the toolkit runs its windows on.
class WaylandWindowImage {
 public:
  // Null where it cannot be had: no connection, or a compositor without sub-surfaces or
  // shared-memory buffers of xRGB words. `display` is the toolkit's wl_display.
  static std::unique_ptr<WaylandWindowImage> Create(void* display);
  ~WaylandWindowImage();
  WaylandWindowImage(const WaylandWindowImage&) = delete;
  WaylandWindowImage& operator=(const WaylandWindowImage&) = delete;

  // As SharedWindowImage::Reserve; a new block takes the sub-surface off screen.
  uint8_t* Reserve(size_t bytes);
  // Shows the block's `width` x `height` picture (rows `stride` bytes apart) over `parent`
  // (a wl_surface), its corner at (x, y) of the parent's coordinates, at `scale` pixels per
  // unit there. Only what differs from the last call is requested, and Commit sends it; a
  // new picture is damaged whole, later changes through Damage. False, with nothing
  // requested, for a picture the block does not hold or the scale does not divide.
  bool Show(void* parent, int32_t x, int32_t y, int32_t scale, int32_t width, int32_t height, int32_t stride);
  // True once after a Show whose new place or new sub-surface takes effect only when the
  // parent commits next.
  bool TakeParentCommit();
  // Marks a rectangle of the picture (its own pixels) as changed.
  void Damage(int32_t x, int32_t y, int32_t width, int32_t height);
  // Shows what was damaged since the last commit, and sends it.
  void Commit();
  // Takes the picture off screen (the parent shows again there) until the next Show.
  void Hide();
  bool Shown() const;
  // The parent surface is about to go: the sub-surface goes first (the next Show makes one).
  void Detach();

 private:
  struct State;
  explicit WaylandWindowImage(std::unique_ptr<State> state);
  void DropBuffer();
  void Release();
  std::unique_ptr<State> state_;
};

}  // namespace plume
