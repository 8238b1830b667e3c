// Feeds arbitrary bytes to the HEIC/HEIF and AVIF decoders (libheif, libavif). The first byte
// picks the format and whether a shrink target is asked for; the rest is the file.
#include <array>
#include <cstdint>
#include <optional>

#include "core/loader/PictureError.h"
#include "core/loader/PictureFile.h"

namespace {

constexpr std::array<const char*, 3> kExtensions{".HEIC", ".HEIF", ".AVIF"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t selector = data[0];
  plume::TDecodeOptions options;
  options.FlattenColor = 0x00808080;
  if (selector & 0x80)
    options.Shrink = [](int32_t w, int32_t h) { return std::optional<plume::TSize>(plume::TSize{w / 3 + 1, h / 5 + 1}); };
  try {
    plume::DecodePicture(plume::ByteSpan(data + 1, size - 1), kExtensions[selector % kExtensions.size()], options);
  } catch (const plume::PictureLoadError&) {
  }
  return 0;
}
