#include "core/loader/Exif.h"

#include <algorithm>

namespace plume {
namespace {

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagDateTimeOriginal = 0x9003;
constexpr uint16_t kTypeAscii = 2;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
// DateTimeOriginal is 20 bytes by definition; writers that pad it get a little room.
constexpr uint32_t kLongestDateText = 64;

class TiffReader {
 public:
  explicit TiffReader(ByteSpan b) : b_(b) {}

  bool ReadHeader() {
    if (b_.size() < 8) return false;
    if (b_[0] == 'I' && b_[1] == 'I') {
      little_ = true;
    } else if (b_[0] == 'M' && b_[1] == 'M') {
      little_ = false;
    } else {
      return false;
    }
    return U16(2) == 42;
  }
  uint32_t FirstIfd() const { return U32(4); }
  size_t Size() const { return b_.size(); }

  uint16_t U16(size_t at) const {
    if (at > b_.size() || b_.size() - at < 2) return 0;
    return little_ ? static_cast<uint16_t>(b_[at] | b_[at + 1] << 8) : static_cast<uint16_t>(b_[at] << 8 | b_[at + 1]);
  }
  uint32_t U32(size_t at) const {
    if (at > b_.size() || b_.size() - at < 4) return 0;
    const uint32_t a = b_[at], c = b_[at + 1], d = b_[at + 2], e = b_[at + 3];
    return little_ ? (a | c << 8 | d << 16 | e << 24) : (a << 24 | c << 16 | d << 8 | e);
  }
  ByteSpan Bytes(size_t at, size_t count) const {
    if (at > b_.size() || b_.size() - at < count) return {};
    return b_.subspan(at, count);
  }

 private:
  ByteSpan b_;
  bool little_ = true;
};

struct IfdEntry {
  uint16_t Tag, Type;
  uint32_t Count;
  size_t ValueAt;  // where the value (or its offset) is stored: the entry's last four bytes
};

// Calls `visit` for each entry of the IFD at `offset` that lies wholly inside the block.
template <typename Visit>
void ForEachEntry(const TiffReader& r, uint32_t offset, Visit&& visit) {
  if (offset < 8 || offset > r.Size() || r.Size() - offset < 2) return;
  const size_t count = r.U16(offset);
  const size_t fits = (r.Size() - offset - 2) / 12;  // entries the block can hold from here
  for (size_t i = 0; i < std::min(count, fits); ++i) {
    const size_t at = offset + 2 + 12 * i;
    visit(IfdEntry{r.U16(at), r.U16(at + 2), r.U32(at + 4), at + 8});
  }
}

int OrientationOf(const TiffReader& r, const IfdEntry& e) {
  if (e.Count < 1) return kOrientationUpright;
  uint32_t value = 0;
  if (e.Type == kTypeShort)
    value = r.U16(e.ValueAt);
  else if (e.Type == kTypeLong)
    value = r.U32(e.ValueAt);
  return value >= 1 && value <= 8 ? static_cast<int>(value) : kOrientationUpright;
}

std::string TextOf(const TiffReader& r, const IfdEntry& e) {
  if (e.Type != kTypeAscii || e.Count == 0 || e.Count > kLongestDateText) return {};
  const ByteSpan raw = e.Count <= 4 ? r.Bytes(e.ValueAt, e.Count) : r.Bytes(r.U32(e.ValueAt), e.Count);
  std::string text;
  for (uint8_t c : raw) {
    if (c == 0) break;
    if (c < 0x20 || c > 0x7E) return {};  // a date is plain printable text
    text.push_back(static_cast<char>(c));
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

TExifInfo ReadExifTiff(ByteSpan tiff) {
  TExifInfo info;
  TiffReader r(tiff);
  if (!r.ReadHeader()) return info;
  const uint32_t ifd0 = r.FirstIfd();
  uint32_t exifIfd = 0;
  ForEachEntry(r, ifd0, [&](const IfdEntry& e) {
    if (e.Tag == kTagOrientation) info.Orientation = OrientationOf(r, e);
    if (e.Tag == kTagExifIfd && (e.Type == kTypeLong || e.Type == 13 /* IFD */) && e.Count == 1) exifIfd = r.U32(e.ValueAt);
  });
  // The one sub-IFD visited; pointing it back at IFD0 only reads IFD0 once more.
  if (exifIfd != 0) {
    ForEachEntry(r, exifIfd, [&](const IfdEntry& e) {
      if (e.Tag == kTagDateTimeOriginal && info.DateTimeOriginal.empty()) info.DateTimeOriginal = TextOf(r, e);
    });
  }
  return info;
}

std::optional<ByteSpan> FindJpegExif(ByteSpan jpeg, size_t window) {
  const ByteSpan b = jpeg.first(std::min(jpeg.size(), window));
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return std::nullopt;  // not at a marker: the header part is broken
    const uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // Markers without a length; a scan or the end means no EXIF came before it.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;
    const size_t length = static_cast<size_t>(b[at + 2]) << 8 | b[at + 3];
    if (length < 2) return std::nullopt;
    const size_t payload = at + 4, payloadSize = length - 2;
    if (marker == 0xE1 && payloadSize >= 6 && payload + 6 <= b.size() &&
        std::equal(b.begin() + static_cast<std::ptrdiff_t>(payload), b.begin() + static_cast<std::ptrdiff_t>(payload + 6),
                   "Exif\0\0")) {
      // A segment cut by the window still yields what lies inside it.
      const size_t end = std::min(b.size(), payload + payloadSize);
      return b.subspan(payload + 6, end - payload - 6);
    }
    at = payload + payloadSize;
  }
  return std::nullopt;
}

TExifInfo ReadJpegExif(ByteSpan jpeg) {
  const auto tiff = FindJpegExif(jpeg);
  return tiff ? ReadExifTiff(*tiff) : TExifInfo{};
}

}  // namespace plume
