#include "core/engine/Blit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/engine/RowGather.h"

namespace plume {

namespace {

// One axis of a rectangle, normalised: `len` pixels from `lo`, `reversed` when the
// rectangle was given right-to-left (or bottom-to-top).
struct Span {
  int32_t lo;
  int64_t len;
  bool reversed;
};

Span SpanOf(int32_t a, int32_t b) {
  const int64_t len = static_cast<int64_t>(b) - a;
  return len >= 0 ? Span{a, len, false} : Span{b, -len, true};
}

// Longer spans than any bitmap can have draw nothing; this keeps every product below
// within 64 bits.
constexpr int64_t kMaxSpan = int64_t{1} << 30;

// The part of one destination axis that gets drawn, and the source coordinate of each of
// its pixels. Destination pixel i of a span of length dl takes source pixel
// floor((i + 1/2) * sl / dl): the source pixel under the destination pixel's centre.
// Stepped with an exact integer quotient and remainder, so no division per pixel.
// Pixels whose source falls outside the source bitmap are trimmed from both ends
// (the mapping is monotone, so they can only sit at the ends).
struct AxisMap {
  int32_t begin = 0;  // first destination coordinate drawn
  int32_t end = 0;    // one past the last
  bool identity = false;  // source coordinate = destination coordinate + shift
  int64_t shift = 0;
};

AxisMap MapAxis(const Span& d, const Span& s, bool mirror, int32_t dstSize, int32_t srcSize,
                std::vector<int32_t>& table) {
  AxisMap m;
  if (d.len <= 0 || s.len <= 0 || d.len > kMaxSpan || s.len > kMaxSpan) return m;
  int32_t begin = std::max(d.lo, 0);
  int32_t end = std::min<int64_t>(static_cast<int64_t>(d.lo) + d.len, dstSize);
  if (begin >= end) return m;

  if (!mirror && d.len == s.len) {
    // Unscaled: clip against the source directly, no table needed.
    m.identity = true;
    m.shift = static_cast<int64_t>(s.lo) - d.lo;
    const int64_t b = std::max<int64_t>(begin, -m.shift);
    const int64_t e = std::min<int64_t>(end, srcSize - m.shift);
    if (b >= e) return m;
    m.begin = static_cast<int32_t>(b);
    m.end = static_cast<int32_t>(e);
    return m;
  }

  const int64_t den = 2 * static_cast<int64_t>(d.len);
  const int64_t stepQ = (2 * static_cast<int64_t>(s.len)) / den;
  const int64_t stepR = (2 * static_cast<int64_t>(s.len)) % den;
  const int64_t first = begin - d.lo;
  const int64_t num0 = (2 * first + 1) * s.len;
  int64_t q = num0 / den;
  int64_t r = num0 % den;

  const size_t n = static_cast<size_t>(end - begin);
  if (table.size() < n) table.resize(n);
  const int64_t last = s.len - 1;
  for (size_t i = 0; i < n; ++i) {
    // Source coordinates outside int32 are outside the bitmap either way.
    const int64_t sc = s.lo + (mirror ? last - q : q);
    table[i] = static_cast<int32_t>(std::clamp<int64_t>(sc, -1, srcSize));
    q += stepQ;
    r += stepR;
    if (r >= den) {
      ++q;
      r -= den;
    }
  }
  size_t a = 0, b = n;
  while (a < b && (table[a] < 0 || table[a] >= srcSize)) ++a;
  while (b > a && (table[b - 1] < 0 || table[b - 1] >= srcSize)) --b;
  if (a >= b) return m;
  if (a > 0) std::memmove(table.data(), table.data() + a, (b - a) * sizeof(int32_t));
  m.begin = begin + static_cast<int32_t>(a);
  m.end = begin + static_cast<int32_t>(b);
  return m;
}

// One stretched copy, planned: the mapping of both axes and the row gather. Its storage is
// reused from call to call, so copies do not allocate once warmed up.
class StretchJob {
 public:
  // Plans copying rectangle `s` of `src` into `d` of `dst`; false when nothing is drawn.
  bool Prepare(Bitmap& dst, const TRect& d, const Bitmap& src, const TRect& s) {
    if (dst.IsEmpty() || src.IsEmpty()) return false;
    dst_ = &dst;
    src_ = &src;
    const Span dx = SpanOf(d.Left, d.Right), dy = SpanOf(d.Top, d.Bottom);
    const Span sx = SpanOf(s.Left, s.Right), sy = SpanOf(s.Top, s.Bottom);
    mx_ = MapAxis(dx, sx, dx.reversed != sx.reversed, dst.Width(), src.Width(), cols_);
    if (mx_.begin >= mx_.end) return false;
    my_ = MapAxis(dy, sy, dy.reversed != sy.reversed, dst.Height(), src.Height(), rows_);
    if (my_.begin >= my_.end) return false;
    const int32_t n = mx_.end - mx_.begin;
    rowBytes_ = kPixelBytes * static_cast<size_t>(n);
    if (!mx_.identity) {
      // Column table as byte offsets into a source row.
      for (int32_t i = 0; i < n; ++i) cols_[static_cast<size_t>(i)] *= kPixelBytes;
      gather_.Plan(cols_.data(), n);
    }
    prevSrcRow_ = -1;
    prevDstRow_ = nullptr;
    return true;
  }

  TRect Area() const { return TRect{mx_.begin, my_.begin, mx_.end, my_.end}; }

