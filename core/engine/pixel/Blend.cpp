#include "core/engine/pixel/Blend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "core/engine/CpuClones.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace plume {

namespace {

// (x * k) div 100 for a byte x and a weight k below 100 is (x * WeightOf(k)) >> 16: the
// multiplier overshoots k / 100 by less than 1/65536, so the product overshoots by less
// than 255/65536, while the fraction of x * k / 100 is a whole hundredth, at most 0.99.
// A 16-bit multiply-high per byte, which vectorises, instead of a division.
constexpr uint16_t WeightOf(uint16_t k) { return static_cast<uint16_t>((uint32_t{k} * 65536 + 99) / 100); }

constexpr bool WeightsAreExact() {
  for (uint16_t k = 0; k < 100; ++k)
    for (uint32_t x = 0; x < 256; ++x)
      if ((x * WeightOf(k)) >> 16 != x * k / 100) return false;
  return true;
}
static_assert(WeightsAreExact());

inline uint8_t BlendOne(uint8_t dest, uint8_t src, uint16_t keepWeight, uint16_t takeWeight) {
  // Written as a 16 x 16 -> high 16 multiply, the form the vectoriser maps to one instruction.
  const uint16_t d = dest, s = src;
  const auto oldPart = static_cast<uint16_t>((static_cast<uint32_t>(d) * keepWeight) >> 16);
  const auto newPart = static_cast<uint16_t>((static_cast<uint32_t>(s) * takeWeight) >> 16);
  return static_cast<uint8_t>(oldPart + newPart);
}

// Blended runs start on a pixel, so byte i is a fourth byte when i % 4 is 3: it stays opaque
// (two 255s blend to 254 by truncation). A chunk's bytes take their mask byte from a table,
// which the vectoriser turns into one OR per vector.
constexpr size_t kChunk = 64;
struct OpaqueMask {
  uint8_t Bytes[kChunk];
  constexpr OpaqueMask() : Bytes{} {
    for (size_t i = 0; i < kChunk; ++i) Bytes[i] = i % kPixelBytes == kPixelBytes - 1 ? kOpaque : 0;
  }
};
constexpr OpaqueMask kOpaqueMask;

// The fixed-size inner loop vectorises even at -O2 (whose cost model only takes loops that
// need no scalar remainder). Built twice, the wider vectors chosen at run time where the
// processor has them.
PLUME_CPU_BODY void BlendBytesBody(uint8_t* __restrict dest, const uint8_t* __restrict src, size_t n,
                                   uint16_t keepWeight, uint16_t takeWeight) {
  size_t i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    uint8_t* __restrict d = dest + i;
    const uint8_t* __restrict s = src + i;
    for (size_t j = 0; j < kChunk; ++j) d[j] = static_cast<uint8_t>(BlendOne(d[j], s[j], keepWeight, takeWeight) | kOpaqueMask.Bytes[j]);
  }
  for (; i < n; ++i) dest[i] = static_cast<uint8_t>(BlendOne(dest[i], src[i], keepWeight, takeWeight) | kOpaqueMask.Bytes[i % kChunk]);
}

PLUME_CPU_WIDE void BlendBytesWide(uint8_t* __restrict dest, const uint8_t* __restrict src, size_t n,
                                   uint16_t keepWeight, uint16_t takeWeight) {
  BlendBytesBody(dest, src, n, keepWeight, takeWeight);
}

PLUME_CPU_PLAIN void BlendBytesPlain(uint8_t* __restrict dest, const uint8_t* __restrict src, size_t n,
                                     uint16_t keepWeight, uint16_t takeWeight) {
  BlendBytesBody(dest, src, n, keepWeight, takeWeight);
}

void BlendBytes(uint8_t* dest, const uint8_t* src, size_t n, uint16_t keepWeight, uint16_t takeWeight) {
  if (CpuHasWideVectors())
    BlendBytesWide(dest, src, n, keepWeight, takeWeight);
  else
    BlendBytesPlain(dest, src, n, keepWeight, takeWeight);
}

PLUME_CPU_BODY void BlendBytesIntoBody(uint8_t* __restrict dest, const uint8_t* __restrict old,
                                       const uint8_t* __restrict neu, size_t n, uint16_t keepWeight,
                                       uint16_t takeWeight) {
  size_t i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    uint8_t* __restrict d = dest + i;
    const uint8_t* __restrict o = old + i;
    const uint8_t* __restrict s = neu + i;
    for (size_t j = 0; j < kChunk; ++j) d[j] = static_cast<uint8_t>(BlendOne(o[j], s[j], keepWeight, takeWeight) | kOpaqueMask.Bytes[j]);
  }
  for (; i < n; ++i) dest[i] = static_cast<uint8_t>(BlendOne(old[i], neu[i], keepWeight, takeWeight) | kOpaqueMask.Bytes[i % kChunk]);
}

PLUME_CPU_WIDE void BlendBytesIntoWide(uint8_t* __restrict dest, const uint8_t* __restrict old,
                                       const uint8_t* __restrict neu, size_t n, uint16_t keepWeight,
                                       uint16_t takeWeight) {
  BlendBytesIntoBody(dest, old, neu, n, keepWeight, takeWeight);
}

