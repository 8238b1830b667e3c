#pragma once
// The rectangle styles 1..57 as data: each style is a list of parts, each part a
// destination rectangle D in the frame and a source rectangle S in the incoming picture.
// Earlier parts are drawn by the style; the last part is left for the frame's end step.
// Variants that are another style seen in a mirror or turned on its side are made from
// that style's row (FlipX, FlipY, Turn), never written out again.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/engine/rect/StyleFormula.h"

namespace plume::rect {

enum class RectKind : uint8_t {
  None,  // not a rectangle style
  Copy,  // every part is a plain (possibly stretched) copy
  Fold,  // the first part is a mirrored copy whose strip width k follows the sweep
};

struct RectPart {
  RectFormula D, S;
};

constexpr int kMaxRectParts = 4;

struct RectStyleRow {
  RectKind kind = RectKind::None;
  int32_t partCount = 0;
  std::array<RectPart, kMaxRectParts> parts{};
  // Fold styles: the sweep runs along y (H, v) instead of x (W, h), and the mirrored
  // first part flips along x and/or y.
  bool foldAlongY = false;
  bool mirrorX = false, mirrorY = false;
};

namespace table_detail {

// One part; S "=D" repeats the destination.
struct PartText {
  const char* d;
  const char* s;
};

constexpr RectPart Part(PartText t) {
  const RectFormula d = ParseRect(t.d);
  return {d, std::string_view(t.s) == "=D" ? d : ParseRect(t.s)};
}

template <typename... P>
constexpr RectStyleRow Copy(P... parts) {
  static_assert(sizeof...(P) >= 1 && sizeof...(P) <= kMaxRectParts);
  RectStyleRow r;
  r.kind = RectKind::Copy;
  r.partCount = static_cast<int32_t>(sizeof...(P));
  int32_t i = 0;
  ((r.parts[static_cast<size_t>(i++)] = Part(parts)), ...);
  return r;
}

constexpr RectStyleRow Fold(PartText mirrored, PartText last, bool mirrorX, bool mirrorY) {
  RectStyleRow r = Copy(mirrored, last);
  r.kind = RectKind::Fold;
  r.mirrorX = mirrorX;
  r.mirrorY = mirrorY;
  return r;
}

// x -> W - x: left and right exchange places.
constexpr RectFormula FlipX(const RectFormula& f) {
  return {f.right.Negated().Plus(Linear{.W = 1}), f.top, f.left.Negated().Plus(Linear{.W = 1}),
          f.bottom};
}
constexpr RectFormula FlipY(const RectFormula& f) {
  return {f.left, f.bottom.Negated().Plus(Linear{.H = 1}), f.right,
          f.top.Negated().Plus(Linear{.H = 1})};
}
// Exchanges the axes: left/right become top/bottom, W becomes H and h becomes v.
constexpr RectFormula Turn(const RectFormula& f) {
  return {f.top.Turned(), f.left.Turned(), f.bottom.Turned(), f.right.Turned()};
}

template <typename Fn>
constexpr RectStyleRow MapParts(RectStyleRow r, Fn fn) {
  for (int32_t i = 0; i < r.partCount; ++i) {
    RectPart& p = r.parts[static_cast<size_t>(i)];
    p = {fn(p.D), fn(p.S)};
  }
  return r;
}
constexpr RectStyleRow FlipX(const RectStyleRow& r) {
  return MapParts(r, [](const RectFormula& f) { return FlipX(f); });
}
constexpr RectStyleRow FlipY(const RectStyleRow& r) {
  return MapParts(r, [](const RectFormula& f) { return FlipY(f); });
}
constexpr RectStyleRow FlipXY(const RectStyleRow& r) { return FlipX(FlipY(r)); }
constexpr RectStyleRow Turn(const RectStyleRow& r) {
  RectStyleRow t = MapParts(r, [](const RectFormula& f) { return Turn(f); });
  t.foldAlongY = !r.foldAlongY;
  t.mirrorX = r.mirrorY;
  t.mirrorY = r.mirrorX;
  return t;
}

}  // namespace table_detail

constexpr int kFirstRectStyle = 1;
constexpr int kLastRectStyle = 57;

inline constexpr std::array<RectStyleRow, kLastRectStyle + 1> kRectStyles = [] {
  using namespace table_detail;
  std::array<RectStyleRow, kLastRectStyle + 1> t{};

  // Horizontal styles; 18..34 are the same turned on their side.
  t[2] = Copy(PartText{"0, 0, h, H", "whole"});        // squeezed into a strip from the left
  t[1] = FlipX(t[2]);                                   // ... from the right
  t[4] = Copy(PartText{"h-W, 0, h, H", "whole"});      // slides in from the left
  t[3] = FlipX(t[4]);                                   // ... from the right
  t[5] = Copy(PartText{"0, 0, h, H", "=D"});           // wipe from the left
  t[6] = FlipX(t[5]);                                   // ... from the right
  t[7] = Copy(PartText{"0, 0, 2W-h, H", "0, 0, h, H"});  // left part magnified
  t[8] = FlipX(t[7]);                                     // ... anchored right
  t[9] = Copy(PartText{"h-W, 0, 2W-h, H", "(W-h)/2, 0, (W+h)/2, H"});  // centre magnified
  t[10] = Copy(PartText{"(W-h)/2, 0, (W+h)/2, H", "whole"});          // squeezed from centre
  t[11] = Copy(PartText{"(W-h)/2, 0, (W+h)/2, H", "=D"});             // wipe from centre
  t[12] = Copy(PartText{"0, 0, hh+1, H", "=D"},                        // doors closing
               PartText{"W-hh-1, 0, W, H", "=D"});
  t[13] = Copy(PartText{"0, 0, hh+1, H", "0, 0, W2+1, H"},            // halves squeezed in
               PartText{"W-hh-1, 0, W, H", "W2, 0, W, H"});
  t[14] = Fold(PartText{"h, 0, h+k, H", "h+k, 0, h+2k, H"},           // fold from the left
               PartText{"0, 0, h, H", "=D"}, true, false);
  t[15] = FlipX(t[14]);                                                // ... from the right
  t[16] = Copy(PartText{"0, 0, h, H", "=D"},                           // smeared edge
               PartText{"h, 0, W, H", "h, 0, h+(W)/20, H"});
  t[17] = FlipX(t[16]);
  for (size_t i = 1; i <= 17; ++i) t[i + 17] = Turn(t[i]);

  // Both axes.
  t[37] = Copy(PartText{"0, 0, h, v", "whole"});  // squeezed into a box from a corner
  t[35] = FlipXY(t[37]);
  t[36] = FlipX(t[37]);
  t[38] = FlipY(t[37]);
  t[41] = Copy(PartText{"h-W, v-H, h, v", "whole"});  // slides in from a corner
  t[39] = FlipXY(t[41]);
  t[40] = FlipX(t[41]);
  t[42] = FlipY(t[41]);
  t[43] = Copy(PartText{"0, 0, h, v", "=D"});  // box wipe from a corner
  t[44] = FlipY(t[43]);
  t[45] = FlipXY(t[43]);
  t[46] = FlipX(t[43]);
  t[47] = Copy(PartText{"0, 0, 2W-h, 2H-v", "0, 0, h, v"});  // corner part magnified
  t[48] = FlipY(t[47]);
  t[49] = FlipXY(t[47]);
  t[50] = FlipX(t[47]);
  t[51] = Copy(PartText{"h-W, v-H, 2W-h, 2H-v", "(W-h)/2, (H-v)/2, (W+h)/2, (H+v)/2"});
  t[52] = Copy(PartText{"(W-h)/2, (H-v)/2, (W+h)/2, (H+v)/2", "whole"});
  t[53] = Copy(PartText{"(W-h)/2, (H-v)/2, (W+h)/2, (H+v)/2", "=D"});
  t[54] = Copy(PartText{"0, 0, W, vv", "=D"}, PartText{"0, H-vv, W, H", "=D"},  // edges closing
               PartText{"0, 0, hh, H", "=D"}, PartText{"W-hh, 0, W, H", "=D"});
  t[55] = Copy(PartText{"0, 0, hh+1, vv+1", "=D"},  // corner boxes
               PartText{"0, H-vv-1, hh+1, H", "=D"},
               PartText{"W-hh-1, H-vv-1, W, H", "=D"},
               PartText{"W-hh-1, 0, W, vv+1", "=D"});
  t[56] = Copy(PartText{"0, 0, hh+1, vv+1", "0, 0, W2+1, H2+1"},  // quarters into corners
               PartText{"0, H-vv, hh+1, H", "0, H2+1, W2+1, H"},
               PartText{"W-hh, H-vv, W, H", "W2+1, H2+1, W, H"},
               PartText{"W-hh, 0, W, vv+1", "W2+1, 0, W, H2+1"});
  t[57] = Copy(PartText{"(h-W)/2, 0, hh+1, H2+1", "0, 0, W2+1, H2+1"},  // pinwheel
               PartText{"W2-1, (v-H)/2, W, vv+1", "W2-1, 0, W, H2+1"},
               PartText{"W-hh, H2-1, W+(W-h)/2, H", "W2+1, H2-1, W, H"},
               PartText{"0, H-vv, W2+1, H+(H-v)/2", "0, H2+1, W2+1, H"});
  return t;
}();

static_assert([] {
  for (int s = kFirstRectStyle; s <= kLastRectStyle; ++s)
    if (kRectStyles[static_cast<size_t>(s)].kind == RectKind::None) return false;
  return kRectStyles[0].kind == RectKind::None;
}(), "every rectangle style 1..57 has a row");

}  // namespace plume::rect
