#pragma once
// The one budget every picture decoder checks right after reading a header and before
// allocating any pixel buffer, so a file that lies about its size costs nothing.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace plume {

struct PictureLimits {
  int64_t MaxSide = 16384;
  int64_t MaxPixels = int64_t{256} * 1024 * 1024;
  // Compressed input larger than this is not read at all.
  size_t MaxFileBytes = size_t{512} * 1024 * 1024;

  // True for a non-empty image inside the budget.
  constexpr bool Allows(int64_t width, int64_t height) const {
    if (width <= 0 || height <= 0) return false;
    if (width > MaxSide || height > MaxSide) return false;
    return width * height <= MaxPixels;  // both factors are at most MaxSide here
  }
};

// The budget shared by every loader.
inline constexpr PictureLimits kPictureLimits{};

// a * b, or nothing when either factor is negative or the product overflows size_t.
constexpr std::optional<size_t> CheckedMul(int64_t a, int64_t b) {
  if (a < 0 || b < 0) return std::nullopt;
  const auto ua = static_cast<uint64_t>(a);
  const auto ub = static_cast<uint64_t>(b);
  if (ua != 0 && ub > SIZE_MAX / ua) return std::nullopt;
  return static_cast<size_t>(ua * ub);
}

}  // namespace plume
