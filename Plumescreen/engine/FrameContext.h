#pragma once
// What one frame of a transition works on. DrawFrame (DrawFrame.h) fills this in,
// hands it to the style family of the current style, then performs the end step.
//
// Progress runs from 0 (the old display) to 100 (the incoming picture whole).
//
// The style families live in their own folders and only see this record:
//   rect/    styles 1..57   ComposeRectangleStyle: sets D and S, draws earlier parts itself
//   region/  styles 58..117, 123..127  ComposeRegionStyle: builds Rgn (picture coordinates)
//   pixel/   styles 118..122 ComposePixelStyle: writes Screen directly
// Every write into Screen must be reported with Touch(), so that the next frame restores
// only what this one changed; every area to repaint is reported with Invalidate().
#include <cstdint>

#include "Plumescreen/engine/Bitmap.h"
#include "platform/Random.h"

namespace plume {

class Region;
struct FrameHooks;  // DrawFrame.h

// Receives InvalidatePicture requests (picture coordinates) as a frame is drawn.
class InvalidateSink {
 public:
  virtual ~InvalidateSink() = default;
  virtual void InvalidatePicture(const TRect& r) = 0;
};

struct FrameContext {
  Bitmap& Screen;            // FScreen: holds the old display when the style runs
  const Bitmap& OldScreen;   // FOldScreen
  const Bitmap& NewPicture;  // FNewPicture
  Random& Rng;
  Region& Rgn;               // scratch region, emptied before each frame (region styles)
  InvalidateSink* Sink;      // may be null

  int Style = 0;
  int Step = 4;
  int Progress = 0;          // p; style 0 sets it to 100

  // Frame quantities.
  int32_t W = 0, H = 0, h = 0, v = 0, N = 0;
  TRect D{}, S{};
  bool RegionBuilt = false;  // set by a region style once Rgn holds its area

  TRect Touched{};           // union of everything written into Screen this frame

  bool Reverse = false;              // the run goes from 100 down to 0
  const FrameHooks* Hooks = nullptr; // the surface's frame events, may be null

  void Touch(const TRect& r) { Touched = Union(Touched, Intersect(r, Screen.Bounds())); }
  void Invalidate(const TRect& r) {
    if (Sink) Sink->InvalidatePicture(r);
  }
};

// Family entry points (step 5 of a frame), one module each.
void ComposeRectangleStyle(FrameContext& ctx);
void ComposeRegionStyle(FrameContext& ctx);
void ComposePixelStyle(FrameContext& ctx);
// End step of the region styles: draws NewPicture into Screen inside Rgn.
void PaintThroughRegion(FrameContext& ctx);

}  // namespace plume
