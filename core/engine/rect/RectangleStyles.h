#pragma once
// The rectangle styles 1..57: where each part of a frame goes (D, in the frame) and what
// it shows (S, in the incoming picture).
#include <array>
#include <cstdint>

#include "core/engine/Rect.h"
#include "core/engine/rect/RectangleStyleTable.h"

namespace plume {

struct RectPartValue {
  TRect D, S;
};
using RectParts = std::array<RectPartValue, rect::kMaxRectParts>;

// Width of the mirrored strip of the fold styles for a sweep of `extent` (h or v) along a
// side of `length` (W or H): half the extent near the start, half the remaining distance
// near the end, a tenth of the side in between.
constexpr int32_t FoldStripWidth(int32_t length, int32_t extent) {
  if (extent < length / 5) return extent / 2;
  if (length < extent + length / 5) return (length - extent) / 2;
  return length / 10;
}

// Fills `out` with the parts of `style` in drawing order for the frame quantities and
// returns their number; 0 when `style` is not a rectangle style.
int EvaluateRectangleStyle(int style, int32_t W, int32_t H, int32_t h, int32_t v, RectParts& out);

}  // namespace plume
