#include "core/surface/XrgbRows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plume {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

uint32_t Xrgb(const uint8_t* p) { return kOpaque | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]; }

}  // namespace

void BgrToXrgbRowPlain(uint32_t* dst, const uint8_t* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i, src += 3) dst[i] = Xrgb(src);
}

#if defined(__x86_64__)
bool XrgbShuffleAvailable() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Sixteen pixels from three 16-byte loads: each group of four pixels (twelve bytes) is
// brought to the front of a register and spread to four words, then made opaque.
__attribute__((target("ssse3"))) void BgrToXrgbRowShuffle(uint32_t* dst, const uint8_t* src, int32_t n) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
  int32_t i = 0;
  for (; i + 16 <= n; i += 16, src += 48, dst += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
    const __m128i p0 = _mm_shuffle_epi8(a, spread);
    const __m128i p1 = _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread);
    const __m128i p2 = _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread);
    const __m128i p3 = _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(p0, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_or_si128(p1, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_or_si128(p2, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 12), _mm_or_si128(p3, opaque));
  }
  BgrToXrgbRowPlain(dst, src, n - i);
}
#else
bool XrgbShuffleAvailable() { return false; }
void BgrToXrgbRowShuffle(uint32_t* dst, const uint8_t* src, int32_t n) { BgrToXrgbRowPlain(dst, src, n); }
#endif

void BgrToXrgbRow(uint32_t* dst, const uint8_t* src, int32_t n) {
  if (XrgbShuffleAvailable())
    BgrToXrgbRowShuffle(dst, src, n);
  else
    BgrToXrgbRowPlain(dst, src, n);
}

void BgrToArgbKeyedRow(uint32_t* dst, const uint8_t* src, int32_t n, TColor key) {
  const uint32_t k = kOpaque | uint32_t{RedOf(key)} << 16 | uint32_t{GreenOf(key)} << 8 | BlueOf(key);
  for (int32_t i = 0; i < n; ++i, src += 3) {
    const uint32_t v = Xrgb(src);
    dst[i] = v == k ? 0 : v;
  }
}

void CopyToXrgb(uint8_t* dst, size_t dstStride, const Bitmap& src, int32_t sx, int32_t sy, int32_t width,
                int32_t height) {
  for (int32_t y = 0; y < height; ++y, dst += dstStride) {
    if (y + kRowsAhead < height) {
      PrefetchRow(src.Pixel(sx, sy + y + kRowsAhead));
      PrefetchRowForWrite(dst + kRowsAhead * dstStride);
    }
    BgrToXrgbRow(reinterpret_cast<uint32_t*>(dst), src.Pixel(sx, sy + y), width);
  }
}

void CopyToArgbKeyed(uint8_t* dst, size_t dstStride, const Bitmap& src, int32_t sx, int32_t sy, int32_t width,
                     int32_t height, TColor key) {
  for (int32_t y = 0; y < height; ++y, dst += dstStride)
    BgrToArgbKeyedRow(reinterpret_cast<uint32_t*>(dst), src.Pixel(sx, sy + y), width, key);
}

}  // namespace plume
