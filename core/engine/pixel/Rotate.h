#pragma once
// The swing-in: the incoming picture turned about a pivot, looked up pixel by pixel.
#include <cstdint>
#include <vector>

#include "core/engine/Bitmap.h"

namespace plume {

// The source pixel of destination pixel (x, y) for a turn by `angle` (radians) about
// (cx, cy): sin and cos in extended precision, each coordinate rounded to the nearest
// integer with halves going to the even one. This is the defining formula; the fast path
// of RotateBitmap reproduces it exactly.
struct SourcePixel {
  int64_t x, y;
};
SourcePixel RotatedSource(int32_t x, int32_t y, int32_t cx, int32_t cy, long double sinA,
                          long double cosA);

// What a turned frame drawn with a fill left on the destination: per row, the run of pixels
// [first, last) taken from the picture, the rest of the row holding the fill. Handed to the
// next turned frame with the same destination and fill, it lets that frame rewrite only the
// fill its own runs no longer cover. Whoever else draws on the destination must Forget it.
class TurnedRows {
 public:
  struct Span {
    int32_t first = 0, last = 0;  // empty when first >= last
  };

  void Forget() { known_ = false; }
  bool Known(int32_t width, int32_t height) const { return known_ && width == width_ && height == height_; }
  const Span& Row(int32_t y) const { return rows_[static_cast<size_t>(y)]; }

  // Records a new frame's runs: Start, a SetRow for every row, then Finish. A row recorded
  // before stays readable until its SetRow, so a frame can read and replace row by row.
  void Start(int32_t width, int32_t height) {
    known_ = false;
    width_ = width;
    height_ = height;
    rows_.resize(static_cast<size_t>(height));
  }
  void SetRow(int32_t y, Span span) { rows_[static_cast<size_t>(y)] = span; }
  void Finish() { known_ = true; }

 private:
  bool known_ = false;
  int32_t width_ = 0, height_ = 0;
  std::vector<Span> rows_;
};

// For every pixel of the common area of `dest` and `src`, copies the source pixel that
// RotatedSource names when it lies inside the picture; other pixels keep what `dest`
// holds. Returns the bounding box of the pixels written.
// With `fill` (a bitmap of dest's size), pixels with no source take fill's pixel instead,
// so every pixel of the common area is written once; with `shown` as well, a pixel that
// already holds the fill is not written again, and `shown` is updated for the next frame.
TRect RotateBitmap(Bitmap& dest, const Bitmap& src, int32_t cx, double angle, int32_t cy,
                   const Bitmap* fill = nullptr, TurnedRows* shown = nullptr);

}  // namespace plume
