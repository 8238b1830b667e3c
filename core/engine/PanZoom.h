#pragma once
// The slow pan and zoom of a picture held between transitions: where the view stands at a
// moment of the picture's interval, and the frame drawn through it with bilinear sampling
// in fixed point (1/65536 of a pixel for positions, 1/128 for the blend).
//
// The view starts as the picture itself (the first frame equals the transition's last) and
// ends zoomed in by kPanZoomPercent, its window pushed into one corner.
//
// The pixel work is in small row kernels over the bitmap's 4-byte pixels, written so that
// they vectorise: blends of two rows, and across a row either gathers copied in runs
// (plain build) or, eight pixels at a time, one permute of the eight source pixels they
// fall between (wide build: the zoom never shrinks, so eight neighbouring columns take
// their first taps from eight neighbouring source pixels).
#include <cstdint>
#include <vector>

#include "core/engine/Bitmap.h"

namespace plume {

enum class TPanCorner : uint8_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

constexpr int32_t kPanZoomPercent = 10;
constexpr uint32_t kPanZoomOne = 1u << 16;  // the end of the interval, and one pixel

// The time between two frames for a transition Delay of `delay` ms: the transition's
// pace, but never faster than kPanZoomFastestMs (the motion is slow; more frames would
// only cost processor time).
constexpr int kPanZoomFastestMs = 30;
int PanZoomFrameMs(int delay);
// `elapsedMs` of an interval of `intervalMs` as 0 .. kPanZoomOne (the end, and after it).
uint32_t PanZoomProgress(uint32_t elapsedMs, int intervalMs);

// A view of the picture: destination pixel (x, y) samples the picture at
// (X + x * Step, Y + y * Step), in 1/65536 pixels, pixel centres at whole numbers.
struct TPanZoomView {
  int64_t X = 0, Y = 0;
  uint32_t Step = kPanZoomOne;
  bool operator==(const TPanZoomView&) const = default;
};

// The view of a width x height picture at `t` (0 .. kPanZoomOne) of its interval, drifting
// toward `corner`.
TPanZoomView PanZoomViewAt(int32_t width, int32_t height, TPanCorner corner, uint32_t t);

// One sample point along an axis: the two neighbouring source pixels and the weight
// (0..256) of the second.
struct TPanTap {
  int32_t A = 0, B = 0;
  uint32_t W = 0;
};

// A stretch of destination columns whose first taps are consecutive source columns: the
// zoom stays below 2, so a row's first taps are a few such stretches, copied whole.
struct TPanRun {
  int32_t DestX = 0, SourceX = 0, Length = 0;
};

// What a frame works in, sized once per picture (SizeFor): a frame allocates nothing.
struct TPanZoomScratch {
  std::vector<TPanRun> Runs;
  std::vector<uint8_t> Weights;   // per destination byte: the weights of its two taps
  std::vector<uint8_t> Blended;   // a source row blended vertically, with room after it
  std::vector<uint8_t> First, Second;  // that row gathered at each column's two taps
  std::vector<int32_t> BlockBase;      // per 8 columns: the first tap of the first
  std::vector<int32_t> BlockPick;      // per column: its first tap less its block's base
  void SizeFor(int32_t width);
};

// Draws `source` through `view` into `dest` (the same size): each row blended from its two
// source rows, gathered at each column's two taps, and blended across.
void DrawPanZoom(Bitmap& dest, const Bitmap& source, const TPanZoomView& view, TPanZoomScratch& scratch);

}  // namespace plume
