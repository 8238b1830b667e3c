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
struct AxisTaps {
  std::vector<int32_t> first;   // per output: index into index/weight
  std::vector<int32_t> count;   // per output: number of taps
  std::vector<int32_t> index;   // source position of each tap
  std::vector<int32_t> weight;  // weight of each tap
};

// Rounds the running total rather than each weight, so weights never go negative and
// always sum to exactly kOne however many taps there are.
void Normalise(AxisTaps& taps, size_t begin, const std::vector<double>& raw) {
  double total = 0;
  for (double w : raw) total += w;
  if (total <= 0) total = 1;
  double running = 0;
  int given = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    running += raw[i];
    const int upTo = i + 1 == raw.size() ? kOne : static_cast<int>(std::lround(running / total * kOne));
    taps.weight[begin + i] = upTo - given;
    given = upTo;
  }
}

AxisTaps MakeTaps(int32_t srcLen, int32_t dstLen) {
  AxisTaps taps;
  taps.first.resize(static_cast<size_t>(dstLen));
  taps.count.resize(static_cast<size_t>(dstLen));
  const double scale = static_cast<double>(srcLen) / dstLen;
  std::vector<double> raw;
  for (int32_t d = 0; d < dstLen; ++d) {
    raw.clear();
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
    taps.first[static_cast<size_t>(d)] = static_cast<int32_t>(taps.index.size());
    taps.count[static_cast<size_t>(d)] = static_cast<int32_t>(raw.size());
    const size_t begin = taps.index.size();
    for (size_t i = 0; i < raw.size(); ++i) taps.index.push_back(lo + static_cast<int32_t>(i));
    taps.weight.resize(taps.index.size());
    Normalise(taps, begin, raw);
  }
  return taps;
}

// One source row resampled horizontally, each sample scaled by 256.
void ResampleRow(const uint8_t* src, const AxisTaps& taps, uint16_t* out, int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    const int32_t* idx = &taps.index[static_cast<size_t>(taps.first[static_cast<size_t>(x)])];
    const int32_t* w = &taps.weight[static_cast<size_t>(taps.first[static_cast<size_t>(x)])];
    uint32_t b = 0, g = 0, r = 0;
    for (int32_t k = 0; k < taps.count[static_cast<size_t>(x)]; ++k) {
      const uint8_t* p = src + 3 * static_cast<size_t>(idx[k]);
      b += p[0] * static_cast<uint32_t>(w[k]);
      g += p[1] * static_cast<uint32_t>(w[k]);
      r += p[2] * static_cast<uint32_t>(w[k]);
    }
    out[3 * x] = static_cast<uint16_t>(b);
    out[3 * x + 1] = static_cast<uint16_t>(g);
    out[3 * x + 2] = static_cast<uint16_t>(r);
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
  int32_t maxTaps = 1;
  for (int32_t c : down.count) maxTaps = std::max(maxTaps, c);
  const size_t ring = static_cast<size_t>(maxTaps) + 1;
  std::vector<uint16_t> rows(ring * samples);
  std::vector<int32_t> rowOf(ring, -1);
  std::vector<uint32_t> acc(samples);

  for (int32_t y = 0; y < height; ++y) {
    std::fill(acc.begin(), acc.end(), 0u);
    const size_t first = static_cast<size_t>(down.first[static_cast<size_t>(y)]);
    for (int32_t k = 0; k < down.count[static_cast<size_t>(y)]; ++k) {
      const int32_t sy = down.index[first + static_cast<size_t>(k)];
      const auto wy = static_cast<uint32_t>(down.weight[first + static_cast<size_t>(k)]);
      const size_t slot = static_cast<size_t>(sy) % ring;
      uint16_t* h = rows.data() + slot * samples;
      if (rowOf[slot] != sy) {
        ResampleRow(src.Row(sy), across, h, width);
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
