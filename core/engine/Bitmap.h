#pragma once
// A 32-bit bitmap stored blue, green, red and a fourth byte, row by row, top row first:
// the pixel format X11 true-colour visuals, wl_shm XRGB8888 and 32-bit DIBs all read, so
// frames reach the screen as plain row copies. The fourth byte is kept at 0xFF (opaque)
// by everything that writes pixels, so the rows also read as opaque ARGB.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/engine/PixelStorage.h"
#include "core/engine/Rect.h"

namespace plume {

using TColor = uint32_t;  // 0x00BBGGRR

constexpr int32_t kPixelBytes = 4;
constexpr uint8_t kOpaque = 0xFF;  // the fourth byte of every pixel

constexpr uint8_t RedOf(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GreenOf(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t BlueOf(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

// Rows lie a whole stride apart, so the processor's own prefetching, which follows a row,
// does not see the next piece of a narrow rectangle coming: a loop over such pieces asks
// for the piece kRowsAhead rows down while it works on this one.
constexpr int32_t kRowsAhead = 8;
inline void PrefetchRow(const uint8_t* p) { __builtin_prefetch(p, 0); }
inline void PrefetchRowForWrite(uint8_t* p) { __builtin_prefetch(p, 1); }

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int32_t width, int32_t height) { Resize(width, height); }
  // A copy's pixels are on the heap, wherever the original's are; a bitmap placed in
  // outside memory (PlaceIn) keeps its place when it is assigned to.
  Bitmap(const Bitmap& o);
  Bitmap& operator=(const Bitmap& o);
  Bitmap(Bitmap&& o) noexcept;
  Bitmap& operator=(Bitmap&& o);
  ~Bitmap() = default;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  size_t Stride() const { return stride_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  TRect Bounds() const { return TRect{0, 0, width_, height_}; }

  uint8_t* Row(int32_t y) { return pixels_ + static_cast<size_t>(y) * stride_; }
  const uint8_t* Row(int32_t y) const { return pixels_ + static_cast<size_t>(y) * stride_; }
  uint8_t* Pixel(int32_t x, int32_t y) { return Row(y) + kPixelBytes * static_cast<size_t>(x); }
  const uint8_t* Pixel(int32_t x, int32_t y) const { return Row(y) + kPixelBytes * static_cast<size_t>(x); }

  TColor PixelColor(int32_t x, int32_t y) const {
    const uint8_t* p = Pixel(x, y);
    return RGB(p[2], p[1], p[0]);
  }
  void SetPixelColor(int32_t x, int32_t y, TColor c) {
    uint8_t* p = Pixel(x, y);
    p[0] = BlueOf(c);
    p[1] = GreenOf(c);
    p[2] = RedOf(c);
    p[3] = kOpaque;
  }

  // Resizes without keeping the content (the pixels are opaque black). Sizes below 0 count as 0.
  void Resize(int32_t width, int32_t height);
  // A bitmap whose pixels are left unset, for a caller that writes every one of them next
  // (a fresh full-screen bitmap is megabytes: filling it first would be a wasted pass).
  static Bitmap Unfilled(int32_t width, int32_t height);
  // Resizes keeping the old image at the top-left corner; added area is filled with `fill`.
  void ResizeKeeping(int32_t width, int32_t height, TColor fill);
  void Clear() { Resize(0, 0); }
  // Fills the part of `r` that lies inside the bitmap.
  void FillRect(TRect r, TColor c);
  void Fill(TColor c) { FillRect(Bounds(), c); }

  bool operator==(const Bitmap& o) const;

  // From now on the pixels live in `memory` whenever it can hold them (null: the heap),
  // keeping the picture. `memory` must outlive the bitmap or a later PlaceIn.
  void PlaceIn(PixelMemory* memory);
  // The memory the pixels are in now; null when they are on the heap.
  const PixelMemory* Memory() const { return placed_ ? memory_ : nullptr; }

 private:
  // Sets the size with the pixels unset (sizes below 0 count as 0).
  void Reshape(int32_t width, int32_t height);
  // Takes `o`'s size and pixels into this bitmap's own place for them.
  void CopyPixelsOf(const Bitmap& o);
  // Takes `o`'s storage, wherever it is, leaving `o` empty and on the heap.
  void TakeStorageOf(Bitmap& o) noexcept;

  int32_t width_ = 0;
  int32_t height_ = 0;
  size_t stride_ = 0;
  uint8_t* pixels_ = nullptr;  // data_'s, or the block of memory_ when placed_
  std::vector<uint8_t, PixelAllocator<uint8_t>> data_;
  PixelMemory* memory_ = nullptr;
  bool placed_ = false;
};

// Rows of packed 3-byte pixels, as 24-bit files and some decoders hold them, to and from the
// bitmap's pixels: `n` pixels each. The Rgb form reads red, green, blue byte order.
void PixelsFromBgr(uint8_t* pixels, const uint8_t* bgr, int32_t n);
void PixelsFromRgb(uint8_t* pixels, const uint8_t* rgb, int32_t n);
void PixelsToBgr(uint8_t* bgr, const uint8_t* pixels, int32_t n);

}  // namespace plume
