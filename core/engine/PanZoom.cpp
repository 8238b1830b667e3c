#include "core/engine/PanZoom.h"

#include <algorithm>
#include <cstring>

#include "core/engine/CpuClones.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace plume {
namespace {

// The gathers' chunk: 16 pixels.
constexpr int32_t kRunChunkPixels = 16;
constexpr size_t kRunChunk = kPixelBytes * kRunChunkPixels;

// Where the window's left (or top) edge stands, in 1/65536 pixels: `share` (0 .. kPanZoomOne)
// of the room the zoom leaves along an axis of `length` pixels.
int64_t WindowEdge(int32_t length, uint32_t step, uint32_t share) {
  return (static_cast<int64_t>(share) * length * (kPanZoomOne - step)) >> 16;
}

// The blends weigh two bytes by `keep` and `take`, whole numbers adding up to 128 (1/128
// of a pixel is finer than any motion shows), rounded: (a * keep + b * take + 64) >> 7.
// The weights of 32 bytes lie as (keep, take) pairs in the order in which unpacking a
// 32-byte block leaves its bytes (0..7 and 16..23, then 8..15 and 24..31), so that the wide
// build multiplies and adds each pair in one instruction.
constexpr size_t kBlock = 32;
constexpr size_t kPairBlock = 2 * kBlock;
constexpr uint32_t kWeightOne = 128;

constexpr size_t PairIndex(size_t j) { return ((j % 16) / 8) * 32 + (j / 16) * 16 + (j % 8) * 2; }

inline uint8_t Mix(uint8_t a, uint8_t b, uint8_t keep, uint8_t take) {
  return static_cast<uint8_t>((a * keep + b * take + 64) >> 7);
}

// Row kernel: out[i] := a[i] and b[i] mixed by the weights of their block, n bytes; the
// blocks' weights lie `pairStep` bytes apart (0: one block's for all).
PLUME_CPU_PLAIN void MixRowPlain(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b,
                                 const uint8_t* __restrict pairs, size_t pairStep, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = pairs + (i / kBlock) * pairStep + PairIndex(i % kBlock);
    out[i] = Mix(a[i], b[i], p[0], p[1]);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// 32 bytes of `a` and `b` mixed by a block's weights. The bytes go in as signed numbers
// (less 128), which the weights' sum of 128 takes back.
__attribute__((target("avx2"), always_inline)) inline __m256i MixBlock(__m256i a, __m256i b,
                                                                      const uint8_t* pairs) {
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i bias = _mm256_set1_epi16(static_cast<int16_t>(128 * kWeightOne + 64));
  const __m256i va = _mm256_xor_si256(a, flip), vb = _mm256_xor_si256(b, flip);
  const __m256i wlo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs));
  const __m256i whi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + kBlock));
  const __m256i lo = _mm256_add_epi16(_mm256_maddubs_epi16(wlo, _mm256_unpacklo_epi8(va, vb)), bias);
  const __m256i hi = _mm256_add_epi16(_mm256_maddubs_epi16(whi, _mm256_unpackhi_epi8(va, vb)), bias);
  return _mm256_packus_epi16(_mm256_srli_epi16(lo, 7), _mm256_srli_epi16(hi, 7));
}

__attribute__((target("avx2"), always_inline)) inline __m256i Load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

PLUME_CPU_WIDE void MixRowWide(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b,
                               const uint8_t* __restrict pairs, size_t pairStep, size_t n) {
  size_t i = 0;
  const uint8_t* p = pairs;
  for (; i + kBlock <= n; i += kBlock, p += pairStep)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), MixBlock(Load32(a + i), Load32(b + i), p));
  for (size_t j = 0; i < n; ++i, ++j) out[i] = Mix(a[i], b[i], p[PairIndex(j)], p[PairIndex(j) + 1]);
}

// Across a row, eight columns at a time: block k's first taps are the eight source pixels
// from `base[k]` on, picked by `pick`, and its second taps the pixels after those; mixed by
// the block's weights. Writes 32 bytes a block.
constexpr int32_t kBlockPixels = static_cast<int32_t>(kBlock) / kPixelBytes;

PLUME_CPU_WIDE void MixColumnsWide(uint8_t* __restrict out, const uint8_t* __restrict row, const int32_t* base,
                                   const int32_t* pick, const uint8_t* __restrict pairs, int32_t blocks) {
  for (int32_t k = 0; k < blocks; ++k, out += kBlock, pairs += kPairBlock, pick += kBlockPixels) {
    const uint8_t* from = row + kPixelBytes * static_cast<size_t>(base[k]);
    const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pick));
    const __m256i first = _mm256_permutevar8x32_epi32(Load32(from), idx);
    const __m256i second = _mm256_permutevar8x32_epi32(Load32(from + kPixelBytes), idx);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), MixBlock(first, second, pairs));
  }
}
#endif

