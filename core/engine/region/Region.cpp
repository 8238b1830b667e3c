/*
 * Implements the band writer, the basic queries on a banded region and `Combine`. `BandWriter`
 * appends rows to borrowed band and span vectors. It folds a row into the band above when the two
 * are equal, and grows the bounds as it goes. `Combine` sweeps both operands' bands from the top
 * and splits them at every band edge. Rows covered by one operand only are copied when the
 * operation keeps that side; rows covered by both go to the operation's band function. The result
 * is written into `out`'s spare vectors and swapped in, so `out` may be an operand.
 */
#include "core/engine/region/Region.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

#include "core/engine/region/RegionBuild.h"

namespace plume {

namespace {

// With n == 0 there is nothing to differ, so the result is true.
bool SameSpans(const Span* a, const Span* b, size_t n) {
  for (size_t k = 0; k < n; ++k)
    if (!(a[k] == b[k])) return false;
  return true;
}

// What an operation keeps of a pixel, by whether the pixel lies in A and in B.
// Bit (inA * 2 + inB) of the mask says whether the result holds it.
struct OpTruth {
  uint8_t mask;
  // Example: Diff has mask 0b0100, and a pixel in A only gives bit 1 * 2 + 0 = 2, which is set, so
  // the pixel is kept.
  constexpr bool Keeps(bool inA, bool inB) const { return (mask >> (inA * 2 + inB)) & 1; }
  constexpr bool KeepsAOnly() const { return Keeps(true, false); }
  constexpr bool KeepsBOnly() const { return Keeps(false, true); }
};

// The operand's row is already sorted and disjoint, so it is appended whole instead of span by
// span through Push.
void CopySpans(BandWriter& w, const Span* s, size_t n, int32_t top, int32_t bottom) {
  w.AppendRow(s, n, top, bottom);
}

// The band functions of the sweep: both operands hold rows top .. bottom.
// The general one walks the span edges of both in order of x and emits the stretches the
// operation keeps; union and intersection, the frequent ones, have shorter loops.
void CombineRowByEdges(BandWriter& w, const Span* a, size_t na, const Span* b, size_t nb, OpTruth op,
                       int32_t top, int32_t bottom) {
  // The sentinel stands for an operand with no edges left; the loop ends once both operands report
  // it.
  constexpr int32_t kEnd = std::numeric_limits<int32_t>::max();
  w.BeginRow();
  size_t ia = 0, ib = 0;
  bool inA = false, inB = false;
  int32_t start = 0;
  for (;;) {
    // Inside a span the next edge is its Right, outside it is the next Left; the index moves on
    // only when a span is left.
    const int32_t nextA = ia < na ? (inA ? a[ia].Right : a[ia].Left) : kEnd;
    const int32_t nextB = ib < nb ? (inB ? b[ib].Right : b[ib].Left) : kEnd;
    const int32_t x = std::min(nextA, nextB);
    if (x == kEnd) break;
    const bool before = op.Keeps(inA, inB);
    // When A and B have edges at the same x, both flip in one step. Example: Xor with A ending at
    // 5 and B starting at 5 is kept before and after, so the stretch runs on unbroken.
    if (nextA == x) {
      if (inA) ++ia;
      inA = !inA;
    }
    if (nextB == x) {
      if (inB) ++ib;
      inB = !inB;
    }
    const bool after = op.Keeps(inA, inB);
    if (!before && after) start = x;
    if (before && !after) w.Push(start, x);
  }
  w.EndRow(top, bottom);
}


// Spans of one operand that lie wholly inside a long span of the other are skipped with a
// binary search, so a wide band over a comb of narrow spans costs little.
size_t SkipCovered(const Span* s, size_t k, size_t n, int32_t reach) {
  // A span whose Right is at most `reach` lies inside the stretch just written, because its Left
  // is no smaller than the Left of the span pushed last.
  if (k >= n || s[k].Right > reach) return k;
  return static_cast<size_t>(
      std::upper_bound(s + k, s + n, reach, [](int32_t r, const Span& sp) { return r < sp.Right; }) - s);
}

void UnionRow(BandWriter& w, const Span* a, size_t na, const Span* b, size_t nb, OpTruth, int32_t top,
              int32_t bottom) {
  w.BeginRow();
  size_t i = 0, j = 0;
  int32_t reach = std::numeric_limits<int32_t>::min();
  while (i < na || j < nb) {
    // Spans are taken in order of Left from both operands, and ties go to A.
    const Span& s = (j >= nb || (i < na && a[i].Left <= b[j].Left)) ? a[i++] : b[j++];
    w.Push(s.Left, s.Right);  // joins overlapping and touching spans
    if (s.Right > reach) reach = s.Right;
    i = SkipCovered(a, i, na, reach);
    j = SkipCovered(b, j, nb, reach);
  }
  w.EndRow(top, bottom);
}

void IntersectRow(BandWriter& w, const Span* a, size_t na, const Span* b, size_t nb, OpTruth, int32_t top,
                  int32_t bottom) {
  w.BeginRow();
  size_t i = 0, j = 0;
  while (i < na && j < nb) {
    w.Push(std::max(a[i].Left, b[j].Left), std::min(a[i].Right, b[j].Right));  // empty ones are dropped
    // The span that ends first can meet nothing further right. On equal Rights, b advances and
    // a[i] is tried against the next span of b.
    if (a[i].Right < b[j].Right) {
      ++i;
    } else {
      ++j;
    }
  }
  w.EndRow(top, bottom);
}

using BandFunction = void (*)(BandWriter&, const Span*, size_t, const Span*, size_t, OpTruth, int32_t, int32_t);

struct OpRow {
  OpTruth Truth;
  BandFunction Band;
};

// Indexed by RegionOp.
constexpr std::array<OpRow, 4> kOps = {{
    {{0b1110}, UnionRow},           // Union: A or B
    {{0b1000}, IntersectRow},       // Intersect: A and B
    {{0b0110}, CombineRowByEdges},  // Xor: exactly one of them
    {{0b0100}, CombineRowByEdges},  // Diff: A and not B
}};

}  // namespace

bool BandWriter::ExtendLastBand(const Span* row, size_t count, int32_t top, int32_t bottom) {
  if (bands_.empty()) return false;
  Band& last = bands_.back();
  assert(top >= last.Bottom);
  // Merging happens only for a row that starts exactly at the last band's Bottom and repeats its
  // spans, which keeps the form canonical.
  if (last.Bottom != top || last.Count != count || !SameSpans(spans_.data() + last.First, row, count)) return false;
  last.Bottom = bottom;
  bounds_.Bottom = bottom;
  return true;
}

void BandWriter::AddBand(size_t count, int32_t top, int32_t bottom) {
  const Span* row = spans_.data() + rowStart_;
  if (bands_.empty()) {
    // The first band fixes Top. Later bands only widen Left and Right and move Bottom down.
    bounds_ = TRect{row[0].Left, top, row[count - 1].Right, bottom};
  } else {
    bounds_.Left = std::min(bounds_.Left, row[0].Left);
    bounds_.Right = std::max(bounds_.Right, row[count - 1].Right);
    bounds_.Bottom = bottom;
  }
  bands_.push_back(Band{top, bottom, static_cast<uint32_t>(rowStart_), static_cast<uint32_t>(count)});
}

void BandWriter::EndRow(int32_t top, int32_t bottom) {
  const size_t count = spans_.size() - rowStart_;
  // An empty row, a zero-height row or a merged row leaves nothing to keep, so the staged spans
  // are cut off.
  if (count == 0 || top >= bottom || ExtendLastBand(spans_.data() + rowStart_, count, top, bottom)) {
    spans_.resize(rowStart_);
    return;
  }
  AddBand(count, top, bottom);
}

void BandWriter::AppendRow(const Span* row, size_t count, int32_t top, int32_t bottom) {
  // When the row only extends the last band, nothing is copied.
  if (count == 0 || top >= bottom || ExtendLastBand(row, count, top, bottom)) return;
  rowStart_ = spans_.size();
  spans_.insert(spans_.end(), row, row + count);
  AddBand(count, top, bottom);
}

Region::Region() = default;
Region::Region(const TRect& r) { SetRect(r); }
Region::~Region() = default;
// Only the content is copied; the spare vectors and the scratch stay with each region.
Region::Region(const Region& o) : bands_(o.bands_), spans_(o.spans_), bounds_(o.bounds_) {}
Region& Region::operator=(const Region& o) {
  if (this != &o) {
    bands_ = o.bands_;
    spans_ = o.spans_;
    bounds_ = o.bounds_;
  }
  return *this;
}
Region::Region(Region&& o) noexcept = default;
Region& Region::operator=(Region&& o) noexcept = default;

void Region::Clear() {
  bands_.clear();
  spans_.clear();
  bounds_ = TRect{};
}

void Region::SetRect(const TRect& r) {
  Clear();
  if (r.IsEmpty()) return;
  // A non-empty rectangle is a single band holding a single span.
  bands_.push_back(Band{r.Top, r.Bottom, 0, 1});
  spans_.push_back(Span{r.Left, r.Right});
  bounds_ = r;
}

bool Region::Contains(int32_t x, int32_t y) const {
  if (x < bounds_.Left || x >= bounds_.Right || y < bounds_.Top || y >= bounds_.Bottom) return false;
  // This finds the first band whose Bottom is below y. Example: bands [0,2) and [5,8) with y = 3
  // give [5,8), and 3 < 5 means y falls in the gap.
  auto band = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](int32_t yy, const Band& b) { return yy < b.Bottom; });
  if (band == bands_.end() || y < band->Top) return false;
  auto s = SpansOf(*band);
  auto span = std::upper_bound(s.begin(), s.end(), x, [](int32_t xx, const Span& sp) { return xx < sp.Right; });
  return span != s.end() && x >= span->Left;
}

