#include "core/engine/PanZoom.h"

#include <algorithm>

namespace plume {
namespace {

TPanTap TapAt(int64_t pos, int32_t length) {
  if (pos <= 0) return {0, 0, 0};
  const int64_t whole = pos >> 16;
  if (whole >= length - 1) return {length - 1, length - 1, 0};
  const int32_t a = static_cast<int32_t>(whole);
  return {a, a + 1, static_cast<uint32_t>((pos >> 8) & 255)};
}

// Where the window's left (or top) edge stands, in 1/65536 pixels: `share` (0 .. kPanZoomOne)
// of the room the zoom leaves along an axis of `length` pixels.
int64_t WindowEdge(int32_t length, uint32_t step, uint32_t share) {
  return (static_cast<int64_t>(share) * length * (kPanZoomOne - step)) >> 16;
}

// Row kernel: source rows `a` and `b` blended with weight `w` (0..256) of `b`, values times
// 256, over the pixels [from, to).
void BlendRows(uint16_t* line, const uint8_t* a, const uint8_t* b, uint32_t w, int32_t from, int32_t to) {
  const uint32_t v = 256 - w;
  for (int32_t i = 3 * from; i < 3 * to; ++i) line[i] = static_cast<uint16_t>(a[i] * v + b[i] * w);
}

// Row kernel: an output row from the blended line, each pixel between its two taps.
void SampleRow(uint8_t* out, const uint16_t* line, const TPanTap* taps, int32_t width) {
  for (int32_t x = 0; x < width; ++x, out += 3) {
    const TPanTap t = taps[x];
    const uint16_t* a = line + 3 * t.A;
    const uint16_t* b = line + 3 * t.B;
    const uint32_t v = 256 - t.W;
    out[0] = static_cast<uint8_t>((a[0] * v + b[0] * t.W + 32768) >> 16);
    out[1] = static_cast<uint8_t>((a[1] * v + b[1] * t.W + 32768) >> 16);
    out[2] = static_cast<uint8_t>((a[2] * v + b[2] * t.W + 32768) >> 16);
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
  if (Columns.size() != w) Columns.assign(w, TPanTap{});
  if (Line.size() != 3 * w) Line.assign(3 * w, 0);
}

void DrawPanZoom(Bitmap& dest, const Bitmap& source, const TPanZoomView& view, TPanZoomScratch& scratch) {
  const int32_t w = source.Width(), h = source.Height();
  if (source.IsEmpty() || dest.Width() != w || dest.Height() != h) return;
  scratch.SizeFor(w);
  TPanTap* taps = scratch.Columns.data();
  for (int32_t x = 0; x < w; ++x) taps[x] = TapAt(view.X + static_cast<int64_t>(x) * view.Step, w);
  // The blended line only needs the columns the taps reach.
  const int32_t from = taps[0].A, to = taps[w - 1].B + 1;
  uint16_t* line = scratch.Line.data();
  for (int32_t y = 0; y < h; ++y) {
    const TPanTap r = TapAt(view.Y + static_cast<int64_t>(y) * view.Step, h);
    BlendRows(line, source.Row(r.A), source.Row(r.B), r.W, from, to);
    SampleRow(dest.Row(y), line, taps, w);
  }
}

}  // namespace plume
