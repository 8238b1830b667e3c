#pragma once
// Good-quality resampling of a whole bitmap to an exact size: each output pixel
// averages the source area it covers when shrinking, and interpolates linearly between
// its nearest source pixels when enlarging. Separable, fixed-point, Qt-free.
#include <memory>
#include <vector>

#include "core/engine/Bitmap.h"

namespace plume {

// Returns `src` resampled to width x height. An empty source or size gives an empty bitmap.
Bitmap Resample(const Bitmap& src, int32_t width, int32_t height);

// The same, fed one source row at a time, so a decoder can shrink as it goes without
// ever holding the whole source. Columns are combined first (accumulated per output
// row), rows afterwards, each output row finished as soon as its last source row arrives.
class StreamResampler {
 public:
  StreamResampler();
  ~StreamResampler();
  // Sizes must be positive. Allocates the result and a few accumulator rows.
  void Start(int32_t srcWidth, int32_t srcHeight, int32_t width, int32_t height);
  // `row` holds srcWidth of the bitmap's pixels; rows come top to bottom, srcHeight of them.
  void PushRow(const uint8_t* row);
  bool Done() const;
  Bitmap TakeResult();

 private:
  struct Plan;
  std::unique_ptr<Plan> plan_;
  std::vector<uint16_t> acc_;  // 256 times the sum of weighted samples: at most 65280
  Bitmap result_;
  int32_t srcWidth_ = 0;
  int32_t srcRows_ = 0;
  int32_t ring_ = 1;
  int32_t nextOpen_ = 0;  // output rows below this have been opened
  int32_t nextDone_ = 0;  // output rows below this are finished
};

}  // namespace plume
