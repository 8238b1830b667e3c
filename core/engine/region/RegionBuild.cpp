#include "core/engine/region/RegionBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plume {

namespace {

// Stable counting sort of `in` into `out` by one coordinate.
void CountingSort(const std::vector<TRect>& in, std::vector<TRect>& out, std::vector<uint32_t>& counts,
                  int32_t TRect::*key, int32_t lowest, size_t range) {
  counts.assign(range + 1, 0);
  for (const TRect& r : in) ++counts[static_cast<size_t>(r.*key - lowest) + 1];
  for (size_t k = 1; k <= range; ++k) counts[k] += counts[k - 1];
  out.resize(in.size());
  for (const TRect& r : in) out[counts[static_cast<size_t>(r.*key - lowest)]++] = r;
}

template <typename T, typename Less>
void InsertionSort(std::vector<T>& v, Less less) {
  for (size_t i = 1; i < v.size(); ++i) {
    T item = v[i];
    size_t j = i;
    for (; j > 0 && less(item, v[j - 1]); --j) v[j] = v[j - 1];
    v[j] = item;
  }
}

// Largest r with r * r <= n. The checks divide instead of squaring, so nothing overflows.
int64_t IntSqrt(uint64_t n) {
  auto r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(n)));
  while (r > 0 && r > n / r) --r;
  while (r + 1 <= n / (r + 1)) ++r;
  return static_cast<int64_t>(r);
}

// floor(a * b / c) exactly, for b <= c (so the quotient fits), without a 128-bit type: 32-bit
// targets have none. Shapes of screen size keep the product within 64 bits; larger ones take
// the 128-bit product in two halves and a bit-by-bit division.
uint64_t MulDivFloor(uint64_t a, uint64_t b, uint64_t c) {
  const uint64_t aLo = a & 0xffffffffu, aHi = a >> 32, bLo = b & 0xffffffffu, bHi = b >> 32;
  const uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  const uint64_t mid = (ll >> 32) + (lh & 0xffffffffu) + (hl & 0xffffffffu);
  const uint64_t lo = (ll & 0xffffffffu) | (mid << 32);
  const uint64_t hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
  if (hi == 0) return lo / c;
  // hi < c because the quotient fits in 64 bits; the remainder stays below c throughout.
  uint64_t q = 0, rem = hi;
  for (int bit = 63; bit >= 0; --bit) {
    const bool carry = (rem >> 63) != 0;
    rem = (rem << 1) | ((lo >> bit) & 1u);
    q <<= 1;
    if (carry || rem >= c) {
      rem -= c;
      q |= 1;
    }
  }
  return q;
}

int64_t FloorHalf(int64_t n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); }
int64_t CeilHalf(int64_t n) { return -FloorHalf(-n); }

}  // namespace

// Sorts the rectangles by (top, left). Thousands of small rectangles within a picture are
// the usual case; two counting passes handle them in linear time.
void RectUnion::SortRects() {
  const size_t n = rects_.size();
  auto byTopLeft = [](const TRect& a, const TRect& b) { return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left; };
  if (n < 64) {
    InsertionSort(rects_, byTopLeft);
    return;
  }
  int32_t minLeft = rects_[0].Left, maxLeft = minLeft, minTop = rects_[0].Top, maxTop = minTop;
  for (const TRect& r : rects_) {
    minLeft = std::min(minLeft, r.Left);
    maxLeft = std::max(maxLeft, r.Left);
    minTop = std::min(minTop, r.Top);
    maxTop = std::max(maxTop, r.Top);
  }
  const uint64_t leftRange = static_cast<uint64_t>(static_cast<int64_t>(maxLeft) - minLeft) + 1;
  const uint64_t topRange = static_cast<uint64_t>(static_cast<int64_t>(maxTop) - minTop) + 1;
  const uint64_t limit = 16 * static_cast<uint64_t>(n) + 65536;
  if (leftRange > limit || topRange > limit) {
    std::sort(rects_.begin(), rects_.end(), byTopLeft);
    return;
  }
  CountingSort(rects_, sorted_, counts_, &TRect::Left, minLeft, static_cast<size_t>(leftRange));
  CountingSort(sorted_, rects_, counts_, &TRect::Top, minTop, static_cast<size_t>(topRange));
}

