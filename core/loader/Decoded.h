#pragma once
// What every decoder takes and gives back.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "core/engine/Bitmap.h"

namespace plume {

struct TSize {
  int32_t Width = 0;
  int32_t Height = 0;
  constexpr bool operator==(const TSize&) const = default;
};

// Given a picture's original size, the exact size it will be shrunk to, or nothing when it
// keeps its size. A decoder that can shrink while decoding (JPEG) delivers that size directly.
using ShrinkTarget = std::function<std::optional<TSize>(int32_t width, int32_t height)>;

struct TDecodeOptions {
  TColor FlattenColor = 0;  // what transparent parts of flattened formats show
  ShrinkTarget Shrink;      // may be empty; asked about the upright size
  bool Upright = true;      // turn the picture by its orientation metadata (EXIF, or the
                            // format's own); HEIF's own transformations always apply
};

struct TDecoded {
  Bitmap Graphic;
  bool Fitted = false;  // Graphic already has the size Shrink asked for
};

using ByteSpan = std::span<const uint8_t>;

}  // namespace plume
