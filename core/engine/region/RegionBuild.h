#pragma once
// Building regions from shapes: many rectangles at once, rounded rectangles and polygons.
// Every builder writes sorted spans row by row (or stretch by stretch) into a Region, whose
// writer merges equal neighbouring rows into one band; none of them unions pairwise.
// Edges of curved and slanted shapes are sampled at pixel centres: pixel (x, y) belongs to
// a shape when the point (x + 0.5, y + 0.5) does.
#include <cstdint>
#include <limits>
#include <vector>

#include "core/engine/Rect.h"
#include "core/engine/region/Region.h"

namespace plume {

struct PolyPoint {
  int32_t X = 0, Y = 0;
};

// No restriction: the clip that builders take when none is given.
constexpr TRect kNoClip{std::numeric_limits<int32_t>::min() / 2, std::numeric_limits<int32_t>::min() / 2,
                        std::numeric_limits<int32_t>::max() / 2, std::numeric_limits<int32_t>::max() / 2};

// The union of many rectangles in one downward sweep: the rectangles are sorted by
// (top, left); between two consecutive top or bottom edges the rectangles that cover the
// stretch are kept sorted by left, and their merged x-ranges become one band.
// The cost grows with (stretches x rectangles per stretch), never with pairs of rectangles.
class RectUnion {
 public:
  void Clear() { rects_.clear(); }
  void Add(const TRect& r) {
    if (!r.IsEmpty()) rects_.push_back(r);
  }
  size_t Count() const { return rects_.size(); }
  // out := the union of the rectangles added since Clear.
  void BuildInto(Region& out);

 private:
  struct Active {
    int32_t Left, Right, Bottom;
  };
  void SortRects();

  std::vector<TRect> rects_;
  std::vector<TRect> sorted_;
  std::vector<uint32_t> counts_;
  std::vector<Active> active_;
  std::vector<Active> merged_;
  std::vector<Span> row_;  // only grows, so a frame never pays for initialising it
};

// Polygons filled by the non-zero winding rule; the region is the union of the polygons
// added (each with its own winding count). Edge crossings are computed in exact integer
// arithmetic, for corners within +-2^28.
class PolygonFill {
 public:
  void Clear();
  void AddPolygon(const PolyPoint* points, size_t count);
  void AddTriangle(PolyPoint p1, PolyPoint p2, PolyPoint p3) {
    const PolyPoint pts[4] = {p1, p2, p3, p1};
    AddPolygon(pts, 4);
  }
  // out := the union of the polygons, limited to `clip`.
  void BuildInto(Region& out, const TRect& clip = kNoClip);

 private:
  // An edge crossing the centres of rows Top .. Bottom - 1. On row y, the first pixel whose
  // centre lies at or right of the edge is ceil((Base + TwoDx * y) / Den), exactly.
  struct Edge {
    int64_t Base, TwoDx, Den;
    int32_t Top, Bottom;
    int Dir;  // +1 downward in the polygon's order, -1 upward
  };
  struct Poly {
    uint32_t FirstEdge, EdgeCount;
    int32_t RowTop, RowBottom;  // pixel rows whose centres the polygon may hold
  };
  struct Crossing {
    int32_t X;  // first pixel at or right of the edge
    int Dir;
  };

  std::vector<Edge> edges_;
  std::vector<Poly> polys_;
  std::vector<uint32_t> order_;
  std::vector<uint32_t> active_;
  std::vector<Crossing> crossings_;
  std::vector<Span> row_;
};

// out := the rectangle r whose corners are rounded by an ellipse ew wide and eh high. The
// rectangle is normalised first; the ellipse is capped at the rectangle's width and height,
// and an ellipse of no width or height leaves square corners. Rows outside `clip` are left out.
void RoundRectRegion(Region& out, TRect r, int32_t ew, int32_t eh, const TRect& clip = kNoClip);

// The builders' working storage, kept with a region between frames (Region::Scratch).
class RegionScratch {
 public:
  RectUnion Rects;
  PolygonFill Polygons;
  Region First, Second;  // operands of combined shapes
};

}  // namespace plume