void RectUnion::BuildInto(Region& out) {
  BandWriter w = out.BeginBuild();
  if (rects_.empty()) {
    out.FinishBuild();
    return;
  }
  SortRects();
  const size_t n = rects_.size();
  active_.clear();
  size_t next = 0;
  int32_t y = rects_[0].Top;
  for (;;) {
    // Rectangles that start at y join the active list in order of left edge: a few are
    // inserted in place, many are merged in one pass.
    if (next < n && rects_[next].Top == y) {
      size_t end = next;
      while (end < n && rects_[end].Top == y) ++end;
      if (end - next <= 8) {
        for (size_t r = next; r < end; ++r) {
          const Active a{rects_[r].Left, rects_[r].Right, rects_[r].Bottom};
          auto at = std::upper_bound(active_.begin(), active_.end(), a.Left,
                                     [](int32_t left, const Active& b) { return left < b.Left; });
          active_.insert(at, a);
        }
      } else {
        merged_.clear();
        size_t k = 0;
        for (size_t r = next; r < end; ++r) {
          while (k < active_.size() && active_[k].Left <= rects_[r].Left) merged_.push_back(active_[k++]);
          merged_.push_back(Active{rects_[r].Left, rects_[r].Right, rects_[r].Bottom});
        }
        merged_.insert(merged_.end(), active_.begin() + static_cast<std::ptrdiff_t>(k), active_.end());
        active_.swap(merged_);
      }
      next = end;
    }
    // One pass drops finished rectangles, joins the rest into the stretch's spans and finds
    // where the stretch ends.
    if (row_.size() < active_.size()) row_.resize(2 * active_.size());
    Span* row = row_.data();
    size_t spans = 0, kept = 0;
    int32_t stop = next < n ? rects_[next].Top : std::numeric_limits<int32_t>::max();
    for (size_t k = 0; k < active_.size(); ++k) {
      const Active a = active_[k];
      if (a.Bottom <= y) continue;
      active_[kept++] = a;
      stop = std::min(stop, a.Bottom);
      if (spans > 0 && a.Left <= row[spans - 1].Right) {
        row[spans - 1].Right = std::max(row[spans - 1].Right, a.Right);
      } else {
        row[spans++] = Span{a.Left, a.Right};
      }
    }
    active_.resize(kept);
    if (kept == 0) {
      if (next >= n) break;
      y = rects_[next].Top;
      continue;
    }
    w.AppendRow(row, spans, y, stop);
    y = stop;
  }
  out.FinishBuild();
}

void PolygonFill::Clear() {
  edges_.clear();
  polys_.clear();
}

void PolygonFill::AddPolygon(const PolyPoint* points, size_t count) {
  if (count < 2) return;
  Poly poly{static_cast<uint32_t>(edges_.size()), 0, std::numeric_limits<int32_t>::max(),
            std::numeric_limits<int32_t>::min()};
  for (size_t i = 0; i < count; ++i) {
    const PolyPoint a = points[i];
    const PolyPoint b = points[(i + 1) % count];  // the last point closes back to the first
    if (a.Y == b.Y) continue;                      // level edges cross no pixel centre row
    const bool down = a.Y < b.Y;
    const PolyPoint top = down ? a : b, bottom = down ? b : a;
    // The edge meets the centre line of row y at x = X0 + (y + 0.5 - Y0) dx / dy, and the
    // first pixel whose centre is at or right of it is ceil(x - 0.5); doubled and over the
    // common denominator 2 dy that is ceil(((2 X0 - 1) dy + (2 y + 1 - 2 Y0) dx) / (2 dy)).
    const int64_t dx = int64_t{bottom.X} - top.X, dy = int64_t{bottom.Y} - top.Y;
    edges_.push_back(Edge{(2 * int64_t{top.X} - 1) * dy + (1 - 2 * int64_t{top.Y}) * dx, 2 * dx, 2 * dy, top.Y,
                          bottom.Y, down ? 1 : -1});
    // Rows y with top.Y <= y + 0.5 < bottom.Y, for whole-number corners.
    poly.RowTop = std::min(poly.RowTop, top.Y);
    poly.RowBottom = std::max(poly.RowBottom, bottom.Y);
  }
  poly.EdgeCount = static_cast<uint32_t>(edges_.size()) - poly.FirstEdge;
  if (poly.EdgeCount >= 2) polys_.push_back(poly);
  else edges_.resize(poly.FirstEdge);
}

