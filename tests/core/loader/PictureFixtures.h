#pragma once
// Small pictures made in memory by the tests themselves: JPEG through libjpeg's encoder,
// GIF through giflib's encoder, other formats through QImage::save.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/Bitmap.h"

namespace plume::fixtures {

using Bytes = std::vector<uint8_t>;

// A bitmap whose colour at (x, y) is `colour(x, y)`.
Bitmap Painted(int32_t width, int32_t height, const std::function<TColor(int32_t, int32_t)>& colour);
Bitmap Solid(int32_t width, int32_t height, TColor colour);

Bytes EncodeJpeg(const Bitmap& bitmap, int quality = 90, bool progressive = false);
// The same with `exifTiff` (a TIFF-structured block, see ExifBlock.h) as its APP1 "Exif" segment.
Bytes EncodeJpegWithExif(const Bitmap& bitmap, const Bytes& exifTiff, int quality = 90);
// A CMYK JPEG of `bitmap`, stored inverted as Adobe writes it: cyan holds red, magenta
// green, yellow blue, and black is 255 (no black ink).
Bytes EncodeCmykJpeg(const Bitmap& bitmap, int quality = 95);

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

// A flat-colour picture as Qt's writer stores it: legitimate files as dense as they come.
// `quality` goes to the writer (-1 its default, 100 lossless WebP); `compression` too
// (TIFF: 0 none, 1 LZW). `indexed` stores a one-colour palette picture.
Bytes FlatWithQt(int32_t width, int32_t height, const char* format, int quality = -1, int compression = -1,
                 bool indexed = false);

// Files whose headers declare a width x height picture but hold next to no picture data:
// what a lying or cut-off file looks like to a reader that trusts its header.
Bytes HollowPng(uint32_t width, uint32_t height);
Bytes HollowTiff(uint32_t width, uint32_t height, uint16_t compression);
Bytes HollowRleBmp(int32_t width, int32_t height);
Bytes HollowIco(int32_t width, int32_t height);  // the entry defers to its BMP header's size
Bytes IcoHolding(const Bytes& png);              // one entry that is a whole PNG file
Bytes HollowWebp(uint32_t width, uint32_t height);  // lossless
// A GIF screen and image descriptor declaring width x height, cut after `keep` bytes.
Bytes GifHeader(uint16_t width, uint16_t height, size_t keep);

// Writes an 8-bit RGB PNG of smooth diagonal bands row by row, never holding the picture,
// so pictures far larger than the tests' memory can be made.
void WriteBandsPng(const std::string& path, int32_t width, int32_t height);

void WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace plume::fixtures
