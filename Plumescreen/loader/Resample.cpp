#include "Plumescreen/loader/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace plume {
namespace {

// Weights are in 1/256 and sum to exactly 256 for every output position.
constexpr int kOne = 256;

// The source positions and weights that make up each output position along one axis.
// Every position has the same number of taps (zero weights pad the short ones) and its
// taps are consecutive, so the inner loops run a fixed count without indirection.
struct AxisTaps {
  int32_t taps = 1;
  std::vector<int32_t> first;   // per output: first source position
  std::vector<int32_t> weight;  // per output: `taps` weights
};

// Rounds the running total rather than each weight, so weights never go negative and
// always sum to exactly kOne however many taps there are.
void Normalise(const std::vector<double>& raw, int32_t* out) {
  double total = 0;
  for (double w : raw) total += w;
  if (total <= 0) total = 1;
  double running = 0;
  int given = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    running += raw[i];
    const int upTo = i + 1 == raw.size() ? kOne : static_cast<int>(std::lround(running / total * kOne));
    out[i] = upTo - given;
    given = upTo;
  }
}

AxisTaps MakeTaps(int32_t srcLen, int32_t dstLen) {
  const double scale = static_cast<double>(srcLen) / dstLen;
  std::vector<std::vector<double>> raws(static_cast<size_t>(dstLen));
  std::vector<int32_t> lows(static_cast<size_t>(dstLen));
  AxisTaps taps;
  for (int32_t d = 0; d < dstLen; ++d) {
    std::vector<double>& raw = raws[static_cast<size_t>(d)];
    int32_t lo = 0;
    if (scale >= 1.0) {
      // Shrinking: the share of each source pixel inside [d*scale, (d+1)*scale).
      const double a = d * scale;
      const double b = std::min<double>((d + 1) * scale, srcLen);
      lo = static_cast<int32_t>(a);
      const int32_t hi = std::min<int32_t>(static_cast<int32_t>(std::ceil(b)), srcLen);
      for (int32_t s = lo; s < hi; ++s) {
        const double cover = std::min<double>(s + 1, b) - std::max<double>(s, a);
        raw.push_back(std::max(cover, 0.0));
      }
    } else {
      // Enlarging: linear between the two source pixel centres around this output centre.
      const double centre = std::clamp((d + 0.5) * scale - 0.5, 0.0, static_cast<double>(srcLen - 1));
      lo = static_cast<int32_t>(centre);
      const double frac = centre - lo;
      raw.push_back(1.0 - frac);
      if (lo + 1 < srcLen) raw.push_back(frac);
    }
    if (raw.empty()) raw.push_back(1.0);
    lows[static_cast<size_t>(d)] = lo;
    taps.taps = std::max(taps.taps, static_cast<int32_t>(raw.size()));
  }
  taps.first.resize(static_cast<size_t>(dstLen));
  taps.weight.assign(static_cast<size_t>(dstLen) * static_cast<size_t>(taps.taps), 0);
  std::vector<int32_t> w;
  for (int32_t d = 0; d < dstLen; ++d) {
    const auto& raw = raws[static_cast<size_t>(d)];
    w.assign(raw.size(), 0);
    Normalise(raw, w.data());
    // Keep the window inside the source: slide it left and the weights right.
    const int32_t lo = lows[static_cast<size_t>(d)];
    const int32_t first = std::min(lo, srcLen - taps.taps);
    taps.first[static_cast<size_t>(d)] = first;
    int32_t* dst = &taps.weight[static_cast<size_t>(d) * static_cast<size_t>(taps.taps)];
    for (size_t i = 0; i < w.size(); ++i) dst[static_cast<size_t>(lo - first) + i] = w[i];
  }
  return taps;
}