void PolygonFill::BuildInto(Region& out, const TRect& clip) {
  BandWriter w = out.BeginBuild();
  order_.clear();
  for (uint32_t i = 0; i < polys_.size(); ++i) order_.push_back(i);
  // Polygons added left to right stay in that order among equals, so a row's spans arrive
  // nearly sorted and the insertion sort below has little to do.
  std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    return polys_[a].RowTop != polys_[b].RowTop ? polys_[a].RowTop < polys_[b].RowTop : a < b;
  });
  active_.clear();
  size_t next = 0;
  int32_t y = clip.Top;
  while (next < order_.size() || !active_.empty()) {
    if (active_.empty()) y = std::max(y, polys_[order_[next]].RowTop);
    if (y >= clip.Bottom) break;
    while (next < order_.size() && polys_[order_[next]].RowTop <= y) active_.push_back(order_[next++]);
    std::erase_if(active_, [this, y](uint32_t p) { return polys_[p].RowBottom <= y; });
    if (active_.empty()) continue;

    row_.clear();
    for (uint32_t p : active_) {
      const Poly& poly = polys_[p];
      crossings_.clear();
      for (uint32_t e = poly.FirstEdge; e < poly.FirstEdge + poly.EdgeCount; ++e) {
        const Edge& edge = edges_[e];
        if (y < edge.Top || y >= edge.Bottom) continue;
        const int64_t num = edge.Base + edge.TwoDx * y;
        const int64_t x = num / edge.Den + (num % edge.Den > 0 ? 1 : 0);  // ceiling, Den > 0
        crossings_.push_back(Crossing{static_cast<int32_t>(std::clamp<int64_t>(x, kNoClip.Left, kNoClip.Right)), edge.Dir});
      }
      auto byX = [](const Crossing& a, const Crossing& b) { return a.X < b.X; };
      if (crossings_.size() <= 16) {
        InsertionSort(crossings_, byX);
      } else {
        std::sort(crossings_.begin(), crossings_.end(), byX);
      }
      int winding = 0;
      int32_t start = 0;
      for (const Crossing& c : crossings_) {
        const int before = winding;
        winding += c.Dir;
        if (before == 0 && winding != 0) start = c.X;
        if (before != 0 && winding == 0) {
          const int32_t left = std::max(start, clip.Left);
          const int32_t right = std::min(c.X, clip.Right);
          if (left < right) row_.push_back(Span{left, right});
        }
      }
    }
    auto byLeft = [](const Span& a, const Span& b) { return a.Left < b.Left; };
    if (row_.size() <= 32) {
      InsertionSort(row_, byLeft);  // nearly sorted already, see above
    } else {
      std::sort(row_.begin(), row_.end(), byLeft);
    }
    w.BeginRow();
    for (const Span& s : row_) w.Push(s.Left, s.Right);
    w.EndRow(y, y + 1);
    ++y;
  }
  out.FinishBuild();
}

void RoundRectRegion(Region& out, TRect r, int32_t ew, int32_t eh, const TRect& clip) {
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  ew = std::min(std::abs(ew), r.Width());
  eh = std::min(std::abs(eh), r.Height());
  const TRect visible = Intersect(r, clip);
  if (visible.IsEmpty()) {
    out.Clear();
    return;
  }
  if (ew == 0 || eh == 0) {
    out.SetRect(visible);
    return;
  }
  // Work in doubled coordinates, where pixel centres and ellipse centres are whole numbers,
  // so that the edge test is exact: a centre at offsets (X, Y) from its corner ellipse's
  // centre is inside when X^2 eh^2 + Y^2 ew^2 <= ew^2 eh^2.
  const int64_t ew2 = int64_t{ew} * ew, eh2 = int64_t{eh} * eh;
  const int64_t topCentre = 2 * int64_t{r.Top} + eh, bottomCentre = 2 * int64_t{r.Bottom} - eh;
  const int64_t leftCentre = 2 * int64_t{r.Left} + ew, rightCentre = 2 * int64_t{r.Right} - ew;
  BandWriter w = out.BeginBuild();
  for (int32_t y = visible.Top; y < visible.Bottom; ++y) {
    const int64_t yc = 2 * int64_t{y} + 1;
    const int64_t dy = yc < topCentre ? topCentre - yc : (yc > bottomCentre ? yc - bottomCentre : 0);
    int64_t left = r.Left, right = r.Right;
    if (dy > 0) {
      if (dy > eh) continue;
      const uint64_t reach = MulDivFloor(static_cast<uint64_t>(ew2), static_cast<uint64_t>(eh2 - dy * dy),
                                         static_cast<uint64_t>(eh2));
      const int64_t xmax = IntSqrt(reach);
      // Centres 2x + 1 within [leftCentre - xmax, rightCentre + xmax].
      left = std::max<int64_t>(left, CeilHalf(leftCentre - xmax - 1));
      right = std::min<int64_t>(right, FloorHalf(rightCentre + xmax - 1) + 1);
    }
    w.BeginRow();
    w.Push(static_cast<int32_t>(std::max<int64_t>(left, visible.Left)),
           static_cast<int32_t>(std::min<int64_t>(right, visible.Right)));
    w.EndRow(y, y + 1);
  }
  out.FinishBuild();
}

}  // namespace plume
