#pragma once
// The first frame of a GIF through giflib, on a canvas of the file's logical screen.
// Before giflib sees the data, the record structure up to the first image is walked and
// both the screen and the first image's sizes are checked against the limits.
#include "core/loader/Decoded.h"

namespace plume {

struct TGifLayout {
  TSize Screen;
  TRect FirstImage;       // in screen coordinates
  size_t ImageData = 0;   // offset of what follows the first image descriptor
};

// Walks header, colour tables and extension blocks up to the first image descriptor.
// Nothing when the data is not a GIF, has no image, or ends early.
std::optional<TGifLayout> ReadGifLayout(ByteSpan bytes);

TDecoded DecodeGif(ByteSpan bytes);

}  // namespace plume
