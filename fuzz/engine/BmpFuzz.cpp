// Feeds arbitrary bytes to the BMP reader: it must either decode a picture whose size
// agrees with its rows or refuse with a reason, never read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/engine/Bitmap.h"
#include "core/engine/BmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plume::Bitmap picture;
  std::string error;
  if (!plume::ReadBmp(data, size, picture, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (picture.Width() <= 0 || picture.Height() <= 0 || picture.Width() > plume::kBmpMaxSide ||
      picture.Height() > plume::kBmpMaxSide)
    std::abort();
  // Touch the first and last pixel so a wrongly sized buffer shows under the sanitizers.
  volatile uint8_t sink = picture.Pixel(0, 0)[0];
  sink = picture.Pixel(picture.Width() - 1, picture.Height() - 1)[2];
  (void)sink;
  return 0;
}
