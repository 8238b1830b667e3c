#pragma once
// A Wayland sub-surface as the way to the screen: the frame is drawn in a wl_shm buffer
// (WaylandWindowImage) shown by a sub-surface of the window, placed over the picture,
// opaque and taking no input, so a frame is its damage and one commit of that sub-surface;
// the window's own surface is committed only when Qt paints. The sub-surface is taken
// away, and Qt paints the picture again, wherever the frame cannot lie there whole and
// uncovered (widgets over it, the keyed mode, a stretched frame, a scale the picture's
// pixels do not divide). What lies outside the picture goes to the backing store.
#include <memory>

#include "platform/WindowImages.h"
#include "shells/qt/widget/SharedMemoryPresenter.h"

namespace plume {

class WaylandSubsurfacePresenter final : public SharedMemoryPresenter<WaylandWindowImage> {
 public:
  // Null where the compositor offers no such buffer (see WaylandWindowImage::Create);
  // `display` is the toolkit's wl_display.
  static std::unique_ptr<WaylandSubsurfacePresenter> Create(PresenterSite& site, FramePresenter& fallback,
                                                            void* display);
  using SharedMemoryPresenter::SharedMemoryPresenter;

  bool Present(const FrameDamage& damage) override;
  void Painted(const QRegion& device) override;
  void WindowEvent(const QEvent& event) override;
  void Release() override;

 private:
  // Shows the frame on the sub-surface over the picture rectangle, where it can lie there
  // whole and uncovered (false, and the sub-surface hidden, elsewhere).
  bool Show();
  // Whether the frame can lie whole and uncovered over `picture` (device pixels).
  bool Showable(const QRect& picture) const;
  // Commits the part of `local` (device pixels) inside the picture to the sub-surface, and
  // returns the rest.
  QRegion Commit(const QRegion& local);
  // Takes the sub-surface off the window, which then paints the picture again itself: Qt's
  // image of the window still holds the frames from before the sub-surface there.
  void Hide();
};

}  // namespace plume
