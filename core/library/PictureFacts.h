#pragma once
// What a picture file says about itself in its first bytes, read without decoding it: its
// kind (from the content, never the name), its stored pixel size, its EXIF orientation, when
// it was taken and its star rating. For the photo library's index, so reading a file costs
// one open and one read of its first 16 KiB; a further read only where the file says that a
// block needed lies beyond them (a JPEG's frame header behind a large EXIF block, a HEIF
// file's Exif item). Nothing read is trusted: every offset and length is checked, and broken
// or hostile bytes give what could be read before the break.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/loader/Decoded.h"

namespace plume {

// Other: a picture file whose facts are not read here (JPEG XL, an ISO media file of another
// brand).
enum class TPictureKind : uint8_t { Unknown = 0, Jpeg, Png, Gif, Bmp, Tiff, Webp, Heif, Avif, Other };

// A moment as the camera's clock wrote it: seconds from 1970-01-01 00:00:00 of that same
// wall clock (no time zone), so dates compare as they read.
using TWallSeconds = int64_t;

struct TPictureFacts {
  TPictureKind Kind = TPictureKind::Unknown;  // from the content's signature, not the name
  int32_t Width = 0, Height = 0;              // stored pixel size; 0 when unknown
  int Orientation = 1;                        // EXIF 1..8
  std::optional<TWallSeconds> Taken;          // EXIF DateTimeOriginal (else DateTime)
  int Rating = -1;                            // 0..5 stars; -1 when the file has none
  bool operator==(const TPictureFacts&) const = default;
};

// How much of a file's start is read first.
inline constexpr size_t kPictureHeadBytes = size_t{16} * 1024;

// A block of the file that the bytes read so far point at but do not hold, and what it is.
struct TFurtherPart {
  enum class TWhat : uint8_t { JpegMarkers, ExifItem };
  TWhat What = TWhat::JpegMarkers;
  uint64_t Offset = 0;
  size_t Size = 0;
  // What a JPEG's segments have settled so far: only its first EXIF block counts, and an
  // XMP rating outranks the EXIF ones.
  bool ExifRead = false;
  bool XmpRated = false;
};

// The facts `head` (a file's first bytes) holds. Where a block needed lies beyond it,
// `further`, when given, is set to where; ReadFurtherFacts takes that block's bytes.
TPictureFacts ReadPictureFacts(ByteSpan head, std::optional<TFurtherPart>* further = nullptr);

// Adds what the bytes of `part` say to `facts`; the next part to read, if any.
std::optional<TFurtherPart> ReadFurtherFacts(const TFurtherPart& part, ByteSpan bytes, TPictureFacts& facts);

// The facts of a file, through the platform's file reading; nothing when it cannot be read
// (missing, not a regular file, a read error).
std::optional<TPictureFacts> ReadPictureFactsFile(const std::string& path);
// The same through `read`, which reads up to into.size() bytes from `offset` and says how many
// came in `got`; false when the file cannot be read.
using TFactsReader = std::function<bool(uint64_t offset, std::span<uint8_t> into, size_t& got)>;
std::optional<TPictureFacts> ReadPictureFactsWith(const TFactsReader& read);

// An EXIF date, "YYYY:MM:DD HH:MM:SS", as wall-clock seconds; nothing for a date that cannot
// be (month 0, February 30, hour 24...).
std::optional<TWallSeconds> WallSecondsOf(std::string_view exifDate);

}  // namespace plume
