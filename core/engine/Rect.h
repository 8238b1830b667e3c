#pragma once
// Rectangles and the rounding arithmetic every layer of the frame engine shares.
// Rectangles are (left, top, right, bottom) with right and bottom exclusive.
#include <algorithm>
#include <cstdint>

namespace plume {

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;

  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool operator==(const TRect&) const = default;
};

constexpr TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }

constexpr TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// Smallest rectangle holding both; an empty operand does not count.
constexpr TRect Union(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

// Pixels inside `r`; 0 when it is empty.
constexpr int64_t AreaOf(const TRect& r) { return r.IsEmpty() ? 0 : int64_t{r.Width()} * r.Height(); }

// The largest piece of `r` inside one of the `n` rectangles `within`; empty when none meets it.
constexpr TRect LargestPieceIn(const TRect& r, const TRect* within, int n) {
  TRect best{};
  for (int i = 0; i < n; ++i) {
    const TRect piece = Intersect(r, within[i]);
    if (AreaOf(piece) > AreaOf(best)) best = piece;
  }
  return best;
}

constexpr TRect Offset(const TRect& r, int32_t dx, int32_t dy) {
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// a * b / c with a 64-bit intermediate, rounded to nearest, halves away from zero.
// A zero divisor gives -1, as the platform's MulDiv does.
constexpr int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t num = static_cast<int64_t>(a) * b;
  int64_t den = c;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  int64_t q = (num >= 0 ? num + den / 2 : num - den / 2) / den;
  return static_cast<int32_t>(q);
}

}  // namespace plume
