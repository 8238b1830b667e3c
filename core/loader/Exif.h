#pragma once
// What a photo's EXIF block says about it: how it was turned when it was taken (the
// orientation tag), when it was taken (DateTimeOriginal, and the plainer DateTime), its rating
// and, for a TIFF file, its stored size. One small reader for the loader (pictures shown
// upright), for captions and for the photo library's index. It reads a TIFF-structured block (the payload of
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
  std::string DateTime;                   // IFD0's date of the last change, in the same form
  int Rating = -1;                        // IFD0's Rating tag (0x4746) as written; -1 when absent
  int RatingPercent = -1;                 // IFD0's RatingPercent tag (0x4749) as written; -1 when absent
  int32_t Width = 0, Height = 0;          // IFD0's ImageWidth and ImageLength; 0 when absent
};

// Reads a TIFF-structured block ("II*\0" or "MM\0*" first). Anything unreadable is left at
// its default.
TExifInfo ReadExifTiff(ByteSpan tiff);

// One marker segment of a JPEG's header part: its marker and its payload, cut short where
// the bytes end.
struct TJpegSegment {
  uint8_t Marker = 0;
  ByteSpan Payload;
  size_t End = 0;  // where the next marker is due, from the start of the bytes walked
};

// The marker segments before a JPEG's first scan, in order. It starts after the start-of-image
// marker (or, with `atMarker`, at a marker in the middle of a file's header part) and ends at
// the scan, at the end of the bytes, or at anything that is not a marker.
class JpegSegmentWalk {
 public:
  explicit JpegSegmentWalk(ByteSpan jpeg, bool atMarker = false);
  std::optional<TJpegSegment> Next();
  // Where the walk stopped: the next marker's place when the bytes ran out before it, else
  // nothing (a scan, the end of the picture or broken bytes ended it).
  std::optional<size_t> RanOutAt() const { return ranOutAt_; }

 private:
  ByteSpan b_;
  size_t at_ = 0;
  bool ended_ = false;
  std::optional<size_t> ranOutAt_;
};

// A JPEG's EXIF block: the TIFF part of the first APP1 segment that starts "Exif\0\0", among
// the markers before the first scan, looked for within the file's first `window` bytes.
std::optional<ByteSpan> FindJpegExif(ByteSpan jpeg, size_t window = size_t{64} * 1024);

// ReadExifTiff of FindJpegExif; defaults when there is none.
TExifInfo ReadJpegExif(ByteSpan jpeg);

// True for the orientations that swap width and height (5 to 8).
constexpr bool OrientationSwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

}  // namespace plume
