#pragma once
// A watcher of a surface's show from outside: what the show benchmarks and tests set on the
// surfaces they watch (Surface::SetShowObserver) to count frames, time transitions and see
// what a frame repaints. The shipped programs set none, and then a surface tells nobody.
#include "core/engine/Rect.h"

namespace plume {

class Surface;

class ShowObserver {
 public:
  virtual ~ShowObserver() = default;
  // A transition of `surface` ran to its end (before its OnComplete fires).
  virtual void TransitionCompleted(const Surface& /*surface*/) {}
  // `surface` closes for good: its counts are final.
  virtual void SurfaceClosed(const Surface& /*surface*/) {}
  // InvalidatePicture marked `r` of `surface` (control coordinates, possibly empty).
  virtual void PictureInvalidated(const Surface& /*surface*/, const TRect& /*r*/) {}
};

}  // namespace plume
