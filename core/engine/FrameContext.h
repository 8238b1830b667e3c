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
#include <array>
#include <cstdint>

#include "core/engine/Bitmap.h"
#include "platform/Random.h"

namespace plume {

class Region;
class ShownRegion;  // region/ShownRegion.h
class TurnedRows;   // pixel/Rotate.h
struct FrameHooks;  // DrawFrame.h

// Receives InvalidatePicture requests (picture coordinates) as a frame is drawn.
class InvalidateSink {
 public:
  virtual ~InvalidateSink() = default;
  virtual void InvalidatePicture(const TRect& r) = 0;
};

// A few rectangles holding everything written into the screen in one frame. Parts at
// opposite edges stay apart, so the next frame restores only them, not the whole picture
// between; past the capacity a new rectangle merges with the one it grows least.
struct TouchedArea {
  static constexpr int kCapacity = 8;
  std::array<TRect, kCapacity> Rects{};
  int Count = 0;

  // Returns the rectangle that holds `r` afterwards (empty for an empty `r`). What the
  // rectangles cover only grows: one is dropped only for a larger one that holds it.
  TRect Add(const TRect& r) {
    if (r.IsEmpty()) return r;
    int kept = 0;
    for (int i = 0; i < Count; ++i) {
      const TRect& t = Rects[static_cast<size_t>(i)];
      if (Intersect(t, r) == r) return t;                    // already held
      if (Intersect(t, r) != t) Rects[static_cast<size_t>(kept++)] = t;  // drop what r holds
    }
    Count = kept;
    if (Count < kCapacity) {
      Rects[static_cast<size_t>(Count++)] = r;
      return r;
    }
    int best = 0;
    int64_t bestGrowth = INT64_MAX;
    for (int i = 0; i < Count; ++i) {
      const TRect& t = Rects[static_cast<size_t>(i)];
      const int64_t growth = AreaOf(Union(t, r)) - AreaOf(t);
      if (growth < bestGrowth) {
        bestGrowth = growth;
        best = i;
      }
    }
    Rects[static_cast<size_t>(best)] = Union(Rects[static_cast<size_t>(best)], r);
    return Rects[static_cast<size_t>(best)];
  }
  void Set(const TRect& r) {
    Count = 0;
    Add(r);
  }
};

// Rectangles where the screen shows the new picture in its own place, one per part of a
// rectangle style at most.
struct InPlaceRects {
  static constexpr int kCapacity = 4;
  std::array<TRect, kCapacity> Rects{};
  int Count = 0;

  void Clear() { Count = 0; }
  void Add(const TRect& r) {
    if (!r.IsEmpty() && Count < kCapacity) Rects[static_cast<size_t>(Count++)] = r;
  }
  // Drops every rectangle that meets `r`.
  void DropMeeting(const TRect& r) {
    int kept = 0;
    for (int i = 0; i < Count; ++i)
      if (Intersect(Rects[static_cast<size_t>(i)], r).IsEmpty()) Rects[static_cast<size_t>(kept++)] = Rects[static_cast<size_t>(i)];
    Count = kept;
  }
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
  TouchedArea TouchedRects{};  // the same area as a few rectangles
  // False when the screen was not restored before the style ran because the style writes
  // every pixel itself (pixel styles then compose from OldScreen and NewPicture directly).
  bool ScreenRestored = true;
  // With ScreenRestored false: what the previous turned frame left, kept by the composer so
  // a turn rewrites only what changed. Null when nothing may be assumed.
  TurnedRows* Turned = nullptr;
  // Rectangle styles: where the screen already holds the new picture in its own place as
  // the frame starts, so a copy of it there can be skipped, and where it does so far.
  InPlaceRects NewInPlaceBefore{};
  InPlaceRects NewInPlace{};
  // Set when the style has drawn its last part too, leaving the end step nothing to copy.
  bool LastPartDrawn = false;
  // Region styles: what the previous region frames left, kept by the composer when this
  // frame's screen is not restored before the style runs, so the end step restores around
  // the region itself. Null when the screen was restored first.
  ShownRegion* Shown = nullptr;

  bool Reverse = false;              // the run goes from 100 down to 0
  const FrameHooks* Hooks = nullptr; // the surface's frame events, may be null

  // What this frame wrote into Screen (its own restore aside): every Touch, and what a
  // part kept in place by TouchKept actually copied.
  TouchedArea Written{};
  // What the previous frame wrote, which this frame restores from OldScreen where it does
  // not write it anyway, and what that restore copied.
  TouchedArea ToRestore{};
  TouchedArea Restored{};

  void Touch(const TRect& r) {
    TouchKept(r);
    Written.Add(Intersect(r, Screen.Bounds()));
  }
  // Marks `r` as differing from the old display without claiming it was written now (a
  // part that already showed there); report the pieces actually written with Wrote.
  void TouchKept(const TRect& r) {
    const TRect c = Intersect(r, Screen.Bounds());
    Touched = Union(Touched, c);
    TouchedRects.Add(c);
  }
  // Returns the rectangle of Written that now holds `r`.
  TRect Wrote(const TRect& r) { return Written.Add(Intersect(r, Screen.Bounds())); }
  void Invalidate(const TRect& r) {
    if (Sink) Sink->InvalidatePicture(r);
  }
};

// Family entry points (step 5 of a frame), one module each.
void ComposeRectangleStyle(FrameContext& ctx);
// Before the screen is restored: areas that the rectangle style and its end step will write
// whole in the frame `ctx` describes (quantities and progress set). Returns how many it put
// in `out` (at most kMaxRectCover); what it leaves out is simply restored.
constexpr int kMaxRectCover = 4;
int PlanRectangleCover(const FrameContext& ctx, TRect* out);
// Draws one part of a rectangle style: rectangle `s` of the new picture into `d` of the
// screen, skipping what already shows there, and reports what it wrote.
void DrawRectanglePart(FrameContext& ctx, const TRect& d, const TRect& s);
void ComposeRegionStyle(FrameContext& ctx);
void ComposePixelStyle(FrameContext& ctx);
// Draws NewPicture into Screen inside Rgn, once built.
void PaintThroughRegion(FrameContext& ctx);
// End step of the region styles: PaintThroughRegion over the restored screen, or with Shown,
// the restore around the region as well (ShownRegion::EndFrame).
void EndRegionStyle(FrameContext& ctx);

}  // namespace plume
