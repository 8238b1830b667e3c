#include "core/engine/pixel/Rotate.h"

#include "core/engine/CpuClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace plume {

SourcePixel RotatedSource(int32_t x, int32_t y, int32_t cx, int32_t cy, long double sinA,
                          long double cosA) {
  const long double dx = static_cast<long double>(x) - cx;
  const long double dy = static_cast<long double>(y) - cy;
  // rint rounds halves to even in the default rounding mode.
  return SourcePixel{static_cast<int64_t>(std::rint(dx * cosA - dy * sinA)) + cx,
                     static_cast<int64_t>(std::rint(dx * sinA + dy * cosA)) + cy};
}

namespace {

// Along a row the two source coordinates are affine in x. They are stepped in 32.32 fixed
// point; the stepping error stays below 2^-19 for rows up to 2^14 pixels, far inside the
// margin below, so only values within kTieMargin of a half (where the fixed-point value
// could round the other way than the exact formula) are recomputed with the formula.
constexpr int64_t kOne = int64_t{1} << 32;
constexpr int64_t kHalf = kOne / 2;
constexpr uint32_t kTieMargin = 1u << 16;  // 2^-16 of a pixel
constexpr int32_t kMaxSteppedSide = 1 << 14;
// Chunks of pixels stepped in 8.24 fixed point from an exact anchor.
constexpr int32_t kChunk = 16;
constexpr int32_t kTieMargin24 = 1 << 8;  // the same 2^-16 of a pixel
constexpr int32_t kFrac24 = (1 << 24) - 1;
// Width of the columns the second pass walks down.
constexpr int32_t kBlock = 768;
// How many rows ahead the second pass asks for source lines.
constexpr int32_t kPrefetchRows = 8;

// The pixels of one destination row whose source lies inside the picture: [first, last),
// with the raised fixed-point source coordinates of `first`.
struct RowRun {
  int32_t first = 0, last = 0;
  int64_t fx = 0, fy = 0;
};

int64_t ToFixed(long double value) { return static_cast<int64_t>(std::llrint(value * static_cast<long double>(kOne))); }

// Moves the kChunk pixels at byte offsets `offsets` from `base` to `out`, a word each.
inline void CopyChunk(uint8_t* out, const uint8_t* base, const int32_t* offsets) {
  for (int32_t k = 0; k < kChunk; ++k) std::memcpy(out + kPixelBytes * k, base + offsets[k], kPixelBytes);
}

// For a fixed-point value already raised by a half: whether the original lies within
// kTieMargin of a half, where rounding cannot be decided from the fixed-point value.
inline bool NearHalf(int64_t raised) {
  return static_cast<uint32_t>(static_cast<uint32_t>(raised) + kTieMargin) < 2 * kTieMargin;
}

// Range of x in [0, width) where the affine value a + x * step may round into [0, limit),
// widened by a pixel each way; the per-pixel test inside decides exactly.
// Double precision is plenty here: its error is far below the pixel of slack each way.
void CandidateRange(double a, double step, int32_t limit, int32_t width, int32_t& lo, int32_t& hi) {
  const double low = -0.5, high = limit - 0.5;
  double from = 0, to = width;
  if (step == 0) {
    if (a < low - 1 || a > high + 1) from = to = 0;
  } else {
    double x1 = (low - a) / step, x2 = (high - a) / step;
    if (x1 > x2) std::swap(x1, x2);
    from = std::max(from, std::floor(x1) - 1);
    to = std::min(to, std::ceil(x2) + 2);
  }
  lo = std::max(lo, static_cast<int32_t>(std::clamp<double>(from, 0, width)));
  hi = std::min(hi, static_cast<int32_t>(std::clamp<double>(to, 0, width)));
}

// A turn's fixed quantities: the common area, the pivot, sin and cos, and the fixed-point
// steps of the two source coordinates along a row.
struct Turn {
  int32_t w = 0, h = 0, cx = 0, cy = 0;
  long double sinA = 0, cosA = 0;
  bool stepped = false;  // whether rows may be stepped in fixed point at all
  int64_t stepX = 0, stepY = 0;      // d(sx)/dx, d(sy)/dx in 32.32
  int32_t stepX24 = 0, stepY24 = 0;  // the same in 8.24
};

PLUME_CPU_BODY Turn TurnFor(int32_t w, int32_t h, int32_t cx, double angle, int32_t cy) {
  Turn t;
  t.w = w;
  t.h = h;
  t.cx = cx;
  t.cy = cy;
  t.sinA = std::sin(static_cast<long double>(angle));
  t.cosA = std::cos(static_cast<long double>(angle));
  t.stepped = w <= kMaxSteppedSide;
  t.stepX = ToFixed(t.cosA);
  t.stepY = ToFixed(t.sinA);
  t.stepX24 = static_cast<int32_t>(t.stepX >> 8);
  t.stepY24 = static_cast<int32_t>(t.stepY >> 8);
  return t;
}

// The source pixel of (x, y) from its raised fixed-point source coordinates: the
// fixed-point value, or the formula near a half.
PLUME_CPU_BODY void SourceOf(const Turn& t, int32_t x, int32_t y, int64_t fx, int64_t fy, int64_t& sx, int64_t& sy) {
  if (t.stepped && !NearHalf(fx) && !NearHalf(fy)) {
    sx = fx >> 32;
    sy = fy >> 32;
    return;
  }
  const SourcePixel sp = RotatedSource(x, y, t.cx, t.cy, t.sinA, t.cosA);
  sx = sp.x;
  sy = sp.y;
}

// Pass 1 for row `y`: the run of pixels whose source lies inside the picture, with the
// fixed-point source coordinates (raised by a half, so the floor rounds) at its start.
// Empty when no pixel of the row has one.
PLUME_CPU_BODY RowRun FindRowRun(const Turn& t, int32_t y) {
  const long double dy = static_cast<long double>(y) - t.cy;
  const long double dx0 = -static_cast<long double>(t.cx);
  // Source coordinates relative to the pivot at x = 0; they grow by (cosA, sinA) per pixel.
  const long double ax = dx0 * t.cosA - dy * t.sinA, ay = dx0 * t.sinA + dy * t.cosA;
  int32_t lo = 0, hi = t.w;
  CandidateRange(static_cast<double>(ax + t.cx), static_cast<double>(t.cosA), t.w, t.w, lo, hi);
  CandidateRange(static_cast<double>(ay + t.cy), static_cast<double>(t.sinA), t.h, t.w, lo, hi);
  if (lo >= hi) return RowRun{};

  const int64_t fx0 = ToFixed(ax + lo * t.cosA) + kHalf + (int64_t{t.cx} << 32);
  const int64_t fy0 = ToFixed(ay + lo * t.sinA) + kHalf + (int64_t{t.cy} << 32);
  auto inside = [&](int32_t x) {
    int64_t sx, sy;
    SourceOf(t, x, y, fx0 + (x - lo) * t.stepX, fy0 + (x - lo) * t.stepY, sx, sy);
    return static_cast<uint64_t>(sx) < static_cast<uint64_t>(t.w) && static_cast<uint64_t>(sy) < static_cast<uint64_t>(t.h);
  };
  // The candidate range is a few pixels wide of the exact one at each end; both source
  // coordinates are monotone along the row, so the pixels that map inside are one run.
  int32_t first = lo, last = hi;
  while (first < last && !inside(first)) ++first;
  while (last > first && !inside(last - 1)) --last;
  if (first >= last) return RowRun{};
  return RowRun{first, last, fx0 + (first - lo) * t.stepX, fy0 + (first - lo) * t.stepY};
}

// Pass 1 over every row into `runs`; returns the bounding box of the runs.
PLUME_CPU_BODY TRect FindRowRuns(const Turn& t, std::vector<RowRun>& runs) {
  runs.assign(static_cast<size_t>(t.h), RowRun{});
  TRect written;
  for (int32_t y = 0; y < t.h; ++y) {
    const RowRun run = FindRowRun(t, y);
    if (run.first >= run.last) continue;
    runs[static_cast<size_t>(y)] = run;
    written = Union(written, TRect{run.first, y, run.last, y + 1});
  }
  return written;
}

// The pixels around each row's run come from `fill`: written once, never restored first.
// Where the previous frame's runs are known (`previousKnown`, in `shown`), the rest of each
// row already holds `fill`, so only what that frame's run covered and this one's does not
// is written. Each row's run replaces the previous one in `shown` right after that was read.
PLUME_CPU_BODY void FillAroundRuns(Bitmap& dest, const Bitmap& fill, const std::vector<RowRun>& runs, int32_t w,
                                   bool previousKnown, TurnedRows* shown) {
  const auto h = static_cast<int32_t>(runs.size());
  auto fillSpan = [&](int32_t y, int32_t from, int32_t to) {
    if (from < to) std::memcpy(dest.Pixel(from, y), fill.Pixel(from, y), kPixelBytes * static_cast<size_t>(to - from));
  };
  if (shown != nullptr) shown->Start(w, h);
  for (int32_t y = 0; y < h; ++y) {
    const RowRun& run = runs[static_cast<size_t>(y)];
    const TurnedRows::Span before = previousKnown ? shown->Row(y) : TurnedRows::Span{0, w};
    if (run.first >= run.last) {
      fillSpan(y, before.first, before.last);
    } else {
      fillSpan(y, before.first, std::min(before.last, run.first));
      fillSpan(y, std::max(before.first, run.last), before.last);
    }
    if (shown != nullptr) shown->SetRow(y, run.first < run.last ? TurnedRows::Span{run.first, run.last} : TurnedRows::Span{});
  }
}

// Where pass 2 reads its source and how far ahead it asks for it.
struct SourceRows {
  const uint8_t* base;  // the picture's first row
  size_t stride;
  // The source a row reads a few rows further down: each row needs a few source lines no
  // row above it touched, along a slant no hardware prefetcher follows, so they are asked
  // for this far ahead.
  int64_t rowsAhead;
};

PLUME_CPU_BODY SourceRows SourceRowsOf(const Bitmap& src, const Turn& t) {
  const auto istride = static_cast<int64_t>(src.Stride());
  return SourceRows{src.Row(0), src.Stride(),
                    static_cast<int64_t>(std::lround(kPrefetchRows * static_cast<double>(t.cosA))) * istride -
                        static_cast<int64_t>(std::lround(kPrefetchRows * static_cast<double>(t.sinA))) * kPixelBytes};
}

// Copies pixels [a, b) of row `y`'s run pixel by pixel: the fixed-point value, or the
// formula near a half.
PLUME_CPU_BODY void CopyPixels(const Turn& t, const SourceRows& src, const RowRun& run, int32_t y, int32_t a,
                               int32_t b, uint8_t* outRow) {
  int64_t fx = run.fx + (a - run.first) * t.stepX, fy = run.fy + (a - run.first) * t.stepY;
  for (int32_t x = a; x < b; ++x, fx += t.stepX, fy += t.stepY) {
    int64_t sx, sy;
    SourceOf(t, x, y, fx, fy, sx, sy);
    std::memcpy(outRow + kPixelBytes * static_cast<size_t>(x),
                src.base + static_cast<size_t>(sy) * src.stride + kPixelBytes * static_cast<size_t>(sx), kPixelBytes);
  }
}

// Copies pixels [from, to) of row `y`'s run: whole chunks with offsets from the chunk's
// first pixel in 8.24 fixed point (one int64 anchor per chunk keeps the drift negligible),
// in a loop with no branches so it vectorises; a chunk with any coordinate near a half is
// done pixel by pixel instead, as is the rest of the row. A chunk writes exactly its own pixels.
PLUME_CPU_BODY void CopyRunPiece(const Turn& t, const SourceRows& src, const RowRun& run, int32_t y, int32_t from,
                                 int32_t to, uint8_t* outRow) {
  const auto istride = static_cast<int32_t>(src.stride);
  int32_t x = from;
  if (t.stepped) {
    int32_t offsets[kChunk];
    for (; x + kChunk <= to; x += kChunk) {
      const int64_t fx = run.fx + (x - run.first) * t.stepX, fy = run.fy + (x - run.first) * t.stepY;
      const auto rx = static_cast<int32_t>(static_cast<uint32_t>(fx) >> 8);
      const auto ry = static_cast<int32_t>(static_cast<uint32_t>(fy) >> 8);
      int32_t near = 0;
      for (int32_t j = 0; j < kChunk; ++j) {
        const int32_t vx = rx + j * t.stepX24, vy = ry + j * t.stepY24;
        near |= static_cast<int32_t>(((vx + kTieMargin24) & kFrac24) < 2 * kTieMargin24) |
                static_cast<int32_t>(((vy + kTieMargin24) & kFrac24) < 2 * kTieMargin24);
        offsets[j] = (vy >> 24) * istride + (vx >> 24) * kPixelBytes;
      }
      if (near != 0) {
        CopyPixels(t, src, run, y, x, x + kChunk, outRow);
        continue;
      }
      const uint8_t* const base = src.base + static_cast<size_t>(fy >> 32) * src.stride + kPixelBytes * static_cast<size_t>(fx >> 32);
      uint8_t* const out = outRow + kPixelBytes * static_cast<size_t>(x);
      // One line a chunk is enough to keep the fetches ahead; more only costs time.
      // The address may lie outside the picture; a prefetch never faults, and the sum is
      // formed as an integer so no pointer leaves its bitmap.
      __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + offsets[0] + src.rowsAhead));
      CopyChunk(out, base, offsets);
    }
  }
  CopyPixels(t, src, run, y, x, to, outRow);
}

