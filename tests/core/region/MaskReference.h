#pragma once
// The slow reference for the region engine: a region as one flag per pixel over a fixed
// area, with every shape rasterised pixel by pixel straight from its definition (pixel
// centres, exact integer arithmetic). Tests compare the banded engine against it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/engine/Rect.h"
#include "core/engine/region/Region.h"
#include "core/engine/region/RegionBuild.h"

namespace plume::testing {

// An unsigned 128-bit number with just what the edge test needs (products of non-negative
// values, a sum, a comparison): 32-bit targets have no 128-bit type.
class Wide {
 public:
  explicit Wide(int64_t v) : lo_(static_cast<uint64_t>(v)) {}
  Wide operator*(int32_t m) const {
    const auto k = static_cast<uint64_t>(static_cast<uint32_t>(m));
    const uint64_t low = (lo_ & 0xffffffffu) * k, high = (lo_ >> 32) * k;
    Wide r(0);
    r.lo_ = low + (high << 32);
    r.hi_ = hi_ * k + (high >> 32) + (r.lo_ < low ? 1 : 0);
    return r;
  }
  Wide operator+(const Wide& o) const {
    Wide r(0);
    r.lo_ = lo_ + o.lo_;
    r.hi_ = hi_ + o.hi_ + (r.lo_ < lo_ ? 1 : 0);
    return r;
  }
  bool operator<=(const Wide& o) const { return hi_ != o.hi_ ? hi_ < o.hi_ : lo_ <= o.lo_; }

 private:
  uint64_t hi_ = 0, lo_ = 0;
};

class Mask {
 public:
  explicit Mask(TRect area) : area_(area), bits_(static_cast<size_t>(area.Width()) * area.Height(), 0) {}

  const TRect& Area() const { return area_; }
  bool Get(int32_t x, int32_t y) const {
    if (x < area_.Left || x >= area_.Right || y < area_.Top || y >= area_.Bottom) return false;
    return bits_[Index(x, y)] != 0;
  }
  void Set(int32_t x, int32_t y, bool on) {
    if (x < area_.Left || x >= area_.Right || y < area_.Top || y >= area_.Bottom) return;
    bits_[Index(x, y)] = on;
  }
  int64_t Count() const {
    int64_t n = 0;
    for (uint8_t b : bits_) n += b;
    return n;
  }

  void AddRect(const TRect& r) {
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x) Set(x, y, true);
  }

  // The rounded rectangle by its definition: inside the (normalised) rectangle, and in a
  // corner square of the ellipse, inside that corner's quarter ellipse.
  void AddRoundRect(TRect r, int32_t ew, int32_t eh) {
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    ew = std::min(std::abs(ew), r.Width());
    eh = std::min(std::abs(eh), r.Height());
    for (int32_t y = std::max(r.Top, area_.Top); y < std::min(r.Bottom, area_.Bottom); ++y)
      for (int32_t x = std::max(r.Left, area_.Left); x < std::min(r.Right, area_.Right); ++x) {
        if (ew == 0 || eh == 0) {
          Set(x, y, true);
          continue;
        }
        const int64_t xc = 2 * int64_t{x} + 1, yc = 2 * int64_t{y} + 1;  // doubled centre
        const int64_t cl = 2 * int64_t{r.Left} + ew, cr = 2 * int64_t{r.Right} - ew;
        const int64_t ct = 2 * int64_t{r.Top} + eh, cb = 2 * int64_t{r.Bottom} - eh;
        const int64_t dx = xc < cl ? cl - xc : (xc > cr ? xc - cr : 0);
        const int64_t dy = yc < ct ? ct - yc : (yc > cb ? yc - cb : 0);
        const Wide lhs = static_cast<Wide>(dx * dx) * eh * eh + static_cast<Wide>(dy * dy) * ew * ew;
        const Wide rhs = static_cast<Wide>(int64_t{ew} * ew) * eh * eh;
        if (dx == 0 || dy == 0 || lhs <= rhs) Set(x, y, true);
      }
  }

  // A polygon by the non-zero winding rule: the winding number at a pixel centre counts the
  // edges crossing the centre's row at or left of the centre, +1 downward and -1 upward.
  void AddPolygon(const std::vector<PolyPoint>& pts) {
    for (int32_t y = area_.Top; y < area_.Bottom; ++y)
      for (int32_t x = area_.Left; x < area_.Right; ++x) {
        const int64_t xc = 2 * int64_t{x} + 1, yc = 2 * int64_t{y} + 1;
        int winding = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
          PolyPoint a = pts[i], b = pts[(i + 1) % pts.size()];
          int dir = 1;
          if (a.Y > b.Y) {
            std::swap(a, b);
            dir = -1;
          }
          if (a.Y == b.Y || yc < 2 * int64_t{a.Y} || yc >= 2 * int64_t{b.Y}) continue;
          // Crossing at or left of the centre: (xc - 2ax)(by - ay) >= (yc - 2ay)(bx - ax).
          if ((xc - 2 * int64_t{a.X}) * (b.Y - a.Y) >= (yc - 2 * int64_t{a.Y}) * (int64_t{b.X} - a.X)) winding += dir;
        }
        if (winding != 0) Set(x, y, true);
      }
  }

  static Mask Of(const Region& rgn, TRect area) {
    Mask m(area);
    for (const Band& b : rgn.Bands())
      for (const Span& s : rgn.SpansOf(b)) m.AddRect(TRect{s.Left, b.Top, s.Right, b.Bottom});
    return m;
  }

  Mask Combined(const Mask& o, RegionOp op) const {
    Mask m(area_);
    for (size_t i = 0; i < bits_.size(); ++i) {
      const bool a = bits_[i], b = o.bits_[i];
      switch (op) {
        case RegionOp::Union: m.bits_[i] = a || b; break;
        case RegionOp::Intersect: m.bits_[i] = a && b; break;
        case RegionOp::Xor: m.bits_[i] = a != b; break;
        case RegionOp::Diff: m.bits_[i] = a && !b; break;
      }
    }
    return m;
  }

  bool operator==(const Mask& o) const { return area_ == o.area_ && bits_ == o.bits_; }

  // First differing pixel, for failure messages.
  std::string FirstDifference(const Mask& o) const {
    for (int32_t y = area_.Top; y < area_.Bottom; ++y)
      for (int32_t x = area_.Left; x < area_.Right; ++x)
        if (Get(x, y) != o.Get(x, y))
          return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(Get(x, y)) + " vs " +
                 std::to_string(o.Get(x, y));
    return "none";
  }

 private:
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y - area_.Top) * area_.Width() + static_cast<size_t>(x - area_.Left);
  }

  TRect area_;
  std::vector<uint8_t> bits_;
};

// Readable failure messages: the mask's extent and count, the region's bands.
inline void PrintTo(const Mask& m, std::ostream* os) {
  *os << "mask of " << m.Count() << " pixels over (" << m.Area().Left << ", " << m.Area().Top << ", "
      << m.Area().Right << ", " << m.Area().Bottom << ")";
}

}  // namespace plume::testing

namespace plume {
inline void PrintTo(const Region& r, std::ostream* os) {
  *os << r.Bands().size() << " bands, " << r.BoxCount() << " boxes:";
  size_t shown = 0;
  for (const Band& b : r.Bands()) {
    if (++shown > 8) {
      *os << " ...";
      break;
    }
    *os << " [" << b.Top << "," << b.Bottom << ":";
    for (const Span& s : r.SpansOf(b)) *os << " " << s.Left << "-" << s.Right;
    *os << "]";
  }
}
}  // namespace plume
