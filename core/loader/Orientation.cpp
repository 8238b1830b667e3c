/*
 * Makes a decoded bitmap upright from its EXIF orientation value, and turns shrink targets between
 * upright and stored axes. Orientations 2 to 4 mirror and flip rows in place, while 5 to 8 go
 * through a tiled transpose into a new bitmap with its axes swapped. StoredShrinkTarget lets a
 * decoder shrink in stored axes while the caller's callback reasons about the upright picture.
 */
#include "core/loader/Orientation.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/loader/Exif.h"

namespace plume {
namespace {

// A pixel is one 32-bit word, so turning and mirroring move words.
uint32_t LoadPixel(const uint8_t* p) {
  // memcpy reads a word that may be unaligned without breaking the aliasing rules.
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void StorePixel(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

void MirrorRows(Bitmap& b) {
  for (int32_t y = 0; y < b.Height(); ++y) {
    uint8_t* row = b.Row(y);
    // Walking in from both ends stops at the middle, so an odd width leaves its centre pixel in
    // place.
    for (int32_t l = 0, r = b.Width() - 1; l < r; ++l, --r) {
      uint8_t* a = row + kPixelBytes * static_cast<size_t>(l);
      uint8_t* c = row + kPixelBytes * static_cast<size_t>(r);
      const uint32_t t = LoadPixel(a);
      StorePixel(a, LoadPixel(c));
      StorePixel(c, t);
    }
  }
}

void FlipRows(Bitmap& b) {
  const size_t bytes = kPixelBytes * static_cast<size_t>(b.Width());
  for (int32_t t = 0, u = b.Height() - 1; t < u; ++t, --u) std::swap_ranges(b.Row(t), b.Row(t) + bytes, b.Row(u));
}

// Orientations 5 to 8: stored (x, y) lands at (y or H-1-y, x or W-1-x) of the W x H turned
// bitmap. Worked in square tiles so that both sides stay in the cache.
Bitmap Transposed(const Bitmap& in, bool mirrorX, bool mirrorY) {
  const int32_t w = in.Width(), h = in.Height();
  Bitmap out(h, w);
  constexpr int32_t kTile = 32;
  for (int32_t y0 = 0; y0 < h; y0 += kTile) {
    const int32_t y1 = std::min(h, y0 + kTile);
    for (int32_t x0 = 0; x0 < w; x0 += kTile) {
      const int32_t x1 = std::min(w, x0 + kTile);
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* src = in.Pixel(x0, y);
        // For orientation 6 on a 4x2 bitmap, stored (0,0) goes to (1,0) of the 2x4 result, which
        // is a quarter turn clockwise.
        const int32_t outX = mirrorX ? h - 1 - y : y;
        for (int32_t x = x0; x < x1; ++x, src += kPixelBytes) {
          const int32_t outY = mirrorY ? w - 1 - x : x;
          StorePixel(out.Pixel(outX, outY), LoadPixel(src));
        }
      }
    }
  }
  return out;
}

}  // namespace

void OrientPicture(Bitmap& picture, int orientation) {
  if (picture.IsEmpty()) return;
  switch (orientation) {
    case 2:
      MirrorRows(picture);
      return;
    case 3:
      // Mirroring and flipping together give a half turn.
      MirrorRows(picture);
      FlipRows(picture);
      return;
    case 4:
      FlipRows(picture);
      return;
    case 5:
      picture = Transposed(picture, false, false);
      return;
    case 6:
      picture = Transposed(picture, true, false);
      return;
    case 7:
      picture = Transposed(picture, true, true);
      return;
    case 8:
      picture = Transposed(picture, false, true);
      return;
    default:
      return;
  }
}

std::optional<TSize> StoredShrinkTarget(const ShrinkTarget& shrink, int32_t storedWidth, int32_t storedHeight,
                                        int orientation) {
  if (!shrink) return std::nullopt;
  const bool swaps = OrientationSwapsAxes(orientation);
  // The callback sees upright axes: a stored 4000x3000 picture at orientation 6 asks about
  // 3000x4000, and an answer of 750x1000 is swapped back to 1000x750.
  auto target = swaps ? shrink(storedHeight, storedWidth) : shrink(storedWidth, storedHeight);
  if (target && swaps) std::swap(target->Width, target->Height);
  return target;
}

}  // namespace plume
