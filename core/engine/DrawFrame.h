#pragma once
// One frame of a transition, composed without any window system.
//
// Progress direction: 0 shows the old display (the snapshot), 100 shows the incoming
// picture whole. A forward run counts up, a reverse run counts down; the frame itself
// only looks at the value. DrawFrame clamps it to 0..100 (the one place it is clamped).
//
// Every frame starts from the old display: the screen is first restored from the
// snapshot, then the style draws part of the new picture over it, then the end step
// finishes the frame. A FrameComposer lives for one transition; it remembers what the
// previous frame wrote and restores only that area, so a frame costs in proportion to
// what changes, and it allocates nothing per frame itself.
#include <cstdint>
#include <functional>

#include "core/engine/Bitmap.h"
#include "core/engine/FrameContext.h"
#include "core/engine/StyleTable.h"
#include "core/engine/pixel/Rotate.h"
#include "core/engine/region/Region.h"
#include "core/engine/region/RegionBuild.h"
#include "core/engine/region/ShownRegion.h"
#include "platform/Random.h"

namespace plume {

// The surface's per-frame events. Each returns true when a handler ran (it may have
// drawn anywhere in the screen, so the next frame restores the whole picture).
struct FrameHooks {
  std::function<bool()> BeforeNewFrame;  // after the old display is back in the screen
  std::function<bool()> CustomDraw;      // style 0: composes the frame instead
  std::function<bool()> AfterNewFrame;   // after the frame's final invalidation
};

// W, H: size of the incoming picture; h, v: horizontal and vertical extents for the
// progress (the longer side moves in whole percents, the other follows in proportion);
// N: the lead distance, MulDiv(longer side, step, 90).
struct FrameQuantities {
  int32_t W = 0, H = 0, h = 0, v = 0, N = 0;
};
FrameQuantities ComputeFrameQuantities(int32_t W, int32_t H, int progress, int step);

struct FramePlan;  // DrawFrame.cpp

struct FrameOutcome {
  bool Drawn = false;        // false for styles above 127 and mismatched bitmaps
  bool Invalidated = false;  // the frame ended with InvalidatePicture(D)
  TRect D;                   // the final destination rectangle (what was invalidated last)
  int Progress = 0;          // the progress after the frame (style 0 sets its end value)
  // Every pixel of the screen this frame may have changed lies in these rectangles: what
  // it restored and what it wrote. Often much less than what it invalidated (a wipe
  // invalidates all it has wiped so far), so a window need repaint only this.
  TouchedArea Damage{};
};

class FrameComposer {
 public:
  // `screen`, `oldScreen` and `newPicture` must have the same size and outlive the composer.
  FrameComposer(Bitmap& screen, const Bitmap& oldScreen, const Bitmap& newPicture, Random& rng);

  // Composes the frame for `style` at `progress` into the screen, reporting every
  // invalidated area (picture coordinates) to `sink` when given.
  FrameOutcome DrawFrame(int style, int progress, int step, InvalidateSink* sink,
                         const FrameHooks* hooks = nullptr, bool reverse = false);

  // Reads the new picture from `same` from now on: a copy of it, pixel for pixel, so what
  // the frames so far have kept of it stays true.
  void ReplaceNewPicture(const Bitmap& same) { new_ = &same; }

  // Forget what the previous frame wrote: the next frame restores the whole picture.
  void RestoreWholeNextFrame() {
    restore_.Set(screen_.Bounds());
    shown_.Forget();
    turned_.Forget();
    newInPlace_.Clear();
  }

 private:
  Bitmap& screen_;
  const Bitmap& old_;
  const Bitmap* new_;
  Random& rng_;
  // Restores the screen as `plan` asks and hands the frame what the previous one left.
  void StartFrame(FrameContext& ctx, const FramePlan& plan);

  Region rgn_;
  TouchedArea restore_;  // what the previous frame wrote; the whole picture at first
  // While consecutive region frames run, what they left showing.
  ShownRegion shown_;
  // While consecutive frames of one turning style run, what the last one left.
  TurnedRows turned_;
  int turnedStyle_ = -1;
  // Where the last rectangle frame left the new picture in its own place.
  InPlaceRects newInPlace_{};
};

// One frame on its own, restoring the whole screen from the snapshot first.
FrameOutcome DrawFrame(Bitmap& screen, const Bitmap& oldScreen, const Bitmap& newPicture,
                       int style, int progress, int step, Random& rng,
                       InvalidateSink* sink = nullptr);

}  // namespace plume
