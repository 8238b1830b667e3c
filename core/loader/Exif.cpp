#include "core/loader/Exif.h"

#include <algorithm>

namespace plume {
namespace {

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagDateTimeOriginal = 0x9003;
constexpr uint16_t kTagDateTime = 0x0132;
constexpr uint16_t kTagImageWidth = 0x0100;
constexpr uint16_t kTagImageLength = 0x0101;
constexpr uint16_t kTagRating = 0x4746;
constexpr uint16_t kTagRatingPercent = 0x4749;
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

// The first value of a SHORT or LONG entry; nothing for other types.
std::optional<uint32_t> NumberOf(const TiffReader& r, const IfdEntry& e) {
  if (e.Count < 1) return std::nullopt;
  if (e.Type == kTypeShort) return r.U16(e.ValueAt);
  if (e.Type == kTypeLong) return r.U32(e.ValueAt);
  return std::nullopt;
}

int OrientationOf(const TiffReader& r, const IfdEntry& e) {
  const uint32_t value = NumberOf(r, e).value_or(0);
  return value >= 1 && value <= 8 ? static_cast<int>(value) : kOrientationUpright;
}

// A SHORT or LONG value that fits an int; `absent` otherwise.
int SmallNumberOf(const TiffReader& r, const IfdEntry& e, int absent) {
  const auto value = NumberOf(r, e);
  return value && *value <= 0x7FFFFFFFu ? static_cast<int>(*value) : absent;
}

void ReadIfd0Entry(const TiffReader& r, const IfdEntry& e, TExifInfo& info, uint32_t& exifIfd) {
  switch (e.Tag) {
    case kTagOrientation: info.Orientation = OrientationOf(r, e); break;
    case kTagDateTime: if (info.DateTime.empty()) info.DateTime = TextOf(r, e); break;
    case kTagImageWidth: info.Width = SmallNumberOf(r, e, 0); break;
    case kTagImageLength: info.Height = SmallNumberOf(r, e, 0); break;
    case kTagRating: info.Rating = SmallNumberOf(r, e, -1); break;
    case kTagRatingPercent: info.RatingPercent = SmallNumberOf(r, e, -1); break;
    case kTagExifIfd:
      if ((e.Type == kTypeLong || e.Type == 13 /* IFD */) && e.Count == 1) exifIfd = r.U32(e.ValueAt);
      break;
    default: break;
  }
}

}  // namespace

TExifInfo ReadExifTiff(ByteSpan tiff) {
  TExifInfo info;
  TiffReader r(tiff);
  if (!r.ReadHeader()) return info;
  const uint32_t ifd0 = r.FirstIfd();
  uint32_t exifIfd = 0;
  ForEachEntry(r, ifd0, [&](const IfdEntry& e) { ReadIfd0Entry(r, e, info, exifIfd); });
  // The one sub-IFD visited; pointing it back at IFD0 only reads IFD0 once more.
  if (exifIfd != 0) {
    ForEachEntry(r, exifIfd, [&](const IfdEntry& e) {
      if (e.Tag == kTagDateTimeOriginal && info.DateTimeOriginal.empty()) info.DateTimeOriginal = TextOf(r, e);
    });
  }
  return info;
}

JpegSegmentWalk::JpegSegmentWalk(ByteSpan jpeg, bool atMarker) : b_(jpeg), at_(atMarker ? 0 : 2) {
  ended_ = !atMarker && (b_.size() < 4 || b_[0] != 0xFF || b_[1] != 0xD8);
}

std::optional<TJpegSegment> JpegSegmentWalk::Next() {
  const ByteSpan b = b_;
  while (!ended_ && at_ + 4 <= b.size()) {
    if (b[at_] != 0xFF) break;  // not at a marker: the header part is broken
    const uint8_t marker = b[at_ + 1];
    if (marker == 0xFF) {  // fill byte
      ++at_;
      continue;
    }
    // Markers without a length; a scan or the end means the header part is over.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at_ += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;
    const size_t length = static_cast<size_t>(b[at_ + 2]) << 8 | b[at_ + 3];
    if (length < 2) break;
    const size_t payload = at_ + 4;
    at_ = payload + length - 2;
    // A segment cut by the end of the bytes still yields what lies inside it.
    return TJpegSegment{marker, b.subspan(payload, std::min(b.size(), at_) - payload), at_};
  }
  if (!ended_ && at_ + 4 > b.size()) ranOutAt_ = at_;
  ended_ = true;
  return std::nullopt;
}

std::optional<ByteSpan> FindJpegExif(ByteSpan jpeg, size_t window) {
  JpegSegmentWalk walk(jpeg.first(std::min(jpeg.size(), window)));
  while (const auto segment = walk.Next()) {
    const ByteSpan p = segment->Payload;
    if (segment->Marker == 0xE1 && p.size() >= 6 && std::equal(p.begin(), p.begin() + 6, "Exif\0\0")) return p.subspan(6);
  }
  return std::nullopt;
}

TExifInfo ReadJpegExif(ByteSpan jpeg) {
  const auto tiff = FindJpegExif(jpeg);
  return tiff ? ReadExifTiff(*tiff) : TExifInfo{};
}

}  // namespace plume
