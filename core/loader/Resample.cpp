#include "core/loader/Resample.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/engine/CpuClones.h"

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

// A pixel's four lanes, as the vectoriser would not group them by itself.
using Lanes16 = uint16_t __attribute__((vector_size(8)));
using Lanes32 = uint32_t __attribute__((vector_size(16)));

// One vertically accumulated row (samples scaled by 256) resampled horizontally into
// output pixels.
template <int Taps>
PLUME_CPU_BODY void FinishRowBody(const uint16_t* __restrict acc, const AxisTaps& taps, uint8_t* __restrict out,
                                  int32_t width) {
  // Taps 0: the count is known only at run time; otherwise it is fixed, and the inner loop
  // is unrolled.
  const int count = Taps > 0 ? Taps : taps.taps;
  const int32_t* w = taps.weight.data();
  for (int32_t x = 0; x < width; ++x, w += count, out += kPixelBytes) {
    const uint16_t* p = acc + kPixelBytes * static_cast<size_t>(taps.first[static_cast<size_t>(x)]);
    Lanes32 sum = {32768, 32768, 32768, 32768};
    for (int k = 0; k < count; ++k, p += kPixelBytes) {
      Lanes16 v;
      std::memcpy(&v, p, sizeof v);
      sum += __builtin_convertvector(v, Lanes32) * static_cast<uint32_t>(w[k]);
    }
    sum >>= 16;
    // The fourth lane is set opaque rather than taken from the sum; the word's low byte is
    // the pixel's first.
    static_assert(std::endian::native == std::endian::little);
    const uint32_t pixel = sum[0] | (sum[1] << 8) | (sum[2] << 16) | (uint32_t{kOpaque} << 24);
    std::memcpy(out, &pixel, sizeof pixel);
  }
}

template <int Taps>
PLUME_CPU_WIDE void FinishRowWide(const uint16_t* __restrict acc, const AxisTaps& taps, uint8_t* __restrict out,
                                  int32_t width) {
  FinishRowBody<Taps>(acc, taps, out, width);
}

template <int Taps>
PLUME_CPU_PLAIN void FinishRowPlain(const uint16_t* __restrict acc, const AxisTaps& taps, uint8_t* __restrict out,
                                    int32_t width) {
  FinishRowBody<Taps>(acc, taps, out, width);
}

using FinishRowFn = void (*)(const uint16_t*, const AxisTaps&, uint8_t*, int32_t);

template <int Taps>
FinishRowFn FinishRowFor() {
  return CpuHasWideVectors() ? FinishRowWide<Taps> : FinishRowPlain<Taps>;
}

// Row kernel: `w` times each byte of `row` added to `acc`. A column's weights sum to kOne,
// so a finished sum is at most 255 * 256: sixteen bits hold it exactly, twice the lanes
// of thirty-two.
PLUME_CPU_BODY void AccumulateBody(uint16_t* __restrict acc, const uint8_t* __restrict row, uint32_t w, size_t n) {
  const auto w16 = static_cast<uint16_t>(w);
  for (size_t i = 0; i < n; ++i) acc[i] = static_cast<uint16_t>(acc[i] + w16 * row[i]);
}

PLUME_CPU_WIDE void AccumulateWide(uint16_t* __restrict acc, const uint8_t* __restrict row, uint32_t w, size_t n) {
  AccumulateBody(acc, row, w, n);
}

PLUME_CPU_PLAIN void AccumulatePlain(uint16_t* __restrict acc, const uint8_t* __restrict row, uint32_t w, size_t n) {
  AccumulateBody(acc, row, w, n);
}

void Accumulate(uint16_t* acc, const uint8_t* row, uint32_t w, size_t n) {
  CpuHasWideVectors() ? AccumulateWide(acc, row, w, n) : AccumulatePlain(acc, row, w, n);
}

}  // namespace

struct StreamResampler::Plan {
  AxisTaps Across;
  AxisTaps Down;
  FinishRowFn FinishRow = nullptr;
};

StreamResampler::StreamResampler() = default;
StreamResampler::~StreamResampler() = default;

void StreamResampler::Start(int32_t srcWidth, int32_t srcHeight, int32_t width, int32_t height) {
  plan_ = std::make_unique<Plan>();
  plan_->Across = MakeTaps(srcWidth, width);
  plan_->Down = MakeTaps(srcHeight, height);
  switch (plan_->Across.taps) {
    case 1: plan_->FinishRow = FinishRowFor<1>(); break;
    case 2: plan_->FinishRow = FinishRowFor<2>(); break;
    case 3: plan_->FinishRow = FinishRowFor<3>(); break;
    case 4: plan_->FinishRow = FinishRowFor<4>(); break;
    default: plan_->FinishRow = FinishRowFor<0>(); break;
  }
  srcWidth_ = srcWidth;
  srcRows_ = 0;
  nextOpen_ = nextDone_ = 0;
  // The most output rows whose source windows overlap: that many accumulators suffice.
  const AxisTaps& down = plan_->Down;
  int32_t open = 1;
  for (int32_t y = 0, z = 0; y < height; ++y) {
    const int32_t last = down.first[static_cast<size_t>(y)] + down.taps - 1;
    z = std::max(z, y);
    while (z < height && down.first[static_cast<size_t>(z)] <= last) ++z;
    open = std::max(open, z - y);
  }
  ring_ = open;
  acc_.assign(static_cast<size_t>(ring_) * kPixelBytes * static_cast<size_t>(srcWidth), uint16_t{0});
  result_.Resize(width, height);
}

void StreamResampler::PushRow(const uint8_t* row) {
  const AxisTaps& down = plan_->Down;
  const int32_t height = result_.Height();
  const int32_t sy = srcRows_++;
  const size_t samples = kPixelBytes * static_cast<size_t>(srcWidth_);
  // Output rows whose window starts at or before this source row are open now.
  while (nextOpen_ < height && down.first[static_cast<size_t>(nextOpen_)] <= sy) {
    uint16_t* acc = &acc_[static_cast<size_t>(nextOpen_ % ring_) * samples];
    std::fill(acc, acc + samples, uint16_t{0});
    ++nextOpen_;
  }
  for (int32_t y = nextDone_; y < nextOpen_; ++y) {
    const int32_t k = sy - down.first[static_cast<size_t>(y)];
    if (k < 0 || k >= down.taps) continue;
    const auto w = static_cast<uint32_t>(down.weight[static_cast<size_t>(y) * static_cast<size_t>(down.taps) + static_cast<size_t>(k)]);
    if (w == 0) continue;
    Accumulate(&acc_[static_cast<size_t>(y % ring_) * samples], row, w, samples);
  }
  // Rows whose whole window has arrived are finished.
  while (nextDone_ < nextOpen_ && down.first[static_cast<size_t>(nextDone_)] + down.taps - 1 <= sy) {
    plan_->FinishRow(&acc_[static_cast<size_t>(nextDone_ % ring_) * samples], plan_->Across, result_.Row(nextDone_),
                     result_.Width());
    ++nextDone_;
  }
}

bool StreamResampler::Done() const { return plan_ && nextDone_ == result_.Height(); }

Bitmap StreamResampler::TakeResult() { return std::move(result_); }

Bitmap Resample(const Bitmap& src, int32_t width, int32_t height) {
  if (src.IsEmpty() || width <= 0 || height <= 0) return Bitmap();
  StreamResampler stream;
  stream.Start(src.Width(), src.Height(), width, height);
  for (int32_t y = 0; y < src.Height(); ++y) stream.PushRow(src.Row(y));
  return stream.TakeResult();
}

}  // namespace plume
