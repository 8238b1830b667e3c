#include "core/engine/pixel/Blend.h"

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

void BlendBytesInto(uint8_t* dest, const uint8_t* old, const uint8_t* neu, size_t n, uint16_t keepWeight,
                    uint16_t takeWeight) {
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