  // Draws destination row `y`, which must lie in Area(), rows in increasing order.
  void DrawRow(int32_t y) {
    const auto srcRow = static_cast<int32_t>(my_.identity ? y + my_.shift : rows_[static_cast<size_t>(y - my_.begin)]);
    uint8_t* out = dst_->Pixel(mx_.begin, y);
    if (srcRow == prevSrcRow_) {
      // A magnified picture repeats source rows: repeat the finished destination row.
      std::memcpy(out, prevDstRow_, rowBytes_);
    } else if (mx_.identity) {
      std::memcpy(out, src_->Pixel(static_cast<int32_t>(mx_.begin + mx_.shift), srcRow), rowBytes_);
    } else {
      gather_.Run(out, src_->Row(srcRow), static_cast<size_t>(src_->Height() - srcRow) * src_->Stride());
    }
    prevSrcRow_ = srcRow;
    prevDstRow_ = out;
  }

 private:
  Bitmap* dst_ = nullptr;
  const Bitmap* src_ = nullptr;
  AxisMap mx_, my_;
  size_t rowBytes_ = 0;
  std::vector<int32_t> cols_, rows_;
  RowGather gather_;
  int32_t prevSrcRow_ = -1;
  const uint8_t* prevDstRow_ = nullptr;
};

std::array<StretchJob, kMaxStretchParts>& Jobs() {
  thread_local std::array<StretchJob, kMaxStretchParts> jobs;
  return jobs;
}

}  // namespace

TRect StretchCopy(Bitmap& dst, const TRect& d, const Bitmap& src, const TRect& s) {
  StretchJob& job = Jobs()[0];
  if (!job.Prepare(dst, d, src, s)) return TRect{};
  const TRect area = job.Area();
  for (int32_t y = area.Top; y < area.Bottom; ++y) job.DrawRow(y);
  return area;
}

void StretchCopyParts(Bitmap& dst, const Bitmap& src, const StretchPart* parts, int count, TRect* written) {
  count = std::clamp(count, 0, kMaxStretchParts);
  std::array<StretchJob, kMaxStretchParts>& jobs = Jobs();
  std::array<bool, kMaxStretchParts> live{};
  TRect rows{};
  bool apart = true;
  for (int i = 0; i < count; ++i) {
    live[static_cast<size_t>(i)] = jobs[static_cast<size_t>(i)].Prepare(dst, parts[i].D, src, parts[i].S);
    written[i] = live[static_cast<size_t>(i)] ? jobs[static_cast<size_t>(i)].Area() : TRect{};
    for (int j = 0; j < i; ++j) apart = apart && Intersect(written[i], written[j]).IsEmpty();
    if (!written[i].IsEmpty()) rows = Union(rows, written[i]);
  }
  if (!apart) {  // a part repeating its rows must not pick up a later part's pixels
    for (int i = 0; i < count; ++i)
      if (live[static_cast<size_t>(i)])
        for (int32_t y = written[i].Top; y < written[i].Bottom; ++y) jobs[static_cast<size_t>(i)].DrawRow(y);
    return;
  }
  // Side by side, the parts share rows: drawing them row by row keeps each row's source
  // and destination streaming, where part after part would start every row afresh.
  for (int32_t y = rows.Top; y < rows.Bottom; ++y)
    for (int i = 0; i < count; ++i)
      if (live[static_cast<size_t>(i)] && y >= written[i].Top && y < written[i].Bottom)
        jobs[static_cast<size_t>(i)].DrawRow(y);
}

TRect StretchCopyCover(const Bitmap& dst, const TRect& d, const Bitmap& src, const TRect& s) {
  if (dst.IsEmpty() || src.IsEmpty()) return TRect{};
  const Span dx = SpanOf(d.Left, d.Right), dy = SpanOf(d.Top, d.Bottom);
  const Span sx = SpanOf(s.Left, s.Right), sy = SpanOf(s.Top, s.Bottom);
  for (const Span* span : {&dx, &dy, &sx, &sy})
    if (span->len <= 0 || span->len > kMaxSpan) return TRect{};
  if (sx.lo < 0 || sx.lo + sx.len > src.Width() || sy.lo < 0 || sy.lo + sy.len > src.Height())
    return TRect{};
  const TRect normal{dx.lo, dy.lo, static_cast<int32_t>(dx.lo + dx.len),
                     static_cast<int32_t>(dy.lo + dy.len)};
  const TRect c = Intersect(normal, dst.Bounds());
  return c.IsEmpty() ? TRect{} : c;
}

TRect DrawBitmap(Bitmap& dst, int32_t x, int32_t y, const Bitmap& src) {
  return StretchCopy(dst, TRect{x, y, x + src.Width(), y + src.Height()}, src, src.Bounds());
}

void CopySameRect(Bitmap& dst, const Bitmap& src, const TRect& r) {
  const TRect c = Intersect(Intersect(r, dst.Bounds()), src.Bounds());
  if (c.IsEmpty()) return;
  const size_t bytes = kPixelBytes * static_cast<size_t>(c.Width());
  for (int32_t y = c.Top; y < c.Bottom; ++y) {
    if (y + kRowsAhead < c.Bottom) {
      PrefetchRow(src.Pixel(c.Left, y + kRowsAhead));
      PrefetchRowForWrite(dst.Pixel(c.Left, y + kRowsAhead));
    }
    std::memcpy(dst.Pixel(c.Left, y), src.Pixel(c.Left, y), bytes);
  }
}

}  // namespace plume
