#pragma once
// Small pictures made in memory by the tests themselves: JPEG through libjpeg's encoder,
// GIF through giflib's encoder, other formats through QImage::save.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Plumescreen/engine/Bitmap.h"

namespace plume::fixtures {

using Bytes = std::vector<uint8_t>;

// A bitmap whose colour at (x, y) is `colour(x, y)`.
Bitmap Painted(int32_t width, int32_t height, const std::function<TColor(int32_t, int32_t)>& colour);
Bitmap Solid(int32_t width, int32_t height, TColor colour);

Bytes EncodeJpeg(const Bitmap& bitmap, int quality = 90, bool progressive = false);

// A GIF whose first frame is `indices` (width x height) over `palette`; `transparent` is a
// palette index or -1. `frames` repeats the frame to make an animation.
struct GifSpec {
  int32_t Width = 0, Height = 0;
  std::vector<TColor> Palette;  // up to 256 entries
  std::vector<uint8_t> Indices;
  int Transparent = -1;
  int BackgroundIndex = 0;
  int Frames = 1;
  bool Interlaced = false;
};
Bytes EncodeGif(const GifSpec& spec);

// Through Qt: "bmp", "png", "ico", "tiff"... `alpha` keeps a 32-bit image with the given
// alpha channel function (255 = opaque).
Bytes EncodeWithQt(const Bitmap& bitmap, const char* format, const std::function<uint8_t(int32_t, int32_t)>& alpha = {});

void WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace plume::fixtures
