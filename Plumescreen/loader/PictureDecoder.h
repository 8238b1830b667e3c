#pragma once
// Formats other than those decoded here (JPEG, GIF) are read by the shell's picture decoder:
// Qt's image reader on Linux, the system's imaging component on Windows.
#include <string>

#include "Plumescreen/loader/Decoded.h"

namespace plume {

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // Decodes `bytes` as `format` (the extension without the dot, any case; empty: guessed from
  // the bytes). With `flatten`, the picture is drawn onto a bitmap filled with `fill`, so its
  // transparent parts show that colour. Throws PictureLoadError when it cannot.
  virtual TDecoded Decode(ByteSpan bytes, const std::string& format, bool flatten, TColor fill) = 0;
};

// The shell's decoder; it refuses every picture where the shell has none.
PictureDecoder& ShellPictureDecoder();

}  // namespace plume
