#pragma once
// What the shells' picture decoders (Qt's reader, the system's imaging component) share, so
// that both refuse the same files and deliver the same pixels: the checks made from the
// header before any pixel buffer exists, and the way 32-bit rows with alpha become the
// engine's opaque pixels, shrunk on the way when the picture is to be shrunk anyway.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>
#include <vector>

#include "core/loader/Decoded.h"
#include "core/loader/PackingBounds.h"
#include "core/loader/Resample.h"

namespace plume {

// What `bytes` declare as `format` (lower case, as for DeclaredPicture), refused with a
// PictureLoadError when the format has no bound, the header is unreadable, the size is
// outside the picture budget (the reader's own size too, when it reports one) or the file
// is too short for it.
TDeclaredPicture CheckDeclaredPicture(ByteSpan bytes, std::string_view format, TSize readerSize);

// The size `shrink` asks for a width x height picture; nothing when it keeps its size, or
// when it asks for an empty one.
std::optional<TSize> ShrinkTargetOf(const ShrinkTarget& shrink, int32_t width, int32_t height);

// One row of `width` 32-bit pixels stored B, G, R, A (alpha not premultiplied) to the
// bitmap's opaque pixels. With `flatten`, each pixel is laid over `fill` by its alpha;
// otherwise alpha is dropped. `pixels` may be `bgra` itself.
void BgraRowToPixels(const uint8_t* bgra, int32_t width, bool flatten, TColor fill, uint8_t* pixels);

// Takes a picture's rows of bitmap pixels top to bottom and keeps them at the picture's
// size or, given a target, shrinks them to it as they come: only the result is ever held
// whole.
class PixelRowSink {
 public:
  // Allocates the result (throws bad_alloc). Sizes must be positive.
  PixelRowSink(int32_t width, int32_t height, std::optional<TSize> target);
  // Where the next row's `width` pixels are to be written: the result's own row when the
  // picture keeps its size, so decoders convert straight into it. Commit hands the row on.
  uint8_t* NextRow();
  void Commit();
  // The picture, Fitted when a target was given.
  TDecoded Take();

 private:
  std::optional<TSize> target_;
  bool resampling_ = false;
  StreamResampler stream_;
  std::vector<uint8_t> row_;  // the row being written, while resampling or past the end
  Bitmap result_;
  int32_t next_ = 0;
};

}  // namespace plume
