#include "core/engine/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace plume {

Bitmap Bitmap::Unfilled(int32_t width, int32_t height) {
  Bitmap b;
  b.width_ = std::max(width, 0);
  b.height_ = std::max(height, 0);
  if (b.width_ == 0 || b.height_ == 0) {
    b.width_ = b.height_ = 0;
    return b;
  }
  b.stride_ = static_cast<size_t>(b.width_) * kPixelBytes;
  b.data_.resize(b.stride_ * static_cast<size_t>(b.height_));
  return b;
}

void Bitmap::Resize(int32_t width, int32_t height) {
  *this = Unfilled(width, height);
  FillRect(Bounds(), 0);
}

void Bitmap::ResizeKeeping(int32_t width, int32_t height, TColor fill) {
  if (width == width_ && height == height_) return;
  Bitmap old = std::move(*this);
  *this = Bitmap();
  Resize(width, height);
  Fill(fill);
  const int32_t w = std::min(width_, old.width_);
  const int32_t h = std::min(height_, old.height_);
  for (int32_t y = 0; y < h; ++y) std::memcpy(Row(y), old.Row(y), static_cast<size_t>(w) * kPixelBytes);
}

void Bitmap::FillRect(TRect r, TColor c) {
  r = Intersect(r, Bounds());
  if (r.IsEmpty()) return;
  const uint8_t bytes[kPixelBytes] = {BlueOf(c), GreenOf(c), RedOf(c), kOpaque};
  uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = Pixel(r.Left, y);
    for (int32_t x = r.Left; x < r.Right; ++x, p += kPixelBytes) std::memcpy(p, &word, sizeof word);
  }
}

bool Bitmap::operator==(const Bitmap& o) const {
  if (width_ != o.width_ || height_ != o.height_) return false;
  for (int32_t y = 0; y < height_; ++y)
    if (std::memcmp(Row(y), o.Row(y), static_cast<size_t>(width_) * kPixelBytes) != 0) return false;
  return true;
}

void PixelsFromBgr(uint8_t* pixels, const uint8_t* bgr, int32_t n) {
  for (int32_t i = 0; i < n; ++i, pixels += kPixelBytes, bgr += 3) {
    pixels[0] = bgr[0];
    pixels[1] = bgr[1];
    pixels[2] = bgr[2];
    pixels[3] = kOpaque;
  }
}

void PixelsFromRgb(uint8_t* pixels, const uint8_t* rgb, int32_t n) {
  for (int32_t i = 0; i < n; ++i, pixels += kPixelBytes, rgb += 3) {
    pixels[0] = rgb[2];
    pixels[1] = rgb[1];
    pixels[2] = rgb[0];
    pixels[3] = kOpaque;
  }
}

void PixelsToBgr(uint8_t* bgr, const uint8_t* pixels, int32_t n) {
  for (int32_t i = 0; i < n; ++i, pixels += kPixelBytes, bgr += 3) {
    bgr[0] = pixels[0];
    bgr[1] = pixels[1];
    bgr[2] = pixels[2];
  }
}

}  // namespace plume
