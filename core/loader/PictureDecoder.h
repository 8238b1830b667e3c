#pragma once
// Formats other than those decoded here (JPEG, GIF) are read by the shell's picture decoder:
// Qt's image reader on Linux, the system's imaging component on Windows.
#include <string>

#include "core/loader/Decoded.h"

namespace plume {

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // Decodes `bytes` as `format` (the extension without the dot, any case; empty: guessed from
  // the bytes). With `flatten`, the picture is drawn onto a bitmap filled with `fill`, so its
  // transparent parts show that colour. A picture that `shrink` asks to shrink is delivered
  // at that size (Fitted) where the decoder can. With `upright`, the picture is turned by its
  // orientation metadata first (and `shrink` asked about the upright size). Throws
  // PictureLoadError when it cannot.
  virtual TDecoded Decode(ByteSpan bytes, const std::string& format, bool flatten, TColor fill,
                          const ShrinkTarget& shrink, bool upright) = 0;
};

// The decoder the shell installed; until one is installed, one that refuses every picture.
PictureDecoder& ShellPictureDecoder();
// Makes `decoder` the shell's decoder; it must live as long as the program may decode.
// nullptr puts back the refusing one. Each shell installs its own before its first picture.
void InstallShellPictureDecoder(PictureDecoder* decoder);

}  // namespace plume
