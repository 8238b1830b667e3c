#pragma once
// The part of an ISO base media file (HEIF, AVIF) that says what its primary picture is: the
// boxes of its `meta` box. Only the few boxes needed are read, each at a fixed depth (no
// recursion), every size checked against the bytes there are; boxes cut short give what
// they hold.
#include <cstdint>
#include <optional>

#include "core/loader/Decoded.h"

namespace plume {

// What the brands of a file's `ftyp` box make it.
enum class TIsoBrand : uint8_t { NotIso, Heif, Avif, Other };

TIsoBrand IsoBrandOf(ByteSpan head);

// Where an item's data lies in the file.
struct TItemPlace {
  uint64_t Offset = 0;
  uint64_t Size = 0;
};

struct TIsoPicture {
  int32_t Width = 0, Height = 0;     // the primary item's `ispe`; 0 when unknown
  std::optional<TItemPlace> Exif;    // the first `Exif` item's first extent
};

// Reads the top-level `meta` box found in `head` (the file's first bytes).
TIsoPicture ReadIsoPicture(ByteSpan head);

}  // namespace plume