int64_t Region::Area() const {
  int64_t area = 0;
  for (const Band& b : bands_) {
    int64_t width = 0;
    for (const Span& s : SpansOf(b)) width += s.Right - s.Left;
    // The product is taken in 64 bits, since width times height can exceed 32 bits.
    area += width * (b.Bottom - b.Top);
  }
  return area;
}

bool Region::isValid() const {
  if (bands_.empty()) return spans_.empty() && bounds_.IsEmpty();
  // Left starts at the largest value and Right at the smallest, so the first band's min and max
  // replace them.
  TRect extent{std::numeric_limits<int32_t>::max(), bands_.front().Top, std::numeric_limits<int32_t>::min(),
               bands_.back().Bottom};
  size_t expectFirst = 0;
  for (size_t i = 0; i < bands_.size(); ++i) {
    const Band& b = bands_[i];
    // The bands must tile `spans_` in order, with no gaps and no spans shared.
    if (b.Top >= b.Bottom || b.Count == 0 || b.First != expectFirst) return false;
    if (static_cast<size_t>(b.First) + b.Count > spans_.size()) return false;
    expectFirst = b.First + b.Count;
    const Span* s = spans_.data() + b.First;
    for (uint32_t k = 0; k < b.Count; ++k) {
      if (s[k].Left >= s[k].Right) return false;
      if (k > 0 && s[k - 1].Right >= s[k].Left) return false;
    }
    extent.Left = std::min(extent.Left, s[0].Left);
    extent.Right = std::max(extent.Right, s[b.Count - 1].Right);
    if (i > 0) {
      const Band& above = bands_[i - 1];
      if (above.Bottom > b.Top) return false;
      if (above.Bottom == b.Top && above.Count == b.Count && SameSpans(spans_.data() + above.First, s, b.Count))
        return false;
    }
  }
  return expectFirst == spans_.size() && extent == bounds_;
}

