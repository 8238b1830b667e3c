#pragma once
// A set of pixels kept as y-x banded spans, the form every region of the frame engine takes.
//
// Invariant (Region::isValid checks it; debug builds assert it after every build and on
// both operands and the result of every Combine):
//  - bands are sorted by Top and never overlap: band[i].Bottom <= band[i + 1].Top;
//  - every band has Top < Bottom and at least one span;
//  - the spans of a band are sorted by Left, each has Left < Right, and neighbours neither
//    overlap nor touch (span[k].Right < span[k + 1].Left);
//  - two bands that meet (Bottom == next Top) never hold the same spans: such rows are one band;
//  - Bounds() is the smallest rectangle holding every span, and empty when the region is.
// One (band, span) pair is one box of the classic banded form. The form is canonical: two
// regions hold the same pixels exactly when their bands and spans are equal.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/engine/Rect.h"

namespace plume {

struct Span {
  int32_t Left = 0, Right = 0;
  constexpr bool operator==(const Span&) const = default;
};

struct Band {
  int32_t Top = 0, Bottom = 0;
  uint32_t First = 0, Count = 0;  // the band's spans: spans[First .. First + Count)
};

enum class RegionOp : uint8_t { Union, Intersect, Xor, Diff };

class RegionScratch;

// Appends bands to a band list from the top down. Spans of a row are pushed in order of
// their left edge; overlapping or touching ones are joined. A finished row that repeats the
// band just above it extends that band instead of starting a new one.
class BandWriter {
 public:
  BandWriter(std::vector<Band>& bands, std::vector<Span>& spans, TRect& bounds)
      : bands_(bands), spans_(spans), bounds_(bounds) {}

  void BeginRow() { rowStart_ = spans_.size(); }
  void Push(int32_t left, int32_t right) {
    if (left >= right) return;
    if (spans_.size() > rowStart_ && left <= spans_.back().Right) {
      if (right > spans_.back().Right) spans_.back().Right = right;
      return;
    }
    spans_.push_back(Span{left, right});
  }
  // Closes the row as the rows top .. bottom; rows must come in order, top >= last bottom.
  void EndRow(int32_t top, int32_t bottom);
  // Appends a whole row of sorted spans that neither overlap nor touch, as the rows
  // top .. bottom. Not to be mixed with an open BeginRow.
  void AppendRow(const Span* row, size_t count, int32_t top, int32_t bottom);

 private:
  // Stretches the last band down to `bottom` when `row` repeats it right above `top`.
  bool ExtendLastBand(const Span* row, size_t count, int32_t top, int32_t bottom);
  // Adds the band of the `count` spans already stored from rowStart_ on.
  void AddBand(size_t count, int32_t top, int32_t bottom);

  std::vector<Band>& bands_;
  std::vector<Span>& spans_;
  TRect& bounds_;
  size_t rowStart_ = 0;
};

class Region {
 public:
  Region();
  explicit Region(const TRect& r);
  ~Region();
  Region(const Region& o);
  Region& operator=(const Region& o);
  Region(Region&& o) noexcept;
  Region& operator=(Region&& o) noexcept;

  // Empties the region; the storage is kept for the next build.
  void Clear();
  void SetRect(const TRect& r);

  bool IsEmpty() const { return bands_.empty(); }
  const TRect& Bounds() const { return bounds_; }
  std::span<const Band> Bands() const { return bands_; }
  std::span<const Span> SpansOf(const Band& b) const {
    return std::span<const Span>(spans_).subspan(b.First, b.Count);
  }
  size_t BoxCount() const { return spans_.size(); }
  bool Contains(int32_t x, int32_t y) const;
  int64_t Area() const;

  bool isValid() const;
  bool operator==(const Region& o) const;

  // Rebuilds the region band by band: Clear, write rows with the returned writer, then
  // FinishBuild. The writer is valid until FinishBuild.
  BandWriter BeginBuild();
  void FinishBuild() const;

  // Working storage of the region builders, created on first use and kept with the region
  // so that building the next frame's region reuses its capacity.
  RegionScratch& Scratch();

  // out := a op b. `out` may be `a` or `b`.
  friend void Combine(Region& out, const Region& a, const Region& b, RegionOp op);

 private:
  void CheckValid() const;

  std::vector<Band> bands_;
  std::vector<Span> spans_;
  TRect bounds_;
  // Combine writes its result here and swaps it in, so an operand may be the result.
  std::vector<Band> spareBands_;
  std::vector<Span> spareSpans_;
  std::unique_ptr<RegionScratch> scratch_;
};

void Combine(Region& out, const Region& a, const Region& b, RegionOp op);

}  // namespace plume
