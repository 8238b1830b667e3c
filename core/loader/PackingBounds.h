#pragma once
// How short a file can honestly be for the picture its header declares. Every format packs
// pixels at most so densely (deflate 1032:1, a run of 128 bytes in two...), so a file
// shorter than that bound for its declared size is lying and is refused before any pixel
// buffer exists. One row per format handed to the shell's reader (Qt's, or the system's
// imaging component); a format without a row is not read at all.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/loader/Decoded.h"

namespace plume {

struct TDeclaredPicture {
  int64_t Width = 0;
  int64_t Height = 0;
  uint64_t LeastBytes = 0;          // the shortest file of this format that can hold it
  bool ScalesWhileDecoding = false; // Qt's reader shrinks it row by row when asked
};

// What `bytes`, read as `format` (the lower-case extension), declare. `readerSize` is the
// size the shell's reader reports from the header (-1 when it reports none), used by formats
// whose header we do not read ourselves. Nothing when the format has no row, its header is not
// that format's, or it uses a coding whose density is unbounded or unknown.
std::optional<TDeclaredPicture> DeclaredPicture(ByteSpan bytes, std::string_view format, TSize readerSize);

bool HasPackingBound(std::string_view format);

// The pixel size a WebP file's first chunk declares (lossy, lossless or extended); nothing
// when the bytes do not start a WebP file of one of those kinds.
std::optional<TSize> WebpDeclaredSize(ByteSpan bytes);

}  // namespace plume