bool Region::operator==(const Region& o) const {
  // Bounds follow from bands and spans under the invariant, so they are not compared.
  if (bands_.size() != o.bands_.size() || spans_.size() != o.spans_.size()) return false;
  for (size_t i = 0; i < bands_.size(); ++i) {
    const Band &a = bands_[i], &b = o.bands_[i];
    if (a.Top != b.Top || a.Bottom != b.Bottom || a.Count != b.Count) return false;
  }
  return SameSpans(spans_.data(), o.spans_.data(), spans_.size());
}

// `Clear` keeps the vectors' capacity, and the writer refers to them directly.
BandWriter Region::BeginBuild() {
  Clear();
  return BandWriter(bands_, spans_, bounds_);
}

// The check is only an assert, so in release builds this does nothing.
void Region::FinishBuild() const { CheckValid(); }

void Region::CheckValid() const { assert(isValid()); }

RegionScratch& Region::Scratch() {
  if (!scratch_) scratch_ = std::make_unique<RegionScratch>();
  return *scratch_;
}

void Combine(Region& out, const Region& a, const Region& b, RegionOp op) {
  a.CheckValid();
  b.CheckValid();
  const OpRow& row = kOps[static_cast<size_t>(op)];
  const OpTruth truth = row.Truth;

  // Cheap answers first.
  if (&a == &b) {
    if (truth.Keeps(true, true)) {
      if (&out != &a) out = a;
    } else {
      out.Clear();
    }
    return;
  }
  // Without overlap, a result that keeps both operands still falls through to the sweep, which
  // interleaves their bands.
  if (a.IsEmpty() || b.IsEmpty() || Intersect(a.bounds_, b.bounds_).IsEmpty()) {
    // Without shared pixels the result keeps each operand whole or drops it.
    const bool keepA = truth.KeepsAOnly() && !a.IsEmpty();
    const bool keepB = truth.KeepsBOnly() && !b.IsEmpty();
    if (!keepA && !keepB) {
      out.Clear();
      return;
    }
    if (!keepB) {
      if (&out != &a) out = a;
      return;
    }
    if (!keepA) {
      if (&out != &b) out = b;
      return;
    }
  }

  // `out` may be `a` or `b`, so the result cannot be written into `out.bands_` while the operands
  // are being read.
  out.spareBands_.clear();
  out.spareSpans_.clear();
  TRect bounds{};
  BandWriter w(out.spareBands_, out.spareSpans_, bounds);
  const bool keepA = truth.KeepsAOnly(), keepB = truth.KeepsBOnly();
  const auto& ab = a.bands_;
  const auto& bb = b.bands_;
  const Span* as = a.spans_.data();
  const Span* bs = b.spans_.data();
  size_t i = 0, j = 0;
  // `y` is the sweep line: every row above it has already been emitted.
  int32_t y = std::numeric_limits<int32_t>::min();
  while (i < ab.size() && j < bb.size()) {
    const Band& A = ab[i];
    const Band& B = bb[j];
    // Band tops are clipped to `y` because part of a band may already be consumed. Example: with A
    // = [0,10) and B = [4,6), rows 0..4 are A only, then 4..6 are both, then 6..10 are A only
    // again.
    const int32_t at = std::max(A.Top, y), bt = std::max(B.Top, y);
    if (at < bt) {
      y = std::min(A.Bottom, bt);
      if (keepA) CopySpans(w, as + A.First, A.Count, at, y);
    } else if (bt < at) {
      y = std::min(B.Bottom, at);
      if (keepB) CopySpans(w, bs + B.First, B.Count, bt, y);
    } else {
      y = std::min(A.Bottom, B.Bottom);
      row.Band(w, as + A.First, A.Count, bs + B.First, B.Count, truth, at, y);
    }
    if (A.Bottom <= y) ++i;
    if (B.Bottom <= y) ++j;
  }
  // Once one operand runs out, what remains of the other is copied only if the operation keeps
  // that side.
  if (keepA)
    for (; i < ab.size(); ++i) CopySpans(w, as + ab[i].First, ab[i].Count, std::max(ab[i].Top, y), ab[i].Bottom);
  if (keepB)
    for (; j < bb.size(); ++j) CopySpans(w, bs + bb[j].First, bb[j].Count, std::max(bb[j].Top, y), bb[j].Bottom);

  // After the swap, the old storage becomes the spares that the next Combine reuses.
  out.bands_.swap(out.spareBands_);
  out.spans_.swap(out.spareSpans_);
  out.bounds_ = out.bands_.empty() ? TRect{} : bounds;
  out.CheckValid();
}

}  // namespace plume
