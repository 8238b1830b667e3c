#pragma once
// Every format other than JPEG and GIF, through Qt's image reader chosen by the file's
// extension (BMP, PNG, ICO, and TIFF or WebP where the image-format plugins are present).
#include <string>

#include "Plumescreen/loader/Decoded.h"

class QImage;

namespace plume {

// `format` is the extension without the dot, in any case. With `flatten`, the picture is
// drawn onto a bitmap filled with `fill`, so its transparent parts show that colour.
TDecoded DecodeWithQt(ByteSpan bytes, const std::string& format, bool flatten, TColor fill);

// Copies any QImage into a 24-bit bitmap (alpha is dropped, not blended).
Bitmap BitmapFromImage(const QImage& image);

}  // namespace plume
