#pragma once
// Rectangle copies between bitmaps. Rectangles may reach outside either bitmap:
// what falls outside the source or the destination is not drawn. Every copy returns the
// part of the destination it wrote, so the caller can restore exactly that area later.
#include "core/engine/Bitmap.h"

namespace plume {

// Copies rectangle `s` of `src` into rectangle `d` of `dst`. Equal sizes copy rows
// unscaled; otherwise the copy is stretched to `d`'s size taking the nearest source pixel
// (no smoothing). Negative extents of `d` (right < left, bottom < top) mirror the copy
// along that axis, as the platform's stretch copy does with a negative width or height;
// a backwards rectangle covers the same pixels as its normalised form. Destination pixels
// whose source pixel lies outside `src` are left alone. Returns the area written.
TRect StretchCopy(Bitmap& dst, const TRect& d, const Bitmap& src, const TRect& s);

// Several stretched copies from one source, drawn as StretchCopy would draw them one after
// the other (a later part wins where parts overlap), but row by row when they lie apart.
// `written[i]` receives the area part i wrote.
constexpr int kMaxStretchParts = 4;
struct StretchPart {
  TRect D, S;
};
void StretchCopyParts(Bitmap& dst, const Bitmap& src, const StretchPart* parts, int count, TRect* written);

// An area that StretchCopy(dst, d, src, s) writes whole, worked out without drawing: the
// clipped destination when `s` lies inside `src` (then no pixel is trimmed), else empty.
// Lets a frame skip restoring what its copies overwrite anyway.
TRect StretchCopyCover(const Bitmap& dst, const TRect& d, const Bitmap& src, const TRect& s);

// Copies `src` unscaled with its top-left corner at (x, y) of `dst`.
TRect DrawBitmap(Bitmap& dst, int32_t x, int32_t y, const Bitmap& src);

// Copies the rows of rectangle `r` from `src` to the same place in `dst` (bitmaps of equal size).
void CopySameRect(Bitmap& dst, const Bitmap& src, const TRect& r);

}  // namespace plume
