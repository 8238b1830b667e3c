#include "core/engine/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace plume {

void Bitmap::Resize(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) {
    width_ = height_ = 0;
    stride_ = 0;
    data_.clear();
    return;
  }
  stride_ = (static_cast<size_t>(width_) * 3 + 3) & ~static_cast<size_t>(3);
  data_.assign(stride_ * static_cast<size_t>(height_), 0);
}

void Bitmap::ResizeKeeping(int32_t width, int32_t height, TColor fill) {
  if (width == width_ && height == height_) return;
  Bitmap old = std::move(*this);
  *this = Bitmap();
  Resize(width, height);
  Fill(fill);
  const int32_t w = std::min(width_, old.width_);
  const int32_t h = std::min(height_, old.height_);
  for (int32_t y = 0; y < h; ++y) std::memcpy(Row(y), old.Row(y), static_cast<size_t>(w) * 3);
}

void Bitmap::FillRect(TRect r, TColor c) {
  r = Intersect(r, Bounds());
  if (r.IsEmpty()) return;
  const uint8_t b = BlueOf(c), g = GreenOf(c), red = RedOf(c);
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = Pixel(r.Left, y);
    for (int32_t x = r.Left; x < r.Right; ++x, p += 3) {
      p[0] = b;
      p[1] = g;
      p[2] = red;
    }
  }
}

bool Bitmap::operator==(const Bitmap& o) const {
  if (width_ != o.width_ || height_ != o.height_) return false;
  for (int32_t y = 0; y < height_; ++y)
    if (std::memcmp(Row(y), o.Row(y), static_cast<size_t>(width_) * 3) != 0) return false;
  return true;
}

}  // namespace plume
