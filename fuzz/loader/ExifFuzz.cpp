// Feeds arbitrary bytes to the EXIF reader, both as a JPEG's start (the APP1 search) and as a
// TIFF-structured block; the date it returns must be plain text of bounded length.
#include <cstdint>
#include <cstdlib>

#include "core/loader/Exif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const plume::ByteSpan bytes(data, size);
  for (const plume::TExifInfo& info : {plume::ReadJpegExif(bytes), plume::ReadExifTiff(bytes)}) {
    if (info.Orientation < 1 || info.Orientation > 8) std::abort();
    if (info.DateTimeOriginal.size() > 64) std::abort();
    for (char c : info.DateTimeOriginal)
      if (c < 0x20 || c > 0x7E) std::abort();
  }
  return 0;
}
