#pragma once
// Picks the pixels of a destination row out of a source row through a column table: the
// inner step of every stretched copy. The table is the same for every row of one copy, so
// it is planned once, and each row then runs through the plan. Where a few neighbouring
// destination pixels all come from within 16 bytes of the source (any magnification, or a
// shrink to no less than about a quarter), the plan moves them with one byte shuffle
// instead of one load and store per pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plume {

// Four destination pixels of a planned row: their source bytes, picked by the masks from
// the 16 bytes at `a` (and at `b`, when four pixels do not fit one window).
struct GatherGroup {
  int32_t a = 0, b = 0;
  uint8_t maskA[16]{}, maskB[16]{};
};

class RowGather {
 public:
  // `offsets` holds, for each of `n` destination pixels, the byte offset of its source
  // pixel in a source row; it must stay valid while rows are run.
  void Plan(const int32_t* offsets, int32_t n);

  // Writes the 4n bytes at `dst` from the source row at `src`, and nothing beyond them,
  // reading nothing beyond the `readable` bytes that start at `src`.
  void Run(uint8_t* dst, const uint8_t* src, size_t readable) const;

 private:
  enum class Mode : uint8_t { PerPixel, OneWindow, TwoWindows };

  const int32_t* offsets_ = nullptr;
  int32_t n_ = 0;
  int32_t groupCount_ = 0;
  size_t windowReach_ = 0;  // bytes from a row's start that the windows read
  Mode mode_ = Mode::PerPixel;
  std::vector<GatherGroup> groups_;
};

}  // namespace plume
