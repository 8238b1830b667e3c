#pragma once
// HEIC and AVIF files made at test time with libheif's and libavif's own encoders (x265, aom).
#include <cstdint>
#include <vector>

#include "core/engine/Bitmap.h"

namespace plume::fixtures {

// Empty where libheif has no HEVC encoder.
std::vector<uint8_t> EncodeHeic(const Bitmap& picture, int quality = 90);
// With AVIF's own rotation (`angle` quarter turns anticlockwise) and mirror (`mirror`: -1
// none, 0 top-bottom, 1 left-right). Empty where libavif has no AV1 encoder.
std::vector<uint8_t> EncodeAvif(const Bitmap& picture, int angle = 0, int mirror = -1);

}  // namespace plume::fixtures