// One source row resampled horizontally, each sample scaled by 256.
template <int Taps>
void ResampleRowFixed(const uint8_t* src, const AxisTaps& taps, uint16_t* out, int32_t width) {
  const int32_t* w = taps.weight.data();
  for (int32_t x = 0; x < width; ++x, w += Taps) {
    const uint8_t* p = src + 3 * static_cast<size_t>(taps.first[static_cast<size_t>(x)]);
    uint32_t b = 0, g = 0, r = 0;
    for (int k = 0; k < Taps; ++k, p += 3) {
      const auto wk = static_cast<uint32_t>(w[k]);
      b += p[0] * wk;
      g += p[1] * wk;
      r += p[2] * wk;
    }
    out[3 * x] = static_cast<uint16_t>(b);
    out[3 * x + 1] = static_cast<uint16_t>(g);
    out[3 * x + 2] = static_cast<uint16_t>(r);
  }
}

void ResampleRowAny(const uint8_t* src, const AxisTaps& taps, uint16_t* out, int32_t width) {
  const int32_t* w = taps.weight.data();
  for (int32_t x = 0; x < width; ++x, w += taps.taps) {
    const uint8_t* p = src + 3 * static_cast<size_t>(taps.first[static_cast<size_t>(x)]);
    uint32_t b = 0, g = 0, r = 0;
    for (int k = 0; k < taps.taps; ++k, p += 3) {
      const auto wk = static_cast<uint32_t>(w[k]);
      b += p[0] * wk;
      g += p[1] * wk;
      r += p[2] * wk;
    }
    out[3 * x] = static_cast<uint16_t>(b);
    out[3 * x + 1] = static_cast<uint16_t>(g);
    out[3 * x + 2] = static_cast<uint16_t>(r);
  }
}

using RowResampler = void (*)(const uint8_t*, const AxisTaps&, uint16_t*, int32_t);

RowResampler RowResamplerFor(int32_t taps) {
  switch (taps) {
    case 1: return ResampleRowFixed<1>;
    case 2: return ResampleRowFixed<2>;
    case 3: return ResampleRowFixed<3>;
    case 4: return ResampleRowFixed<4>;
    default: return ResampleRowAny;
  }
}

}  // namespace

Bitmap Resample(const Bitmap& src, int32_t width, int32_t height) {
  if (src.IsEmpty() || width <= 0 || height <= 0) return Bitmap();
  Bitmap dst(width, height);
  if (width == src.Width() && height == src.Height()) {
    for (int32_t y = 0; y < height; ++y) std::memcpy(dst.Row(y), src.Row(y), 3 * static_cast<size_t>(width));
    return dst;
  }
  const AxisTaps across = MakeTaps(src.Width(), width);
  const AxisTaps down = MakeTaps(src.Height(), height);
  const size_t samples = 3 * static_cast<size_t>(width);

  // Horizontally resampled source rows, computed once each; consecutive output rows
  // share source rows, so a small ring keyed by source row keeps them.
  const RowResampler resampleRow = RowResamplerFor(across.taps);
  const size_t ring = static_cast<size_t>(down.taps) + 1;
  std::vector<uint16_t> rows(ring * samples);
  std::vector<int32_t> rowOf(ring, -1);
  std::vector<uint32_t> acc(samples);

  for (int32_t y = 0; y < height; ++y) {
    std::fill(acc.begin(), acc.end(), 0u);
    const int32_t first = down.first[static_cast<size_t>(y)];
    const int32_t* weights = &down.weight[static_cast<size_t>(y) * static_cast<size_t>(down.taps)];
    for (int32_t k = 0; k < down.taps; ++k) {
      const auto wy = static_cast<uint32_t>(weights[k]);
      if (wy == 0) continue;
      const int32_t sy = first + k;
      const size_t slot = static_cast<size_t>(sy) % ring;
      uint16_t* h = rows.data() + slot * samples;
      if (rowOf[slot] != sy) {
        resampleRow(src.Row(sy), across, h, width);
        rowOf[slot] = sy;
      }
      for (size_t i = 0; i < samples; ++i) acc[i] += wy * h[i];
    }
    uint8_t* out = dst.Row(y);
    for (size_t i = 0; i < samples; ++i) out[i] = static_cast<uint8_t>((acc[i] + 32768u) >> 16);
  }
  return dst;
}

}  // namespace plume
