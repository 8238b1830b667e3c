#pragma once
// What the shells' picture decoders (Qt's reader, the system's imaging component) share, so
// that both refuse the same files and deliver the same pixels: the checks made from the
// header before any pixel buffer exists, and the way 32-bit rows become the engine's BGR24
// rows, shrunk on the way when the picture is to be shrunk anyway.
#include <cstdint>
#include <optional>
#include <string_view>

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

// One row of `width` 32-bit pixels stored B, G, R, A (alpha not premultiplied) to BGR24.
// With `flatten`, each pixel is laid over `fill` by its alpha; otherwise alpha is dropped.
void BgraRowToBgr(const uint8_t* bgra, int32_t width, bool flatten, TColor fill, uint8_t* bgr);

// Takes a picture's BGR24 rows top to bottom and keeps them at the picture's size or, given
// a target, shrinks them to it as they come: only the result is ever held whole.
class BgrRowSink {
 public:
  // Allocates the result (throws bad_alloc). Sizes must be positive.
  BgrRowSink(int32_t width, int32_t height, std::optional<TSize> target);
  void Push(const uint8_t* row);
  // The picture, Fitted when a target was given.
  TDecoded Take();

 private:
  std::optional<TSize> target_;
  bool resampling_ = false;
  StreamResampler stream_;
  Bitmap result_;
  int32_t next_ = 0;
};

}  // namespace plume
