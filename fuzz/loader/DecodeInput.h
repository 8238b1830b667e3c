#pragma once
// The loader fuzzers' one input: the first byte picks the extension among `extensions` and
// whether a shrink target is asked for; the rest is the file, decoded as the loader does.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/loader/PictureError.h"
#include "core/loader/PictureFile.h"

namespace plume::fuzz {

template <size_t N>
int DecodeInput(const uint8_t* data, size_t size, const std::array<const char*, N>& extensions) {
  if (size < 1) return 0;
  const uint8_t selector = data[0];
  TDecodeOptions options;
  options.FlattenColor = 0x00808080;
  if (selector & 0x80)
    options.Shrink = [](int32_t w, int32_t h) { return std::optional<TSize>(TSize{w / 3 + 1, h / 5 + 1}); };
  try {
    DecodePicture(ByteSpan(data + 1, size - 1), extensions[selector % N], options);
  } catch (const PictureLoadError&) {
  }
  return 0;
}

}  // namespace plume::fuzz
