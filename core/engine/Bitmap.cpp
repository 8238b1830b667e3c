#include "core/engine/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace plume {

void Bitmap::Reshape(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  stride_ = static_cast<size_t>(width_) * kPixelBytes;
  // Clearing keeps the storage, so a bitmap reshaped to a size it had before allocates nothing.
  data_.clear();
  data_.resize(stride_ * static_cast<size_t>(height_));
}

Bitmap Bitmap::Unfilled(int32_t width, int32_t height) {
  Bitmap b;
  b.Reshape(width, height);
  return b;
}

void Bitmap::Resize(int32_t width, int32_t height) {
  Reshape(width, height);
  FillRect(Bounds(), 0);
}

void Bitmap::ResizeKeeping(int32_t width, int32_t height, TColor fill) {
  if (width == width_ && height == height_) return;
  Bitmap old = std::move(*this);
  *this = Bitmap();
  Reshape(width, height);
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

namespace {

// Packed 3-byte pixels whose blue, green and red bytes lie at offsets B, G and R.
template <int B, int G, int R>
void PixelsFromPacked(uint8_t* pixels, const uint8_t* packed, int32_t n) {
  for (int32_t i = 0; i < n; ++i, pixels += kPixelBytes, packed += 3) {
    pixels[0] = packed[B];
    pixels[1] = packed[G];
    pixels[2] = packed[R];
    pixels[3] = kOpaque;
  }
}

}  // namespace

void PixelsFromBgr(uint8_t* pixels, const uint8_t* bgr, int32_t n) { PixelsFromPacked<0, 1, 2>(pixels, bgr, n); }

void PixelsFromRgb(uint8_t* pixels, const uint8_t* rgb, int32_t n) { PixelsFromPacked<2, 1, 0>(pixels, rgb, n); }

void PixelsToBgr(uint8_t* bgr, const uint8_t* pixels, int32_t n) {
  for (int32_t i = 0; i < n; ++i, pixels += kPixelBytes, bgr += 3) {
    bgr[0] = pixels[0];
    bgr[1] = pixels[1];
    bgr[2] = pixels[2];
  }
}

}  // namespace plume
