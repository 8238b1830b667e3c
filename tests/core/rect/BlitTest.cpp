// Rectangle copies: the fast StretchCopy against a per-pixel reference, and the nearest
// mapping checked directly on coordinate-encoded pictures.
#include "core/engine/Blit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "tests/core/rect/CoordinatePicture.h"

namespace plume {
namespace {

using testing::CoordinatePicture;
using testing::DecodeCoord;
using testing::Filled;
using testing::ReferenceStretchCopy;

constexpr TColor kBackground = 0xFFFFFF;

struct CopyCase {
  std::string name;
  TRect d, s;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class StretchMapping : public ::testing::TestWithParam<CopyCase> {};

// Every destination pixel inside D takes a source pixel within one pixel of the one under
// its centre; nothing outside D is written; the returned rectangle is D clipped.
TEST_P(StretchMapping, NearestSourceWithinOnePixel) {
  const CopyCase& c = GetParam();
  const Bitmap src = CoordinatePicture(40, 30);
  Bitmap dst = Filled(50, 45, kBackground);
  const TRect got = StretchCopy(dst, c.d, src, c.s);

  const int32_t dl = std::min(c.d.Left, c.d.Right), dr = std::max(c.d.Left, c.d.Right);
  const int32_t dt = std::min(c.d.Top, c.d.Bottom), db = std::max(c.d.Top, c.d.Bottom);
  const bool mx = c.d.Right < c.d.Left, my = c.d.Bottom < c.d.Top;
  EXPECT_EQ(got, Intersect(Rect(dl, dt, dr, db), dst.Bounds()));
  const double scaleX = double(c.s.Width()) / (dr - dl), scaleY = double(c.s.Height()) / (db - dt);
  for (int32_t y = 0; y < dst.Height(); ++y)
    for (int32_t x = 0; x < dst.Width(); ++x) {
      const TColor px = dst.PixelColor(x, y);
      if (x < dl || x >= dr || y < dt || y >= db) {
        ASSERT_EQ(px, kBackground) << "outside D at " << x << "," << y;
        continue;
      }
      const double u = mx ? dr - x - 0.5 : x - dl + 0.5;
      const double w = my ? db - y - 0.5 : y - dt + 0.5;
      const double idealX = c.s.Left + u * scaleX, idealY = c.s.Top + w * scaleY;
      const testing::Coord from = DecodeCoord(px);
      ASSERT_LE(std::abs(from.x + 0.5 - idealX), 1.0) << "at " << x << "," << y;
      ASSERT_LE(std::abs(from.y + 0.5 - idealY), 1.0) << "at " << x << "," << y;
      if (c.d.Width() == c.s.Width()) {
        ASSERT_EQ(from.x, c.s.Left + (x - dl)) << "unscaled column";
      }
      if (c.d.Height() == c.s.Height()) {
        ASSERT_EQ(from.y, c.s.Top + (y - dt)) << "unscaled row";
      }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StretchMapping,
    ::testing::Values(CopyCase{"unscaled", Rect(3, 4, 33, 24), Rect(5, 2, 35, 22)},
                      CopyCase{"magnify", Rect(0, 0, 50, 45), Rect(10, 10, 17, 19)},
                      CopyCase{"shrink", Rect(2, 2, 9, 40), Rect(0, 0, 40, 30)},
                      CopyCase{"odd_ratio", Rect(1, 1, 38, 44), Rect(3, 1, 40, 30)},
                      CopyCase{"one_pixel_source", Rect(5, 5, 15, 25), Rect(7, 9, 8, 10)},
                      CopyCase{"mirror_x", Rect(30, 0, 10, 30), Rect(0, 0, 20, 30)},
                      CopyCase{"mirror_y_stretched", Rect(0, 40, 40, 5), Rect(0, 0, 40, 30)},
                      CopyCase{"mirror_both", Rect(49, 44, 0, 0), Rect(0, 0, 40, 30)}),
    [](const auto& row) { return row.param.name; });

// Random rectangles, many of them reaching outside one or both bitmaps or given
// backwards: the fast copy must match the reference pixel for pixel.
TEST(StretchCopy, MatchesReferenceOnRandomRectangles) {
  Random rng(20261212);
  for (int iter = 0; iter < 3000; ++iter) {
    const int32_t sw = 1 + rng.Next(37), sh = 1 + rng.Next(29);
    const int32_t dw = 1 + rng.Next(41), dh = 1 + rng.Next(23);
    const Bitmap src = CoordinatePicture(sw, sh);
    auto coord = [&](int32_t size) { return rng.Next(3 * size + 10) - size - 5; };
    const TRect d = Rect(coord(dw), coord(dh), coord(dw), coord(dh));
    const TRect s = Rect(coord(sw), coord(sh), coord(sw), coord(sh));
    Bitmap fast = Filled(dw, dh, kBackground), slow = Filled(dw, dh, kBackground);
    const TRect gotFast = StretchCopy(fast, d, src, s);
    const TRect gotSlow = ReferenceStretchCopy(slow, d, src, s);
    ASSERT_TRUE(fast == slow) << "iteration " << iter;
    // The fast copy reports the rectangle it covered: it must equal what was written.
    ASSERT_EQ(gotFast, gotSlow) << "iteration " << iter;
  }
}

// Wide rows take the shuffled path, one or two 16-byte source windows per four pixels,
// depending on the scale; shrinks past a quarter fall back to pixel by pixel. Each case
// runs plain and mirrored, with D against the right edge so an overlong store would spill
// into the next row, and reads the source's last row, where no window may reach past it.
TEST(StretchCopy, WideRowsMatchReferenceAtEveryScale) {
  struct Scale {
    int32_t srcWidth, dstWidth;
  };
  for (const Scale sc : {Scale{40, 200}, Scale{97, 100}, Scale{100, 97}, Scale{120, 61}, Scale{150, 50},
                         Scale{190, 47}, Scale{200, 39}, Scale{7, 199}, Scale{33, 64}}) {
    for (const bool mirror : {false, true}) {
      const Bitmap src = CoordinatePicture(sc.srcWidth, 9);
      const int32_t width = sc.dstWidth + 5;
      const TRect d = mirror ? Rect(width, 0, 5, 12) : Rect(5, 0, width, 12);
      Bitmap fast = Filled(width, 13, kBackground), slow = Filled(width, 13, kBackground);
      StretchCopy(fast, d, src, src.Bounds());
      ReferenceStretchCopy(slow, d, src, src.Bounds());
      EXPECT_TRUE(fast == slow) << sc.srcWidth << " into " << sc.dstWidth << (mirror ? " mirrored" : "");
    }
  }
}

// Parts side by side are drawn row by row; overlapping ones, here magnified so their rows
// repeat, must still come out as one copy after the other, the later part on top.
TEST(StretchCopyParts, EqualsCopiesOneAfterTheOther) {
  const Bitmap src = CoordinatePicture(40, 30);
  const std::vector<std::vector<StretchPart>> cases = {
      {{Rect(0, 0, 20, 45), Rect(0, 0, 10, 9)}, {Rect(25, 3, 60, 40), Rect(10, 0, 40, 30)}},
      {{Rect(0, 0, 40, 45), Rect(0, 0, 10, 9)}, {Rect(20, 10, 60, 40), Rect(5, 5, 9, 11)},
       {Rect(60, 45, 30, 0), Rect(0, 0, 40, 30)}},
      {{Rect(-5, -5, 70, 50), Rect(3, 3, 6, 6)}, {Rect(10, 10, 20, 20), Rect(0, 0, 40, 30)}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    const std::vector<StretchPart>& parts = cases[c];
    Bitmap together = Filled(64, 48, kBackground), apart = Filled(64, 48, kBackground);
    std::vector<TRect> written(parts.size());
    StretchCopyParts(together, src, parts.data(), static_cast<int>(parts.size()), written.data());
    for (size_t i = 0; i < parts.size(); ++i)
      EXPECT_EQ(written[i], StretchCopy(apart, parts[i].D, src, parts[i].S)) << "case " << c << " part " << i;
    EXPECT_TRUE(together == apart) << "case " << c;
  }
}

// Widths whose rows have no padding put the last source pixel at the very end of the
// bitmap's storage; the sanitizer build catches any read past it.
TEST(StretchCopy, ReadsNothingPastTheLastPixel) {
  for (int32_t w : {4, 8, 12}) {
    const Bitmap src = CoordinatePicture(w, 3);
    Bitmap dst = Filled(3 * w, 5, kBackground), ref = Filled(3 * w, 5, kBackground);
    StretchCopy(dst, Rect(0, 0, 3 * w, 5), src, Rect(0, 0, w, 3));
    ReferenceStretchCopy(ref, Rect(0, 0, 3 * w, 5), src, Rect(0, 0, w, 3));
    EXPECT_TRUE(dst == ref) << "width " << w;
  }
}

TEST(StretchCopy, EmptyRectanglesWriteNothing) {
  const Bitmap src = CoordinatePicture(10, 10);
  for (const auto& [d, s] : {std::pair{Rect(0, 0, 0, 10), Rect(0, 0, 10, 10)},
                             std::pair{Rect(0, 0, 10, 10), Rect(3, 0, 3, 10)},
                             std::pair{Rect(20, 0, 30, 10), Rect(0, 0, 10, 10)},
                             std::pair{Rect(0, 0, 10, 10), Rect(10, 10, 20, 20)},
                             // Absurd extents: nothing drawn, no overflow.
                             std::pair{Rect(INT32_MIN, 0, INT32_MAX, 10), Rect(0, 0, 10, 10)},
                             std::pair{Rect(0, 0, 10, 10), Rect(INT32_MAX, 0, INT32_MIN, 10)},
                             std::pair{Rect(0, 0, 10, 10), Rect(INT32_MIN, 0, INT32_MIN + 10, 10)}}) {
    Bitmap dst = Filled(10, 10, kBackground);
    EXPECT_TRUE(StretchCopy(dst, d, src, s).IsEmpty());
    EXPECT_TRUE(dst == Filled(10, 10, kBackground));
  }
}

TEST(DrawBitmap, PlacesUnscaledAndClips) {
  const Bitmap src = CoordinatePicture(6, 4);
  Bitmap dst = Filled(8, 8, kBackground), ref = Filled(8, 8, kBackground);
  EXPECT_EQ(DrawBitmap(dst, 4, -1, src), Rect(4, 0, 8, 3));
  ReferenceStretchCopy(ref, Rect(4, -1, 10, 3), src, src.Bounds());
  EXPECT_TRUE(dst == ref);
}

TEST(CopySameRect, CopiesOnlyTheClippedRectangle) {
  const Bitmap src = CoordinatePicture(9, 7);
  Bitmap dst = Filled(9, 7, kBackground);
  CopySameRect(dst, src, Rect(-3, 2, 4, 20));
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x)
      EXPECT_EQ(dst.PixelColor(x, y), (x < 4 && y >= 2) ? src.PixelColor(x, y) : kBackground);
}

}  // namespace
}  // namespace plume
