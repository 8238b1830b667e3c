// Feeds arbitrary bytes to the HEIC/HEIF and AVIF decoders (libheif, libavif). The first byte
// picks the format and whether a shrink target is asked for; the rest is the file.
#include <array>
#include <cstdint>

#include "fuzz/loader/DecodeInput.h"

namespace {

constexpr std::array<const char*, 3> kExtensions{".HEIC", ".HEIF", ".AVIF"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return plume::fuzz::DecodeInput(data, size, kExtensions);
}
