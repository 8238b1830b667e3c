#pragma once
// The pan and zoom run: the held picture slowly zooms and drifts between transitions. It
// begins only while the frame shows Picture whole (after a transition to it), draws each view
// whole into the frame (its scratch sized once per picture size), and lets others draw
// between its frames (the pause mark), so it never holds the frame. The frame stays as last
// drawn when it ends, so the next transition starts from what is on screen.
#include <cstdint>

#include "core/engine/PanZoom.h"
#include "core/surface/SurfaceRun.h"

namespace plume {

class Surface;

class PanZoomRun final : public SurfaceRun {
 public:
  explicit PanZoomRun(Surface& owner) : FOwner(owner) {}

  // The corner the next run zooms towards.
  void SetCorner(TPanCorner Corner) { FCorner = Corner; }

  // False when the frame is not the held picture (a transition runs, or nothing is shown).
  bool Begin() override;
  // Draws the view at `at` (0 .. kPanZoomOne) of the interval and puts it on screen.
  void Frame(uint32_t at) override;
  void End(RunEnd how) override;
  bool HoldsFrame() const override { return false; }
  bool Ended() const override { return !FRunning; }

  // For measuring: frames drawn, and the processor time of the whole process from each
  // Begin to its end.
  uint64_t FramesDrawn() const { return FFrames; }
  int64_t CpuMicroseconds() const { return FCpuUs; }

 private:
  Surface& FOwner;
  bool FRunning = false;
  TPanCorner FCorner = TPanCorner::TopLeft;
  TPanZoomScratch FScratch;
  uint64_t FFrames = 0;
  int64_t FCpuStart = 0;
  int64_t FCpuUs = 0;
};

}  // namespace plume
