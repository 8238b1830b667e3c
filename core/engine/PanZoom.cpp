#include "core/engine/PanZoom.h"

#include <algorithm>
#include <cstring>

#include "core/engine/CpuClones.h"

namespace plume {
namespace {

constexpr int32_t kPixelBytes = 3;
// The gathers' chunk: 16 pixels.
constexpr int32_t kRunChunkPixels = 16;
constexpr size_t kRunChunk = kPixelBytes * kRunChunkPixels;

// Where the window's left (or top) edge stands, in 1/65536 pixels: `share` (0 .. kPanZoomOne)
// of the room the zoom leaves along an axis of `length` pixels.
int64_t WindowEdge(int32_t length, uint32_t step, uint32_t share) {
  return (static_cast<int64_t>(share) * length * (kPanZoomOne - step)) >> 16;
}

// The loops below go in fixed-size chunks, which vectorise even at -O2 (its cost model
// only takes loops that need no scalar remainder), then byte by byte for the rest.
constexpr size_t kChunk = 64;

// a and b weighed 256 - w and w (w at most 256), rounded. Every step is written in 16 bits
// (the true values never exceed 255 * 256 + 128), so the vectoriser keeps 16 lanes per
// 256-bit register rather than widening to 32 bits.
inline uint8_t Mix(uint8_t a, uint8_t b, uint16_t w) {
  const auto keep = static_cast<uint16_t>(256 - w);
  const auto sum = static_cast<uint16_t>(static_cast<uint16_t>(a * keep) + static_cast<uint16_t>(b * w) + 128);
  return static_cast<uint8_t>(sum >> 8);
}

// Row kernel: out := a blended with b, b weighing w (0..256), rounded; n bytes.
PLUME_CPU_BODY void BlendRowBody(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b,
                                 uint16_t w, size_t n) {
  size_t i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    uint8_t* __restrict o = out + i;
    const uint8_t* __restrict p = a + i;
    const uint8_t* __restrict q = b + i;
    for (size_t j = 0; j < kChunk; ++j) o[j] = Mix(p[j], q[j], w);
  }
  for (; i < n; ++i) out[i] = Mix(a[i], b[i], w);
}
PLUME_CPU_WIDE void BlendRowWide(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b,
                                 uint16_t w, size_t n) {
  BlendRowBody(out, a, b, w, n);
}
PLUME_CPU_PLAIN void BlendRowPlain(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b,
                                   uint16_t w, size_t n) {
  BlendRowBody(out, a, b, w, n);
}

// Row kernel: out := a blended with b byte by byte, b weighing w[i] (0..255), rounded.
PLUME_CPU_BODY void BlendAcrossBody(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b,
                                    const uint8_t* __restrict w, size_t n) {
  size_t i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    uint8_t* __restrict o = out + i;
    const uint8_t* __restrict p = a + i;
    const uint8_t* __restrict q = b + i;
    const uint8_t* __restrict k = w + i;
    for (size_t j = 0; j < kChunk; ++j) o[j] = Mix(p[j], q[j], k[j]);
  }
  for (; i < n; ++i) out[i] = Mix(a[i], b[i], w[i]);
}
PLUME_CPU_WIDE void BlendAcrossWide(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b,
                                    const uint8_t* __restrict w, size_t n) {
  BlendAcrossBody(out, a, b, w, n);
}
PLUME_CPU_PLAIN void BlendAcrossPlain(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b,
                                      const uint8_t* __restrict w, size_t n) {
  BlendAcrossBody(out, a, b, w, n);
}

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

void BlendRow(uint8_t* out, const uint8_t* a, const uint8_t* b, uint16_t w, size_t n) {
  if (CpuHasWideVectors())
    BlendRowWide(out, a, b, w, n);
  else
    BlendRowPlain(out, a, b, w, n);
}

void BlendAcross(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* w, size_t n) {
  if (CpuHasWideVectors())
    BlendAcrossWide(out, a, b, w, n);
  else
    BlendAcrossPlain(out, a, b, w, n);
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

TPanTap PanTapAt(int64_t pos, int32_t length) {
  if (pos <= 0) return {0, 0, 0};
  const int64_t whole = pos >> 16;
  if (whole >= length - 1) return {length - 1, length - 1, 0};
  const int32_t a = static_cast<int32_t>(whole);
  return {a, a + 1, static_cast<uint32_t>((pos >> 8) & 255)};
}

void TPanZoomScratch::SizeFor(int32_t width) {
  const size_t w = static_cast<size_t>(std::max(width, 0));
  const size_t bytes = kPixelBytes * w;
  if (Runs.size() != w) Runs.assign(w, TPanRun{});
  // A gather may read and write a chunk past the row's last pixel (read with the weight 0).
  if (Weights.size() != bytes) Weights.assign(bytes, 0);
  if (Blended.size() != bytes + kPixelBytes + kRunChunk) Blended.assign(bytes + kPixelBytes + kRunChunk, 0);
  if (First.size() != bytes + kRunChunk) First.assign(bytes + kRunChunk, 0);
  if (Second.size() != bytes + kRunChunk) Second.assign(bytes + kRunChunk, 0);
}

void DrawPanZoom(Bitmap& dest, const Bitmap& source, const TPanZoomView& view, TPanZoomScratch& scratch) {
  const int32_t w = source.Width(), h = source.Height();
  if (source.IsEmpty() || dest.Width() != w || dest.Height() != h) return;
  scratch.SizeFor(w);

  // The columns: runs of consecutive first taps, and each byte's weight of its second tap
  // (0 where both taps are the last column, so what lies after it never counts).
  size_t runs = 0;
  for (int32_t x = 0; x < w; ++x) {
    const TPanTap t = PanTapAt(view.X + static_cast<int64_t>(x) * view.Step, w);
    TPanRun* last = runs > 0 ? &scratch.Runs[runs - 1] : nullptr;
    if (last != nullptr && last->SourceX + last->Length == t.A)
      ++last->Length;
    else
      scratch.Runs[runs++] = TPanRun{x, t.A, 1};
    const auto weight = static_cast<uint8_t>(t.B == t.A ? 0 : t.W);
    for (int c = 0; c < kPixelBytes; ++c) scratch.Weights[kPixelBytes * static_cast<size_t>(x) + static_cast<size_t>(c)] = weight;
  }

  // Only the source columns the taps reach are blended vertically.
  const int32_t from = scratch.Runs[0].SourceX;
  const int32_t to = std::min(w, scratch.Runs[runs - 1].SourceX + scratch.Runs[runs - 1].Length + 1);
  uint8_t* blended = scratch.Blended.data();
  for (int32_t y = 0; y < h; ++y) {
    const TPanTap r = PanTapAt(view.Y + static_cast<int64_t>(y) * view.Step, h);
    const size_t skip = kPixelBytes * static_cast<size_t>(from);
    BlendRow(blended + skip, source.Row(r.A) + skip, source.Row(r.B) + skip, static_cast<uint16_t>(r.W),
             kPixelBytes * static_cast<size_t>(to - from));
    Gather(scratch.First.data(), scratch.Second.data(), blended, scratch.Runs.data(), runs);
    BlendAcross(dest.Row(y), scratch.First.data(), scratch.Second.data(), scratch.Weights.data(),
                kPixelBytes * static_cast<size_t>(w));
  }
}

}  // namespace plume
