#include "core/loader/BlurFill.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/engine/CpuClones.h"

namespace plume {
namespace {

// Where one coarse cell's source pixels lie along an axis: [Lo, Hi), never empty.
struct TSpan {
  int32_t Lo, Hi;
};

TSpan CellSpan(int32_t cell, int32_t cells, int32_t origin, int32_t length) {
  const int32_t lo = static_cast<int32_t>(static_cast<int64_t>(cell) * length / cells);
  const int32_t hi = static_cast<int32_t>(static_cast<int64_t>(cell + 1) * length / cells);
  return {origin + lo, origin + std::max(hi, lo + 1)};
}

constexpr size_t kPx = kPixelBytes;

// Adds the pixels of `row` in each cell's column span to that cell's sums, all four bytes:
// the opaque fourth byte averages to itself.
void AccumulateRow(uint32_t* sums, const uint8_t* row, const TSpan* columns, int32_t cells) {
  for (int32_t c = 0; c < cells; ++c) {
    uint32_t b = 0, g = 0, r = 0, o = 0;
    for (const uint8_t* p = row + kPx * static_cast<size_t>(columns[c].Lo); p < row + kPx * static_cast<size_t>(columns[c].Hi);
         p += kPx) {
      b += p[0];
      g += p[1];
      r += p[2];
      o += p[3];
    }
    uint32_t* cell = sums + kPx * static_cast<size_t>(c);
    cell[0] += b;
    cell[1] += g;
    cell[2] += r;
    cell[3] += o;
  }
}

// One box pass along a line of `count` pixels `step` bytes apart, the ends repeated
// beyond the line; `line` is scratch for `count` pixels.
void BoxLine(uint8_t* first, int32_t count, size_t step, int32_t radius, uint8_t* line) {
  for (int32_t i = 0; i < count; ++i) std::memcpy(line + kPx * static_cast<size_t>(i), first + step * static_cast<size_t>(i), kPx);
  const int32_t taps = 2 * radius + 1;
  for (size_t ch = 0; ch < 3; ++ch) {  // the fourth byte stays opaque
    auto at = [&](int32_t i) -> uint32_t { return line[kPx * static_cast<size_t>(std::clamp(i, 0, count - 1)) + ch]; };
    uint32_t sum = 0;
    for (int32_t i = -radius; i <= radius; ++i) sum += at(i);
    for (int32_t i = 0; i < count; ++i) {
      first[step * static_cast<size_t>(i) + ch] = static_cast<uint8_t>((sum + taps / 2) / taps);
      sum += at(i + radius + 1);
      sum -= at(i - radius);
    }
  }
}

// A sample point of the enlarged grid: the two neighbouring cells and the weight (0..256)
// of the second, for cell centres placed at the centres of their screen areas.
struct TTap {
  int32_t A, B;
  uint32_t W;
};

TTap TapFor(int32_t pos, int32_t length, int32_t cells) {
  // (pos + 0.5) * cells / length - 0.5, in 1/256 steps.
  const int64_t at = ((2 * static_cast<int64_t>(pos) + 1) * cells * 256) / (2 * static_cast<int64_t>(length)) - 128;
  if (at <= 0) return {0, 0, 0};
  const int32_t a = static_cast<int32_t>(at >> 8);
  if (a >= cells - 1) return {cells - 1, cells - 1, 0};
  return {a, a + 1, static_cast<uint32_t>(at & 255)};
}

// Row kernel: a grid row enlarged across to the canvas width, each pixel between its two
// cells, values times 256 (the fourth byte's too, though the output ignores it).
void EnlargeAcross(uint16_t* out, const uint8_t* cells, const TTap* taps, int32_t width) {
  for (int32_t x = 0; x < width; ++x, out += kPx) {
    const TTap t = taps[x];
    const uint8_t* a = cells + kPx * static_cast<size_t>(t.A);
    const uint8_t* b = cells + kPx * static_cast<size_t>(t.B);
    for (size_t ch = 0; ch < kPx; ++ch) out[ch] = static_cast<uint16_t>(a[ch] * (256 - t.W) + b[ch] * t.W);
  }
}

// Row kernel: bytes [from, to) of an output row (whole pixels) between two enlarged grid
// rows, `b` weighing w (0..256), darkened, the fourth byte set opaque. In fixed-size
// chunks, which vectorise at -O2, then one by one.
inline uint8_t Darkened(uint16_t a, uint16_t b, uint32_t w) {
  const uint32_t v = (a * (256 - w) + b * w) >> 8;  // the value times 256
  return static_cast<uint8_t>((v * kBlurKeep256) >> 16);
}

PLUME_CPU_BODY void BlurSpanBody(uint8_t* __restrict out, const uint16_t* __restrict a, const uint16_t* __restrict b,
                                 uint32_t w, size_t from, size_t to) {
  constexpr size_t kChunk = 32;
  // Every fourth byte of a chunk is a pixel's fourth byte: darkening can never reach 0xFF,
  // so or-ing it in sets it whatever the darkened value was.
  static constexpr auto kFourth = [] {
    std::array<uint8_t, kChunk> m{};
    for (size_t j = kPx - 1; j < kChunk; j += kPx) m[j] = kOpaque;
    return m;
  }();
  size_t i = from;
  for (; i + kChunk <= to; i += kChunk)
    for (size_t j = 0; j < kChunk; ++j) out[i + j] = Darkened(a[i + j], b[i + j], w) | kFourth[j];
  for (; i < to; ++i) out[i] = Darkened(a[i], b[i], w) | kFourth[i % kPx];
}

PLUME_CPU_WIDE void BlurSpanWide(uint8_t* __restrict out, const uint16_t* __restrict a, const uint16_t* __restrict b,
                                 uint32_t w, size_t from, size_t to) {
  BlurSpanBody(out, a, b, w, from, to);
}

PLUME_CPU_PLAIN void BlurSpanPlain(uint8_t* __restrict out, const uint16_t* __restrict a, const uint16_t* __restrict b,
                                   uint32_t w, size_t from, size_t to) {
  BlurSpanBody(out, a, b, w, from, to);
}

void BlurSpan(uint8_t* out, const uint16_t* a, const uint16_t* b, uint32_t w, size_t from, size_t to) {
  CpuHasWideVectors() ? BlurSpanWide(out, a, b, w, from, to) : BlurSpanPlain(out, a, b, w, from, to);
}

}  // namespace

TRect CoverSource(int32_t pictureWidth, int32_t pictureHeight, int32_t width, int32_t height) {
  const int64_t pw = pictureWidth, ph = pictureHeight;
  if (pw <= 0 || ph <= 0 || width <= 0 || height <= 0) return {};
  if (pw * height >= ph * width) {  // wider than the control: all of its height
    const int32_t w = static_cast<int32_t>(std::clamp<int64_t>((ph * width + height / 2) / height, 1, pw));
    const int32_t left = (pictureWidth - w) / 2;
    return {left, 0, left + w, pictureHeight};
  }
  const int32_t h = static_cast<int32_t>(std::clamp<int64_t>((pw * height + width / 2) / width, 1, ph));
  const int32_t top = (pictureHeight - h) / 2;
  return {0, top, pictureWidth, top + h};
}

TBlurGrid BlurGridOf(const Bitmap& picture, int32_t width, int32_t height) {
  TBlurGrid grid;
  const TRect source = CoverSource(picture.Width(), picture.Height(), width, height);
  if (source.IsEmpty()) return grid;
  grid.Width = std::max(1, (width + kBlurGridDivisor - 1) / kBlurGridDivisor);
  grid.Height = std::max(1, (height + kBlurGridDivisor - 1) / kBlurGridDivisor);
  grid.Pixels.resize(kPx * static_cast<size_t>(grid.Width) * static_cast<size_t>(grid.Height));

  // Each cell the average of the source area it covers.
  std::vector<TSpan> columns(static_cast<size_t>(grid.Width));
  for (int32_t c = 0; c < grid.Width; ++c) columns[static_cast<size_t>(c)] = CellSpan(c, grid.Width, source.Left, source.Width());
  std::vector<uint32_t> sums(kPx * static_cast<size_t>(grid.Width));
  for (int32_t r = 0; r < grid.Height; ++r) {
    const TSpan rows = CellSpan(r, grid.Height, source.Top, source.Height());
    std::fill(sums.begin(), sums.end(), 0u);
    for (int32_t y = rows.Lo; y < rows.Hi; ++y) AccumulateRow(sums.data(), picture.Row(y), columns.data(), grid.Width);
    uint8_t* out = grid.Pixels.data() + kPx * static_cast<size_t>(r) * static_cast<size_t>(grid.Width);
    for (size_t c = 0; c < static_cast<size_t>(grid.Width); ++c) {
      const uint32_t n = static_cast<uint32_t>(rows.Hi - rows.Lo) * static_cast<uint32_t>(columns[c].Hi - columns[c].Lo);
      for (size_t ch = 0; ch < kPx; ++ch) out[kPx * c + ch] = static_cast<uint8_t>((sums[kPx * c + ch] + n / 2) / n);
    }
  }

  // A few box passes each way approach a Gaussian.
  const size_t rowBytes = kPx * static_cast<size_t>(grid.Width);
  std::vector<uint8_t> line(kPx * static_cast<size_t>(std::max(grid.Width, grid.Height)));
  for (int pass = 0; pass < kBlurBoxPasses; ++pass) {
    for (int32_t r = 0; r < grid.Height; ++r)
      BoxLine(grid.Pixels.data() + rowBytes * static_cast<size_t>(r), grid.Width, kPx, kBlurBoxRadius, line.data());
    for (int32_t c = 0; c < grid.Width; ++c)
      BoxLine(grid.Pixels.data() + kPx * static_cast<size_t>(c), grid.Height, rowBytes, kBlurBoxRadius, line.data());
  }
  return grid;
}

void PaintBlurGrid(Bitmap& canvas, const TBlurGrid& grid, const TRect& keep) {
  const int32_t w = canvas.Width(), h = canvas.Height();
  if (canvas.IsEmpty() || grid.Width <= 0 || grid.Height <= 0) return;
  const TRect inside = Intersect(keep, canvas.Bounds());
  // Every grid row enlarged across once; each output row then blends two of them.
  std::vector<TTap> taps(static_cast<size_t>(w));
  for (int32_t x = 0; x < w; ++x) taps[static_cast<size_t>(x)] = TapFor(x, w, grid.Width);
  const size_t across = kPx * static_cast<size_t>(w);
  std::vector<uint16_t> enlarged(across * static_cast<size_t>(grid.Height));
  for (int32_t r = 0; r < grid.Height; ++r)
    EnlargeAcross(enlarged.data() + across * static_cast<size_t>(r),
                  grid.Pixels.data() + kPx * static_cast<size_t>(grid.Width) * static_cast<size_t>(r), taps.data(), w);
  for (int32_t y = 0; y < h; ++y) {
    const bool pictureRow = !inside.IsEmpty() && y >= inside.Top && y < inside.Bottom;
    if (pictureRow && inside.Left == 0 && inside.Right == w) continue;
    const TTap t = TapFor(y, h, grid.Height);
    const uint16_t* a = enlarged.data() + across * static_cast<size_t>(t.A);
    const uint16_t* b = enlarged.data() + across * static_cast<size_t>(t.B);
    uint8_t* out = canvas.Row(y);
    if (pictureRow) {
      BlurSpan(out, a, b, t.W, 0, kPx * static_cast<size_t>(inside.Left));
      BlurSpan(out, a, b, t.W, kPx * static_cast<size_t>(inside.Right), across);
    } else {
      BlurSpan(out, a, b, t.W, 0, across);
    }
  }
}

void PaintBlurFill(Bitmap& canvas, const Bitmap& picture, const TRect& keep) {
  PaintBlurGrid(canvas, BlurGridOf(picture, canvas.Width(), canvas.Height()), keep);
}

}  // namespace plume
