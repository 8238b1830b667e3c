#pragma once
// Every format other than JPEG and GIF, through Qt's image reader chosen by the file's
// extension alone (BMP, PNG, ICO, and TIFF or WebP where the image-format plugins are
// present: the formats PackingBounds.h bounds).
#include <string>

#include "core/loader/Decoded.h"

class QImage;

namespace plume {

// `format` is the extension without the dot, in any case; formats without a packing bound
// are not read. With `flatten`, the picture is laid over `fill`, so its transparent parts
// show that colour. A picture that `shrink` asks to shrink is delivered at that size
// (Fitted), decoded small where the reader can, else shrunk row by row as it is converted.
// With `upright`, the reader turns the picture by its orientation tag (Qt's automatic
// transformation) and `shrink` is asked about the upright size; without, the tag is ignored.
TDecoded DecodeWithQt(ByteSpan bytes, const std::string& format, bool flatten, TColor fill,
                      const ShrinkTarget& shrink = {}, bool upright = true);

// Copies any QImage into a bitmap (alpha is dropped, not blended: every pixel opaque).
Bitmap BitmapFromImage(const QImage& image);

}  // namespace plume
