#include "core/engine/RowGather.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plume {

namespace {

constexpr uint8_t kZeroByte = 0x80;  // a shuffle mask byte that yields 0
// A window is one 16-byte load; a pixel's three bytes must lie inside it.
constexpr int32_t kWindowReach = 16 - 3;

#if defined(__x86_64__)
bool HasByteShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

__m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Each group writes 16 bytes, of which the last 4 belong to the next group and are written
// again by it; the plan keeps the last group clear of the row's end.
__attribute__((target("ssse3"))) void RunOneWindow(uint8_t* dst, const uint8_t* src, const GatherGroup* g,
                                                   int32_t count) {
  for (int32_t i = 0; i < count; ++i, ++g, dst += 12)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(Load16(src + g->a), Load16(g->maskA)));
}

__attribute__((target("ssse3"))) void RunTwoWindows(uint8_t* dst, const uint8_t* src, const GatherGroup* g,
                                                    int32_t count) {
  for (int32_t i = 0; i < count; ++i, ++g, dst += 12) {
    const __m128i va = _mm_shuffle_epi8(Load16(src + g->a), Load16(g->maskA));
    const __m128i vb = _mm_shuffle_epi8(Load16(src + g->b), Load16(g->maskB));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(va, vb));
  }
}

// Fills `mask` bytes for pixels [from, to) of a group of four, relative to `base`.
void FillMask(uint8_t* mask, const int32_t* o, int32_t from, int32_t to, int32_t base) {
  for (int32_t j = from; j < to; ++j)
    for (int32_t c = 0; c < 3; ++c) mask[3 * j + c] = static_cast<uint8_t>(o[j] - base + c);
}
#endif

// Copies `n` pixels picked by byte offsets from `src` to `dst` one at a time; `tight`: a
// pixel's fourth byte may not be read.
void GatherPixels(uint8_t* dst, const uint8_t* src, const int32_t* offsets, int32_t n, bool tight) {
  if (n <= 0) return;
  if (tight) {
    for (int32_t i = 0; i < n; ++i) std::memcpy(dst + 3 * static_cast<size_t>(i), src + offsets[i], 3);
    return;
  }
  // Whole 4-byte moves are cheaper than three single bytes; the extra byte lands on the
  // next pixel, which is written right after.
  const int32_t wide = n - 1;
  int32_t i = 0;
  uint8_t* q = dst;
  for (; i + 4 <= wide; i += 4, q += 12) {
    uint32_t a, b, c, d;
    std::memcpy(&a, src + offsets[i], 4);
    std::memcpy(&b, src + offsets[i + 1], 4);
    std::memcpy(&c, src + offsets[i + 2], 4);
    std::memcpy(&d, src + offsets[i + 3], 4);
    std::memcpy(q, &a, 4);
    std::memcpy(q + 3, &b, 4);
    std::memcpy(q + 6, &c, 4);
    std::memcpy(q + 9, &d, 4);
  }
  for (; i < wide; ++i, q += 3) {
    uint32_t px;
    std::memcpy(&px, src + offsets[i], 4);
    std::memcpy(q, &px, 4);
  }
  // The last pixel: exactly three bytes, nothing beyond it is ours to write.
  std::memcpy(q, src + offsets[wide], 3);
}

}  // namespace

void RowGather::Plan(const int32_t* offsets, int32_t n) {
  offsets_ = offsets;
  n_ = std::max(n, 0);
  groupCount_ = 0;
  mode_ = Mode::PerPixel;
  pixelReach_ = windowReach_ = 0;
  for (int32_t i = 0; i < n_; ++i) pixelReach_ = std::max(pixelReach_, static_cast<size_t>(offsets[i]) + 4);
#if defined(__x86_64__)
  if (!HasByteShuffle() || 3 * n_ < 16) return;
  // Group g stores bytes [12g, 12g + 16), which must end inside the row.
  const int32_t count = (3 * n_ - 4) / 12;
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
  GatherPixels(dst + 3 * static_cast<size_t>(done), src, offsets_ + done, n_ - done, pixelReach_ > readable);
}

}  // namespace plume
