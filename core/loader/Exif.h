#pragma once
// What a photo's EXIF block says about it: how it was turned when it was taken (the
// orientation tag) and when it was taken (DateTimeOriginal). One small reader for the loader
// (pictures shown upright) and for captions. It reads a TIFF-structured block (the payload of
// a JPEG's APP1 "Exif" segment) and never trusts it: every offset and count is checked
// against the block, only IFD0 and the one Exif IFD it points to are visited (no recursion,
// no chains), and a broken block gives what could be read before the break.
#include <cstdint>
#include <optional>
#include <string>

#include "core/loader/Decoded.h"

namespace plume {

// The eight EXIF orientations: how the stored rows are to be turned for showing.
// 1 as stored; 2 mirrored left-right; 3 turned 180 degrees; 4 mirrored top-bottom;
// 5 mirrored along the main diagonal (transposed); 6 turned 90 degrees clockwise;
// 7 mirrored along the other diagonal; 8 turned 90 degrees anticlockwise.
inline constexpr int kOrientationUpright = 1;

struct TExifInfo {
  int Orientation = kOrientationUpright;  // 1..8; 1 when absent or out of range
  std::string DateTimeOriginal;           // "YYYY:MM:DD HH:MM:SS" as written; empty when absent
};

// Reads a TIFF-structured block ("II*\0" or "MM\0*" first). Anything unreadable is left at
// its default.
TExifInfo ReadExifTiff(ByteSpan tiff);

// A JPEG's EXIF block: the TIFF part of the first APP1 segment that starts "Exif\0\0", among
// the markers before the first scan, looked for within the file's first `window` bytes.
std::optional<ByteSpan> FindJpegExif(ByteSpan jpeg, size_t window = size_t{64} * 1024);

// ReadExifTiff of FindJpegExif; defaults when there is none.
TExifInfo ReadJpegExif(ByteSpan jpeg);

// True for the orientations that swap width and height (5 to 8).
constexpr bool OrientationSwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace plume
