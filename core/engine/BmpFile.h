#pragma once
// A small reader and writer of uncompressed 24-bit BMP files, for tools and tests.
// Only what those need: 24 bits per pixel, no compression, rows bottom-up or top-down.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/engine/Bitmap.h"

namespace plume {

// Largest picture the reader accepts: per side and in total.
constexpr int32_t kBmpMaxSide = 16384;
constexpr int64_t kBmpMaxPixels = int64_t{256} * 1024 * 1024;

// Decodes a BMP held in memory. On failure returns false and says why in `error`;
// `out` is left unchanged.
bool ReadBmp(const uint8_t* data, size_t size, Bitmap& out, std::string& error);
bool ReadBmpFile(const std::string& path, Bitmap& out, std::string& error);

// Writes `bitmap` as a bottom-up 24-bit BMP. Returns false when the file cannot be written.
bool WriteBmpFile(const std::string& path, const Bitmap& bitmap, std::string& error);

}  // namespace plume
