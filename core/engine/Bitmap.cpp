/*
 * Keeps the pixels either in the bitmap's own heap vector or in a block reserved from a
 * PixelMemory; pixels_ points at whichever is current and placed_ says which. Reshape alone sizes
 * the storage and picks its place. Copies go through CopyPixelsOf, which keeps this bitmap's
 * place, and moves go through TakeStorageOf, which takes the other bitmap's storage.
 */
#include "core/engine/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace plume {

Bitmap::Bitmap(const Bitmap& o) : width_(o.width_), height_(o.height_), stride_(o.stride_) {
  // Sized unset, then one copy (an element-wise copy through the allocator is far slower).
  const size_t bytes = stride_ * static_cast<size_t>(height_);
  data_.resize(bytes);
  pixels_ = data_.data();
  // An empty bitmap may have null pixels, which memcpy must not receive.
  if (bytes != 0) std::memcpy(pixels_, o.pixels_, bytes);
}

Bitmap& Bitmap::operator=(const Bitmap& o) {
  if (this != &o) CopyPixelsOf(o);
  return *this;
}

Bitmap::Bitmap(Bitmap&& o) noexcept { TakeStorageOf(o); }

Bitmap& Bitmap::operator=(Bitmap&& o) {
  if (this == &o) return *this;
  // Placed pixels stay where they are placed: the picture is copied in.
  if (memory_ != nullptr)
    CopyPixelsOf(o);
  else
    TakeStorageOf(o);
  return *this;
}

void Bitmap::CopyPixelsOf(const Bitmap& o) {
  Reshape(o.width_, o.height_);
  if (!IsEmpty()) std::memcpy(pixels_, o.pixels_, stride_ * static_cast<size_t>(height_));
}

void Bitmap::TakeStorageOf(Bitmap& o) noexcept {
  width_ = o.width_;
  height_ = o.height_;
  stride_ = o.stride_;
  pixels_ = o.pixels_;
  data_ = std::move(o.data_);
  memory_ = o.memory_;
  placed_ = o.placed_;
  // With memory_ cleared, `o` is back on the heap, so a later move into it takes storage again.
  o.width_ = o.height_ = 0;
  o.stride_ = 0;
  o.pixels_ = nullptr;
  o.memory_ = nullptr;
  o.placed_ = false;
}

void Bitmap::Reshape(int32_t width, int32_t height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // A 5x0 request becomes 0x0, so both sizes agree that the bitmap is empty.
  if (width_ == 0 || height_ == 0) width_ = height_ = 0;
  stride_ = static_cast<size_t>(width_) * kPixelBytes;
  const size_t bytes = stride_ * static_cast<size_t>(height_);
  if (memory_ != nullptr) {
    uint8_t* block = memory_->Reserve(bytes);
    // A null block means the memory cannot hold this size, and the pixels fall back to the heap
    // below.
    placed_ = block != nullptr;
    if (placed_) {
      pixels_ = block;
      // Swapping with an empty vector frees the heap buffer, which clear would keep.
      std::vector<uint8_t, PixelAllocator<uint8_t>>().swap(data_);
      return;
    }
  }
  // Clearing keeps the storage, so a bitmap reshaped to a size it had before allocates nothing.
  data_.clear();
  data_.resize(bytes);
  pixels_ = data_.data();
}

void Bitmap::PlaceIn(PixelMemory* memory) {
  if (memory == memory_) return;
  Bitmap old = std::move(*this);
  memory_ = memory;
  CopyPixelsOf(old);
  // The old memory is asked to reserve nothing only after the picture has been copied out of its
  // block.
  if (old.placed_) old.memory_->Reserve(0);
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
  // The same size returns at once, so `fill` is not applied.
  if (width == width_ && height == height_) return;
  // Pixels in outside memory stay there; their block may move, so the old image is copied.
  Bitmap old;
  // For heap pixels the move avoids a copy: data_ is moved out, and Reshape then gives this bitmap
  // a new vector.
  if (memory_ != nullptr)
    old = *this;
  else
    old = std::move(*this);
  Reshape(width, height);
  Fill(fill);
  // Growing 100x50 to 80x60 copies 80 columns of 50 rows, and rows 50 to 59 keep `fill`.
  const int32_t w = std::min(width_, old.width_);
  const int32_t h = std::min(height_, old.height_);
  for (int32_t y = 0; y < h; ++y) std::memcpy(Row(y), old.Row(y), static_cast<size_t>(w) * kPixelBytes);
}

void Bitmap::FillRect(TRect r, TColor c) {
  r = Intersect(r, Bounds());
  if (r.IsEmpty()) return;
  // TColor is 0x00BBGGRR. The bytes are laid out in pixel order and read as one word, so each
  // pixel is written by a single four-byte copy whatever the machine's byte order.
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

// With offsets 2,1,0, the red at packed offset 0 lands in pixel byte 2.
void PixelsFromRgb(uint8_t* pixels, const uint8_t* rgb, int32_t n) { PixelsFromPacked<2, 1, 0>(pixels, rgb, n); }

void PixelsToBgr(uint8_t* bgr, const uint8_t* pixels, int32_t n) {
  for (int32_t i = 0; i < n; ++i, pixels += kPixelBytes, bgr += 3) {
    bgr[0] = pixels[0];
    bgr[1] = pixels[1];
    bgr[2] = pixels[2];
  }
}

}  // namespace plume
