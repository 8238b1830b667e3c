#pragma once
// A frame of a region style, set up the way the frame engine sets it up, so the family's
// entry points can be driven (and timed) without the rest of the engine.
#include <cstdint>
#include <optional>

#include "core/engine/Bitmap.h"
#include "core/engine/FrameContext.h"
#include "core/engine/Rect.h"
#include "core/engine/region/Region.h"
#include "platform/Random.h"

namespace plume::testing {

// Two pictures that differ in every pixel: the old display and the incoming picture.
inline TColor OldColour(int32_t x, int32_t y) { return RGB(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 3), 10); }
inline TColor NewColour(int32_t x, int32_t y) { return RGB(200, static_cast<uint8_t>(x + y), static_cast<uint8_t>(x * 5)); }

// The frame quantities W, H, h, v, N, D and S for a W x H incoming picture at progress p:
// the longer side sweeps in whole percent steps and the other follows in proportion.
inline void SetFrameQuantities(FrameContext& c, int32_t w, int32_t h, int p, int step) {
  c.Progress = p;
  c.Step = step;
  c.W = w;
  c.H = h;
  if (w >= h) {
    c.h = MulDiv(w, p, 100);
    c.v = MulDiv(c.h, h, w);
  } else {
    c.v = MulDiv(h, p, 100);
    c.h = MulDiv(c.v, w, h);
  }
  c.N = MulDiv(w >= h ? w : h, step, 90);
  c.D = c.S = TRect{0, 0, w, h};
}

class RegionFrame {
 public:
  RegionFrame(int32_t width, int32_t height, uint64_t seed = 1) : rng_(seed) {
    old_.Resize(width, height);
    new_.Resize(width, height);
    screen_.Resize(width, height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        old_.SetPixelColor(x, y, OldColour(x, y));
        new_.SetPixelColor(x, y, NewColour(x, y));
      }
  }

  // Sets up the frame at progress p and composes the style's region (no painting).
  FrameContext& Compose(int style, int p, int step = 4) {
    Prepare(style, p, step);
    ComposeRegionStyle(*ctx_);
    return *ctx_;
  }

  // Composes and paints through the region onto a fresh copy of the old display.
  FrameContext& Draw(int style, int p, int step = 4) {
    Prepare(style, p, step);
    screen_ = old_;
    ComposeRegionStyle(*ctx_);
    if (p > 0 && p < 100) PaintThroughRegion(*ctx_);
    return *ctx_;
  }

  const Bitmap& Screen() const { return screen_; }
  const Bitmap& Old() const { return old_; }
  const Bitmap& New() const { return new_; }
  Region& Rgn() { return rgn_; }
  Random& Rng() { return rng_; }

 private:
  void Prepare(int style, int p, int step) {
    ctx_.reset();
    ctx_.emplace(FrameContext{screen_, old_, new_, rng_, rgn_, nullptr});
    FrameContext& c = *ctx_;
    c.Style = style;
    SetFrameQuantities(c, new_.Width(), new_.Height(), p, step);
  }

  Bitmap old_, new_, screen_;
  Random rng_;
  Region rgn_;
  std::optional<FrameContext> ctx_;
};

}  // namespace plume::testing