void MixRow(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* pairs, size_t pairStep, size_t n) {
#if defined(__x86_64__) || defined(__i386__)
  if (CpuHasWideVectors()) return MixRowWide(out, a, b, pairs, pairStep, n);
#endif
  MixRowPlain(out, a, b, pairs, pairStep, n);
}

// Puts the weights of byte `i` (`take` of the second of its two bytes, 0..128).
void PutWeight(uint8_t* pairs, size_t i, uint32_t take) {
  uint8_t* p = pairs + (i / kBlock) * kPairBlock + PairIndex(i % kBlock);
  p[0] = static_cast<uint8_t>(kWeightOne - take);
  p[1] = static_cast<uint8_t>(take);
}

inline TPanTap TapAt(int64_t pos, int32_t length) {
  if (pos <= 0) return {0, 0, 0};
  const int64_t whole = pos >> 16;
  if (whole >= length - 1) return {length - 1, length - 1, 0};
  const int32_t a = static_cast<int32_t>(whole);
  return {a, a + 1, static_cast<uint32_t>((pos >> 8) & 255)};
}

// A tap's weight (0..256ths) in 128ths.
constexpr uint32_t WeightOf(const TPanTap& t) { return t.A == t.B ? 0 : (t.W + 1) / 2; }

// Row kernel: `first` and `second` gathered from `row` at each run's first taps and the
// pixels after them. A run is copied in whole chunks: one running past its run's end
// writes pixels the next run writes again (the buffers hold a chunk more than the row).
void Gather(uint8_t* first, uint8_t* second, const uint8_t* row, const TPanRun* runs, size_t count) {
  for (size_t r = 0; r < count; ++r) {
    const TPanRun run = runs[r];
    for (int32_t done = 0; done < run.Length; done += kRunChunkPixels) {
      const uint8_t* from = row + kPixelBytes * static_cast<size_t>(run.SourceX + done);
      const size_t at = kPixelBytes * static_cast<size_t>(run.DestX + done);
      std::memcpy(first + at, from, kRunChunk);
      std::memcpy(second + at, from + kPixelBytes, kRunChunk);
    }
  }
}

}  // namespace

int PanZoomFrameMs(int delay) { return std::max(delay, kPanZoomFastestMs); }

uint32_t PanZoomProgress(uint32_t elapsedMs, int intervalMs) {
  if (intervalMs <= 0 || elapsedMs >= static_cast<uint32_t>(intervalMs)) return kPanZoomOne;
  return static_cast<uint32_t>((uint64_t{elapsedMs} << 16) / static_cast<uint32_t>(intervalMs));
}

TPanZoomView PanZoomViewAt(int32_t width, int32_t height, TPanCorner corner, uint32_t t) {
  t = std::min(t, kPanZoomOne);
  // 1 / (1 + percent * t): the source pixels one destination pixel spans.
  const uint64_t scale = 100ull * kPanZoomOne;
  const uint32_t step = static_cast<uint32_t>((uint64_t{kPanZoomOne} * scale) / (scale + uint64_t{kPanZoomPercent} * t));
  // The window starts centred and reaches the corner at the end.
  const bool right = corner == TPanCorner::TopRight || corner == TPanCorner::BottomRight;
  const bool bottom = corner == TPanCorner::BottomLeft || corner == TPanCorner::BottomRight;
  const uint32_t half = kPanZoomOne / 2;
  const uint32_t shareX = right ? half + t / 2 : half - t / 2;
  const uint32_t shareY = bottom ? half + t / 2 : half - t / 2;
  // Destination pixel centres map to the window's: (x + 1/2) * step - 1/2 past its edge.
  const int64_t centre = static_cast<int64_t>(step / 2) - static_cast<int64_t>(half);
  TPanZoomView view;
  view.Step = step;
  view.X = WindowEdge(width, step, shareX) + centre;
  view.Y = WindowEdge(height, step, shareY) + centre;
  return view;
}

void TPanZoomScratch::SizeFor(int32_t width) {
  const size_t w = static_cast<size_t>(std::max(width, 0));
  const size_t bytes = kPixelBytes * w;
  if (Runs.size() != w) Runs.assign(w, TPanRun{});
  // A gather may read and write a chunk past the row's last pixel (read with the weight 0).
  const size_t pairBytes = (bytes + kBlock - 1) / kBlock * kPairBlock;
  if (Weights.size() != pairBytes) Weights.assign(pairBytes, 0);
  if (Blended.size() != bytes + kPixelBytes + kRunChunk) Blended.assign(bytes + kPixelBytes + kRunChunk, 0);
  if (First.size() != bytes + kRunChunk) First.assign(bytes + kRunChunk, 0);
  if (Second.size() != bytes + kRunChunk) Second.assign(bytes + kRunChunk, 0);
  const size_t blocks = (w + kBlockPixels - 1) / kBlockPixels;
  if (BlockBase.size() != blocks) BlockBase.assign(blocks, 0);
  if (BlockPick.size() != blocks * kBlockPixels) BlockPick.assign(blocks * kBlockPixels, 0);
}