// Pass 2, in columns of kBlock pixels: consecutive rows of a column read neighbouring
// source pixels, so the source stays in cache even where the turn makes each row cross
// hundreds of source rows.
PLUME_CPU_BODY void CopyRuns(Bitmap& dest, const Bitmap& src, const Turn& t, const std::vector<RowRun>& runs,
                             const TRect& written) {
  const SourceRows rows = SourceRowsOf(src, t);
  for (int32_t xb = written.Left; xb < written.Right; xb += kBlock) {
    for (int32_t y = written.Top; y < written.Bottom; ++y) {
      const RowRun& run = runs[static_cast<size_t>(y)];
      const int32_t from = std::max(run.first, xb), to = std::min(run.last, xb + kBlock);
      if (from < to) CopyRunPiece(t, rows, run, y, from, to, dest.Row(y));
    }
  }
}

// Built twice; the wider vectors (and their 32-bit multiply) are chosen at run time where
// the processor has them.
PLUME_CPU_BODY TRect RotateBitmapBody(Bitmap& dest, const Bitmap& src, int32_t cx, double angle, int32_t cy,
                                      const Bitmap* fill, TurnedRows* shown) {
  const int32_t w = std::min(dest.Width(), src.Width());
  const int32_t h = std::min(dest.Height(), src.Height());
  const bool fillAround = fill != nullptr && fill->Width() >= w && fill->Height() >= h;
  const bool previousKnown = fillAround && shown != nullptr && shown->Known(w, h);
  // Until this frame is finished the destination is in no known state.
  if (shown != nullptr) shown->Forget();
  if (w <= 0 || h <= 0) return TRect{};
  const Turn t = TurnFor(w, h, cx, angle, cy);

  thread_local std::vector<RowRun> runs;
  const TRect written = FindRowRuns(t, runs);
  if (fillAround) FillAroundRuns(dest, *fill, runs, w, previousKnown, shown);
  CopyRuns(dest, src, t, runs, written);
  if (shown != nullptr && fillAround) shown->Finish();
  return written;
}

PLUME_CPU_WIDE TRect RotateBitmapWide(Bitmap& dest, const Bitmap& src, int32_t cx, double angle, int32_t cy,
                                      const Bitmap* fill, TurnedRows* shown) {
  return RotateBitmapBody(dest, src, cx, angle, cy, fill, shown);
}

PLUME_CPU_PLAIN TRect RotateBitmapPlain(Bitmap& dest, const Bitmap& src, int32_t cx, double angle, int32_t cy,
                                        const Bitmap* fill, TurnedRows* shown) {
  return RotateBitmapBody(dest, src, cx, angle, cy, fill, shown);
}

}  // namespace

TRect RotateBitmap(Bitmap& dest, const Bitmap& src, int32_t cx, double angle, int32_t cy, const Bitmap* fill,
                   TurnedRows* shown) {
  if (CpuHasWideVectors()) return RotateBitmapWide(dest, src, cx, angle, cy, fill, shown);
  return RotateBitmapPlain(dest, src, cx, angle, cy, fill, shown);
}

}  // namespace plume