PLUME_CPU_PLAIN void BlendBytesIntoPlain(uint8_t* __restrict dest, const uint8_t* __restrict old,
                                         const uint8_t* __restrict neu, size_t n, uint16_t keepWeight,
                                         uint16_t takeWeight) {
  BlendBytesIntoBody(dest, old, neu, n, keepWeight, takeWeight);
}

#if defined(__x86_64__) || defined(__i386__)
// A whole frame blended into a third bitmap writes more than the caches hold, and nothing
// reads it back before the next frame but the display: its rows go straight to memory
// (streaming stores), which spares reading each destination line in first. The same
// arithmetic as BlendOne, 32 bytes at a time: the two parts never sum above 255, so packing
// with saturation keeps every byte as the scalar form does.
constexpr size_t kStreamedBlendBytes = size_t{1} << 20;

PLUME_CPU_WIDE void BlendBytesIntoStreamed(uint8_t* dest, const uint8_t* old, const uint8_t* neu, size_t n,
                                           uint16_t keepWeight, uint16_t takeWeight) {
  // Up to the first 32-byte boundary of the destination as usual: whole pixels, since a
  // bitmap's rows are.
  const size_t head = std::min(n, (32 - reinterpret_cast<uintptr_t>(dest) % 32) % 32);
  BlendBytesIntoBody(dest, old, neu, head, keepWeight, takeWeight);
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(keepWeight));
  const __m256i take = _mm256_set1_epi16(static_cast<short>(takeWeight));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(uint32_t{kOpaque} << 24));
  size_t i = head;
  for (; i + 32 <= n; i += 32) {
    const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(old + i));
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(neu + i));
    const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(o, zero), keep),
                                        _mm256_mulhi_epu16(_mm256_unpacklo_epi8(s, zero), take));
    const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(o, zero), keep),
                                        _mm256_mulhi_epu16(_mm256_unpackhi_epi8(s, zero), take));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(dest + i),
                        _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
  }
  _mm_sfence();  // the streamed rows are in memory before anyone is told of them
  BlendBytesIntoBody(dest + i, old + i, neu + i, n - i, keepWeight, takeWeight);
}
#endif

void BlendBytesInto(uint8_t* dest, const uint8_t* old, const uint8_t* neu, size_t n, uint16_t keepWeight,
                    uint16_t takeWeight) {
#if defined(__x86_64__) || defined(__i386__)
  if (n >= kStreamedBlendBytes && CpuHasWideVectors()) {
    BlendBytesIntoStreamed(dest, old, neu, n, keepWeight, takeWeight);
    return;
  }
#endif
  if (CpuHasWideVectors())
    BlendBytesIntoWide(dest, old, neu, n, keepWeight, takeWeight);
  else
    BlendBytesIntoPlain(dest, old, neu, n, keepWeight, takeWeight);
}

}  // namespace

void BlendBitmapsInto(Bitmap& dest, const Bitmap& old, const Bitmap& neu, uint8_t percent) {
  if (dest.IsEmpty() || dest.Width() != old.Width() || dest.Height() != old.Height() ||
      dest.Width() != neu.Width() || dest.Height() != neu.Height())
    return;
  const size_t bytes = dest.Stride() * static_cast<size_t>(dest.Height());
  if (percent == 0) {
    std::memcpy(dest.Row(0), old.Row(0), bytes);
    return;
  }
  if (percent >= 100) {
    std::memcpy(dest.Row(0), neu.Row(0), bytes);
    return;
  }
  BlendBytesInto(dest.Row(0), old.Row(0), neu.Row(0), bytes, WeightOf(static_cast<uint16_t>(100 - percent)),
                 WeightOf(percent));
}

void BlendBitmaps(Bitmap& dest, const Bitmap& src, uint8_t percent) {
  const int32_t w = std::min(dest.Width(), src.Width());
  const int32_t h = std::min(dest.Height(), src.Height());
  if (w <= 0 || h <= 0) return;
  if (percent == 0) return;  // every byte stays
  if (percent >= 100) {      // every byte becomes the source's (255 * 100 div 100 = 255)
    for (int32_t y = 0; y < h; ++y) std::memcpy(dest.Row(y), src.Row(y), kPixelBytes * static_cast<size_t>(w));
    return;
  }
  const uint16_t keepWeight = WeightOf(static_cast<uint16_t>(100 - percent));
  const uint16_t takeWeight = WeightOf(percent);
  if (dest.Width() == src.Width()) {
    // Same layout: the rows form one run of bytes.
    BlendBytes(dest.Row(0), src.Row(0), dest.Stride() * static_cast<size_t>(h), keepWeight, takeWeight);
    return;
  }
  for (int32_t y = 0; y < h; ++y)
    BlendBytes(dest.Row(y), src.Row(y), kPixelBytes * static_cast<size_t>(w), keepWeight, takeWeight);
}

}  // namespace plume
