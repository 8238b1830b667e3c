#pragma once
// Loading a picture file (or its bytes) into a bitmap, the decoder chosen by the
// upper-case extension: ".JPG"/".JPEG" libjpeg-turbo, ".GIF" giflib, anything else the
// shell's picture decoder (the formats PackingBounds.h bounds). Formats other than JPEG, GIF and BMP
// are flattened onto a colour.
// Every failure is a PictureLoadError.
#include <string>

#include "core/engine/Picture.h"
#include "core/loader/Decoded.h"

namespace plume {

// The extension of the file name's last component, dot included, upper-cased; "" if none.
std::string UpperExtension(const std::string& fileName);

// Pictures of these extensions keep their own pixels; all others are drawn onto a colour.
bool KeepsOwnBackground(const std::string& upperExtension);

// Decodes bytes that came from a file with `extension` (dot included, any case).
TDecoded DecodePicture(ByteSpan bytes, const std::string& extension, const TDecodeOptions& options);

// Reads and decodes a file.
TDecoded DecodePictureFile(const std::string& fileName, const TDecodeOptions& options);

// Loads a file into `picture` (FlattenPicture onto `color` where the format asks for it).
// `picture` is changed only on success.
void LoadPictureFile(TPicture& picture, const std::string& fileName, TColor color);

// The two decoders by themselves, for callers that know the format.
void LoadJpegFile(Bitmap& bitmap, const std::string& fileName);
void LoadGifFile(Bitmap& bitmap, const std::string& fileName);

}  // namespace plume
