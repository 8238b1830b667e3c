#include "core/engine/RowGather.h"

#include "core/engine/Bitmap.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plume {

namespace {

constexpr uint8_t kZeroByte = 0x80;  // a shuffle mask byte that yields 0
// A window is one 16-byte load; a pixel's four bytes must lie inside it.
constexpr int32_t kWindowReach = 16 - kPixelBytes;

#if defined(__x86_64__)
bool HasByteShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

__m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Each group writes the 16 bytes of its four pixels.
__attribute__((target("ssse3"))) void RunOneWindow(uint8_t* dst, const uint8_t* src, const GatherGroup* g,
                                                   int32_t count) {
  for (int32_t i = 0; i < count; ++i, ++g, dst += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(Load16(src + g->a), Load16(g->maskA)));
}

__attribute__((target("ssse3"))) void RunTwoWindows(uint8_t* dst, const uint8_t* src, const GatherGroup* g,
                                                    int32_t count) {
  for (int32_t i = 0; i < count; ++i, ++g, dst += 16) {
    const __m128i va = _mm_shuffle_epi8(Load16(src + g->a), Load16(g->maskA));
    const __m128i vb = _mm_shuffle_epi8(Load16(src + g->b), Load16(g->maskB));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(va, vb));
  }
}

// Fills `mask` bytes for pixels [from, to) of a group of four, relative to `base`.
void FillMask(uint8_t* mask, const int32_t* o, int32_t from, int32_t to, int32_t base) {
  for (int32_t j = from; j < to; ++j)
    for (int32_t c = 0; c < kPixelBytes; ++c) mask[kPixelBytes * j + c] = static_cast<uint8_t>(o[j] - base + c);
}
#endif

// Copies `n` pixels picked by byte offsets from `src` to `dst` one at a time.
void GatherPixels(uint8_t* dst, const uint8_t* src, const int32_t* offsets, int32_t n) {
  for (int32_t i = 0; i < n; ++i, dst += kPixelBytes) std::memcpy(dst, src + offsets[i], kPixelBytes);
}

}  // namespace

void RowGather::Plan(const int32_t* offsets, int32_t n) {
  offsets_ = offsets;
  n_ = std::max(n, 0);
  groupCount_ = 0;
  mode_ = Mode::PerPixel;
  windowReach_ = 0;
  #if defined(__x86_64__)
  if (!HasByteShuffle()) return;
  const int32_t count = n_ / 4;
  if (count == 0) return;
  bool one = true, two = true;
  for (int32_t g = 0; g < count && two; ++g) {
    const int32_t* o = offsets + 4 * g;
    const auto [lo, hi] = std::minmax({o[0], o[1], o[2], o[3]});
    one = one && hi - lo <= kWindowReach;
    two = std::abs(o[1] - o[0]) <= kWindowReach && std::abs(o[3] - o[2]) <= kWindowReach;
  }
  if (!two) return;
  if (groups_.size() < static_cast<size_t>(count)) groups_.resize(static_cast<size_t>(count));
  for (int32_t g = 0; g < count; ++g) {
    const int32_t* o = offsets + 4 * g;
    GatherGroup& group = groups_[static_cast<size_t>(g)];
    std::memset(group.maskA, kZeroByte, sizeof group.maskA);
    std::memset(group.maskB, kZeroByte, sizeof group.maskB);
    if (one) {
      group.a = std::min({o[0], o[1], o[2], o[3]});
      FillMask(group.maskA, o, 0, 4, group.a);
    } else {
      group.a = std::min(o[0], o[1]);
      group.b = std::min(o[2], o[3]);
      FillMask(group.maskA, o, 0, 2, group.a);
      FillMask(group.maskB, o, 2, 4, group.b);
    }
    windowReach_ = std::max(windowReach_, static_cast<size_t>(std::max(group.a, group.b)) + 16);
  }
  groupCount_ = count;
  mode_ = one ? Mode::OneWindow : Mode::TwoWindows;
#endif
}

void RowGather::Run(uint8_t* dst, const uint8_t* src, size_t readable) const {
  int32_t done = 0;
#if defined(__x86_64__)
  // A window reads 16 bytes from a pixel on, past the row's end into the next row: not
  // near the end of the bitmap.
  if (mode_ != Mode::PerPixel && windowReach_ <= readable) {
    if (mode_ == Mode::OneWindow)
      RunOneWindow(dst, src, groups_.data(), groupCount_);
    else
      RunTwoWindows(dst, src, groups_.data(), groupCount_);
    done = 4 * groupCount_;
  }
#endif
  GatherPixels(dst + kPixelBytes * static_cast<size_t>(done), src, offsets_ + done, n_ - done);
}

}  // namespace plume