void DrawPanZoom(Bitmap& dest, const Bitmap& source, const TPanZoomView& view, TPanZoomScratch& scratch) {
  const int32_t w = source.Width(), h = source.Height();
  if (source.IsEmpty() || dest.Width() != w || dest.Height() != h) return;
  scratch.SizeFor(w);

  // The columns: runs of consecutive first taps, and each byte's weight of its second tap
  // (0 where both taps are the last column, so what lies after it never counts).
  size_t runs = 0;
  for (int32_t x = 0; x < w; ++x) {
    const TPanTap t = TapAt(view.X + static_cast<int64_t>(x) * view.Step, w);
    TPanRun* last = runs > 0 ? &scratch.Runs[runs - 1] : nullptr;
    if (last != nullptr && last->SourceX + last->Length == t.A)
      ++last->Length;
    else
      scratch.Runs[runs++] = TPanRun{x, t.A, 1};
    for (int c = 0; c < kPixelBytes; ++c)
      PutWeight(scratch.Weights.data(), kPixelBytes * static_cast<size_t>(x) + static_cast<size_t>(c), WeightOf(t));
    if (x % kBlockPixels == 0) scratch.BlockBase[static_cast<size_t>(x / kBlockPixels)] = t.A;
    scratch.BlockPick[static_cast<size_t>(x)] = t.A - scratch.BlockBase[static_cast<size_t>(x / kBlockPixels)];
  }
#if defined(__x86_64__) || defined(__i386__)
  // The permutes need each block's taps within eight pixels of its base, which a zoom that
  // never shrinks gives; any other view takes the gathers.
  const bool permute = CpuHasWideVectors() && view.Step <= kPanZoomOne &&
                       std::all_of(scratch.BlockPick.begin(), scratch.BlockPick.begin() + w,
                                   [](int32_t pick) { return pick >= 0 && pick < kBlockPixels; });
  const int32_t wholeBlocks = permute ? w / kBlockPixels : 0;
#else
  const int32_t wholeBlocks = 0;
#endif

  // Only the source columns the taps reach are blended vertically.
  const int32_t from = scratch.Runs[0].SourceX;
  const int32_t to = std::min(w, scratch.Runs[runs - 1].SourceX + scratch.Runs[runs - 1].Length + 1);
  uint8_t* blended = scratch.Blended.data();
  for (int32_t y = 0; y < h; ++y) {
    const TPanTap r = TapAt(view.Y + static_cast<int64_t>(y) * view.Step, h);
    const size_t skip = kPixelBytes * static_cast<size_t>(from);
    // The source row two rows on is asked for now, so it is in the cache when its turn comes.
    const int32_t ahead = TapAt(view.Y + static_cast<int64_t>(y + 2) * view.Step, h).B;
    for (size_t off = kPixelBytes * static_cast<size_t>(from); off < kPixelBytes * static_cast<size_t>(to); off += 64)
      PrefetchRow(source.Row(ahead) + off);
    // One weight for the whole row: every pair alike, so their order does not matter.
    uint8_t rowPairs[kPairBlock];
    const uint32_t take = WeightOf(r);
    for (size_t j = 0; j < kPairBlock; j += 2) {
      rowPairs[j] = static_cast<uint8_t>(kWeightOne - take);
      rowPairs[j + 1] = static_cast<uint8_t>(take);
    }
    MixRow(blended + skip, source.Row(r.A) + skip, source.Row(r.B) + skip, rowPairs, 0,
           kPixelBytes * static_cast<size_t>(to - from));
    if (wholeBlocks == 0) {
      Gather(scratch.First.data(), scratch.Second.data(), blended, scratch.Runs.data(), runs);
      MixRow(dest.Row(y), scratch.First.data(), scratch.Second.data(), scratch.Weights.data(), kPairBlock,
             kPixelBytes * static_cast<size_t>(w));
      continue;
    }
#if defined(__x86_64__) || defined(__i386__)
    MixColumnsWide(dest.Row(y), blended, scratch.BlockBase.data(), scratch.BlockPick.data(), scratch.Weights.data(),
                   wholeBlocks);
#endif
    // The columns after the last whole block, one by one.
    for (int32_t x = wholeBlocks * kBlockPixels; x < w; ++x) {
      const size_t a = kPixelBytes * static_cast<size_t>(scratch.BlockBase[static_cast<size_t>(x / kBlockPixels)] +
                                                         scratch.BlockPick[static_cast<size_t>(x)]);
      const uint8_t* p = scratch.Weights.data() + (kPixelBytes * static_cast<size_t>(x) / kBlock) * kPairBlock;
      for (int c = 0; c < kPixelBytes; ++c) {
        const size_t i = kPixelBytes * static_cast<size_t>(x) + static_cast<size_t>(c);
        const uint8_t* pair = p + PairIndex(i % kBlock);
        dest.Row(y)[i] = Mix(blended[a + static_cast<size_t>(c)], blended[a + kPixelBytes + static_cast<size_t>(c)],
                             pair[0], pair[1]);
      }
    }
  }
}

}  // namespace plume
