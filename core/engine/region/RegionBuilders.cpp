#include "core/engine/region/RegionBuilders.h"

#include <algorithm>
#include <array>

namespace plume {

namespace {

// A pass lays pieces along one axis of the picture: rows run along x, columns along y.
// `Len` is the picture's side along the pass and `Breadth` the side across it; "near" is
// the left (top) edge and "far" the right (bottom) edge.
struct Pass {
  RectUnion& Rects;
  bool Columns;
  int32_t Len, Breadth;

  void Add(int32_t along0, int32_t along1, int32_t across0, int32_t across1) const {
    Rects.Add(Columns ? TRect{across0, along0, across1, along1} : TRect{along0, across0, along1, across1});
  }
};

enum class Side : uint8_t { None, Near, Far };

struct StripCode {
  Side First, Second;
  bool Comb;  // the second set sweeps from the near side together with the first set
};

constexpr std::array<StripCode, 6> kStripCodes = {{
    {Side::None, Side::None, false},  // 0: no pass
    {Side::Far, Side::Far, false},    // 1
    {Side::Near, Side::Near, false},  // 2
    {Side::Far, Side::None, true},    // 3
    {Side::Near, Side::Far, false},   // 4
    {Side::Far, Side::Near, false},   // 5
}};

void StripPass(const Pass& pass, int32_t A, int code, int32_t lead) {
  if (code <= 0 || code >= static_cast<int>(kStripCodes.size())) return;
  const StripCode sc = kStripCodes[static_cast<size_t>(code)];
  const int32_t len = pass.Len;
  if (A > len) {
    // Second sweep: the first set is whole and the second set comes in.
    for (int32_t y = 5; y < pass.Breadth + 5; y += 10) {
      pass.Add(0, len, y - 5, y);
      if (sc.Second == Side::Far) pass.Add(2 * len - A, len, y, y + 5);
      if (sc.Second == Side::Near) pass.Add(0, A - len, y, y + 5);
    }
    return;
  }
  if (A + lead > len) A = len;  // a sweep within the lead distance of its end shows complete
  for (int32_t y = 0; y < pass.Breadth + 5; y += 10) {
    if (sc.First == Side::Far) pass.Add(len - A, len, y, y + 5);
    if (sc.First == Side::Near) pass.Add(0, A, y, y + 5);
    if (sc.Comb) pass.Add(0, A, y + 5, y + 10);
  }
}

int32_t Jitter(Random& rng, int32_t bound) {
  const int32_t a = rng.Next(bound);
  const int32_t b = rng.Next(bound);
  return a - b;
}

void RaggedPass(const Pass& pass, Random& rng, int32_t A, int code) {
  if (code == 0) return;
  const int32_t len = pass.Len, half = len / 2;
  const int32_t j = A < len ? len / 7 : 0;  // a finished sweep has straight edges
  const int32_t overlap = pass.Breadth % 5;
  for (int32_t y = 0; y < pass.Breadth; y += 5) {
    const int32_t y2 = y + 5 + overlap;
    if (code == 1) {
      pass.Add(len - A + Jitter(rng, j), len, y, y2);
    } else if (code == 2) {
      pass.Add(0, A + Jitter(rng, j), y, y2);
    } else if (code == 3) {
      pass.Add((len - A + Jitter(rng, j)) / 2, half, y, y2);
      pass.Add(half, (A + len + Jitter(rng, j)) / 2, y, y2);
    } else {
      pass.Add(len - (A + Jitter(rng, j)) / 2, len, y, y2);
      pass.Add(0, (A + Jitter(rng, j)) / 2, y, y2);
    }
  }
}

void FringePass(const Pass& pass, Random& rng, int32_t A, int code) {
  if (code == 0) return;
  const int32_t len = pass.Len;
  const int32_t e = A < len ? len / 10 : 0;  // fringe depth
  const int32_t z = std::max(e / 20, 2);     // cell size
  const int32_t k = e / z;                   // cells across the fringe
  const int32_t t = ((3 * e) / z) / 4;       // cells in the near part
  auto present = [&rng, t](int32_t i) { return i <= t ? rng.Next(i) <= 1 : rng.Next(i) == 0; };
  for (int32_t y = 0; y < pass.Breadth; y += z / 2) {
    if (code == 1) {
      const int32_t front = len - A;
      pass.Add(front, len, y, y + z);
      for (int32_t i = k; i >= 1; --i)
        if (present(i)) pass.Add(front - z * i, front - z * i + z, y, y + z);
    } else {
      pass.Add(0, A, y, y + z);
      for (int32_t i = k; i >= 1; --i)
        if (present(i)) pass.Add(A + z * i - z, A + z * i, y, y + z);
    }
  }
}

}  // namespace

void StripRegion(Region& out, int32_t A, int32_t B, int32_t W, int CodeV, int CodeH, int32_t Lead, int32_t H) {
  RegionScratch& scratch = out.Scratch();
  RectUnion& rects = scratch.Rects;
  if (CodeV == 0 || CodeH == 0) {
    rects.Clear();
    StripPass(Pass{rects, false, W, H}, A, CodeH, Lead);
    StripPass(Pass{rects, true, H, W}, B, CodeV, Lead);
    rects.BuildInto(out);
    return;
  }
  // Rows alone make a few hundred thin bands and columns alone a few tall ones; swept
  // together every row band would revisit every column. Built apart, their union skips the
  // columns that a row band covers.
  rects.Clear();
  StripPass(Pass{rects, false, W, H}, A, CodeH, Lead);
  rects.BuildInto(scratch.First);
  rects.Clear();
  StripPass(Pass{rects, true, H, W}, B, CodeV, Lead);
  rects.BuildInto(scratch.Second);
  Combine(out, scratch.First, scratch.Second, RegionOp::Union);
}

void RaggedRegion(Region& out, Random& rng, int32_t A, int32_t B, int32_t W, int CodeV, int CodeH, int32_t H) {
  RegionScratch& scratch = out.Scratch();
  RectUnion& rects = scratch.Rects;
  if (CodeV == 0 || CodeH == 0) {
    rects.Clear();
    RaggedPass(Pass{rects, false, W, H}, rng, A, CodeH);
    RaggedPass(Pass{rects, true, H, W}, rng, B, CodeV);
    rects.BuildInto(out);
    return;
  }
  // As for the strips: each pass on its own, then one union that skips covered columns.
  rects.Clear();
  RaggedPass(Pass{rects, false, W, H}, rng, A, CodeH);
  rects.BuildInto(scratch.First);
  rects.Clear();
  RaggedPass(Pass{rects, true, H, W}, rng, B, CodeV);
  rects.BuildInto(scratch.Second);
  Combine(out, scratch.First, scratch.Second, RegionOp::Union);
}

void FringeRegion(Region& out, Random& rng, int32_t A, int32_t B, int32_t W, int CodeV, int CodeH, int32_t H) {
  RectUnion& rects = out.Scratch().Rects;
  rects.Clear();
  FringePass(Pass{rects, false, W, H}, rng, A, CodeH);
  FringePass(Pass{rects, true, H, W}, rng, B, CodeV);
  rects.BuildInto(out);
}

void DissolveRegion(Region& out, Random& rng, int32_t W, int32_t H, int32_t p) {
  RectUnion& rects = out.Scratch().Rects;
  rects.Clear();
  const int32_t z = std::max(std::min(W, H) / 50 + p / 10, 1);
  for (int32_t x = 0; x < W; x += z)
    for (int32_t y = 0; y < H; y += z)
      if (rng.Next(100) < p) rects.Add(TRect{x - z, y - z, x + z, y + z});
  rects.BuildInto(out);
}

void TriangleRegion(Region& out, PolyPoint P1, PolyPoint P2, PolyPoint P3) {
  PolygonFill& fill = out.Scratch().Polygons;
  fill.Clear();
  fill.AddTriangle(P1, P2, P3);
  fill.BuildInto(out);
}

}  // namespace plume
