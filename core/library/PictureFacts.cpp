/*
 * Reads a picture's kind, pixel size, orientation, time taken and star rating from the first bytes
 * of its file, asking for a few more reads when a needed part lies beyond them. ReadPictureFacts
 * tells the kind from the leading bytes and hands the head to that format's reader. The JPEG and
 * HEIF/AVIF readers may return a TFurtherPart naming an offset and size still to read.
 * ReadPictureFactsWith reads kPictureHeadBytes at offset 0, then passes each further part to
 * ReadFurtherFacts, which may ask for yet another, up to kMostFurtherReads. For JPEG the
 * TFurtherPart also carries whether Exif was read and whether XMP gave a rating, so a later part
 * does not overwrite those facts.
 */
#include "core/library/PictureFacts.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "core/library/IsoBoxes.h"
#include "core/loader/Exif.h"
#include "core/loader/PackingBounds.h"
#include "platform/File.h"

namespace plume {
namespace {

// At most this many further reads per file, and this much of an Exif item.
constexpr int kMostFurtherReads = 4;
// Also the amount asked for when an item declares size zero, and the cap on any larger declared
// size.
constexpr uint64_t kLongestExifItem = 64 * 1024;

// 29 bytes: the 28 characters of the namespace plus the NUL after them, which the explicit length
// keeps.
constexpr std::string_view kXmpHeader{"http://ns.adobe.com/xap/1.0/\0", 29};

// Prefixes that hold a NUL are passed as {text, length}, since a string_view built from a plain
// pointer would end at the first NUL.
bool StartsWith(ByteSpan b, std::string_view prefix) {
  return b.size() >= prefix.size() && std::memcmp(b.data(), prefix.data(), prefix.size()) == 0;
}
// These readers check no bounds: each caller checks the span's size before reading at a fixed
// offset.
uint32_t Be16(ByteSpan b, size_t at) { return static_cast<uint32_t>(b[at] << 8 | b[at + 1]); }
uint32_t Le16(ByteSpan b, size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); }
uint32_t Be32(ByteSpan b, size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }
uint32_t Le32(ByteSpan b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// A size is kept only when both sides are positive and fit in int32; otherwise the facts keep the
// size they had, so a PNG whose header says width 0 has no size.
void SetSize(TPictureFacts& facts, int64_t width, int64_t height) {
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return;
  facts.Width = static_cast<int32_t>(width);
  facts.Height = static_cast<int32_t>(height);
}

TPictureKind KindOf(ByteSpan b) {
  if (StartsWith(b, "\xFF\xD8\xFF")) return TPictureKind::Jpeg;
  if (StartsWith(b, "\x89PNG\r\n\x1A\n")) return TPictureKind::Png;
  if (StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a")) return TPictureKind::Gif;
  if (StartsWith(b, {"II*\0", 4}) || StartsWith(b, {"MM\0*", 4})) return TPictureKind::Tiff;
  if (StartsWith(b, "RIFF") && b.size() >= 12 && StartsWith(b.subspan(8), "WEBP")) return TPictureKind::Webp;
  if (StartsWith(b, "BM") && b.size() >= 18) {
    // "BM" alone is two letters: the size of a header the format knows makes it a bitmap.
    const uint32_t header = Le32(b, 14);
    for (uint32_t known : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u})
      if (header == known) return TPictureKind::Bmp;
  }
  // Two further signatures are known as pictures whose facts are not read; they stop here, before
  // the ISO brand check.
  if (StartsWith(b, "\xFF\x0A") || StartsWith(b, {"\0\0\0\x0CJXL \r\n\x87\n", 12})) return TPictureKind::Other;
  // Anything else is judged by its ISO brand; a file that is not ISO falls through to Unknown.
  switch (IsoBrandOf(b)) {
    case TIsoBrand::Heif: return TPictureKind::Heif;
    case TIsoBrand::Avif: return TPictureKind::Avif;
    case TIsoBrand::Other: return TPictureKind::Other;
    case TIsoBrand::NotIso: break;
  }
  return TPictureKind::Unknown;
}

// ---- Ratings: XMP's xmp:Rating, as an attribute or an element; -1 (rejected) counts as 0.
std::optional<int> XmpRating(std::string_view xmp) {
  constexpr std::string_view kName = "xmp:Rating";
  auto skipSpace = [&](size_t& i) {
    while (i < xmp.size() && (xmp[i] == ' ' || xmp[i] == '\t' || xmp[i] == '\r' || xmp[i] == '\n')) ++i;
  };
  // Each occurrence is tried in turn: one followed by neither '=' nor '>' (as in
  // xmp:RatingPercent) is skipped, but the first that yields digits decides the result.
  for (size_t found = xmp.find(kName); found != std::string_view::npos; found = xmp.find(kName, found + 1)) {
    size_t i = found + kName.size();
    skipSpace(i);
    if (i >= xmp.size() || (xmp[i] != '=' && xmp[i] != '>')) continue;
    const bool attribute = xmp[i++] == '=';
    skipSpace(i);
    if (attribute) {
      // The attribute form needs its value in quotes; the element form reads right after '>'.
      if (i >= xmp.size() || (xmp[i] != '"' && xmp[i] != '\'')) continue;
      ++i;
    }
    const bool negative = i < xmp.size() && xmp[i] == '-';
    if (negative) ++i;
    int value = 0, digits = 0;
    for (; i < xmp.size() && xmp[i] >= '0' && xmp[i] <= '9' && digits < 4; ++i, ++digits) value = value * 10 + (xmp[i] - '0');
    if (digits == 0) continue;
    // Zeros after a point are skipped, so "3.0" gives 3, while "3.5" stops at the '5', fails the
    // check below and gives nullopt.
    if (i < xmp.size() && xmp[i] == '.')  // a real number: whole stars only
      for (++i; i < xmp.size() && xmp[i] == '0';) ++i;
    size_t end = i;
    skipSpace(end);
    if (end >= xmp.size() || (xmp[end] != '"' && xmp[end] != '\'' && xmp[end] != '<')) return std::nullopt;
    // Of the negative values only -1 counts, as 0; "-2" gives nullopt, as does any value above 5.
    if (negative) return value == 1 ? std::optional<int>(0) : std::nullopt;
    return value <= 5 ? std::optional<int>(value) : std::nullopt;
  }
  return std::nullopt;
}

// EXIF's Rating, else Windows' RatingPercent in stars.
int ExifStars(const TExifInfo& exif) {
  // Rating in 0..5 wins; otherwise the percent maps by thresholds 12, 37, 62 and 87: 50 is above
  // 37 and not above 62, so it gives 3 stars. Neither usable gives -1.
  if (exif.Rating >= 0 && exif.Rating <= 5) return exif.Rating;
  const int percent = exif.RatingPercent;
  if (percent < 0 || percent > 100) return -1;
  if (percent == 0) return 0;
  for (int stars = 1; stars < 5; ++stars)
    if (percent <= 25 * stars - 13) return stars;
  return 5;
}

// Passed false when XMP already rated the picture, so the XMP rating wins over the Exif one.
void AddExif(const TExifInfo& exif, bool withRating, TPictureFacts& facts) {
  facts.Orientation = exif.Orientation;
  facts.Taken = WallSecondsOf(exif.DateTimeOriginal);
  if (!facts.Taken) facts.Taken = WallSecondsOf(exif.DateTime);
  if (withRating) facts.Rating = ExifStars(exif);
}

// An Exif item's data: a four-byte offset to the TIFF header, then the block.
void AddExifItem(ByteSpan item, TPictureFacts& facts) {
  if (item.size() < 4) return;
  const uint32_t skip = Be32(item, 0);
  // Checked against size - 4 after the size test, so the subtraction cannot wrap; a skip of
  // exactly size - 4 leaves an empty block.
  if (skip > item.size() - 4) return;
  AddExif(ReadExifTiff(item.subspan(4 + skip)), true, facts);
}

// ---- JPEG: the frame header of the first SOFn (not DHT, JPG or DAC), the first EXIF block
// and the XMP rating.
bool IsFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// atMarker is false for the file's head and true for a further part, which begins where the
// previous walk ran out.
std::optional<TFurtherPart> ReadJpegSegments(ByteSpan bytes, bool atMarker, TFurtherPart state, TPictureFacts& facts) {
  JpegSegmentWalk walk(bytes, atMarker);
  bool framed = false;
  while (const auto segment = walk.Next()) {
    const ByteSpan p = segment->Payload;
    if (IsFrameHeader(segment->Marker) && !framed) {
      framed = true;
      // The frame header holds the precision byte, then height at 1 and width at 3, both
      // big-endian.
      if (p.size() >= 5) SetSize(facts, Be16(p, 3), Be16(p, 1));
    } else if (segment->Marker == 0xE1 && !state.ExifRead && StartsWith(p, {"Exif\0\0", 6})) {
      state.ExifRead = true;
      AddExif(ReadExifTiff(p.subspan(6)), !state.XmpRated, facts);
    } else if (segment->Marker == 0xE1 && !state.XmpRated && StartsWith(p, kXmpHeader)) {
      const ByteSpan xmp = p.subspan(kXmpHeader.size());
      if (const auto stars = XmpRating({reinterpret_cast<const char*>(xmp.data()), xmp.size()})) {
        facts.Rating = *stars;
        state.XmpRated = true;
      }
    }
  }
  // The frame header always comes before the scan: without it, the header part goes on
  // beyond these bytes.
  const auto ranOut = walk.RanOutAt();
  // Nothing more is asked once the frame header is found, when the walk did not run out, or when
  // it ran out at 0, which would ask for the same bytes again. Otherwise, e.g. running out 1000
  // bytes into a part read at 0 asks next for offset 1000.
  if (framed || !ranOut || *ranOut == 0) return std::nullopt;
  state.What = TFurtherPart::TWhat::JpegMarkers;
  state.Offset += *ranOut;
  state.Size = kPictureHeadBytes;
  return state;
}

// ---- The formats whose size sits at a fixed place.
void ReadBmpSize(ByteSpan b, TPictureFacts& facts) {
  // A header size of 12 is the old core header with 16-bit sizes; every other known header has
  // 32-bit ones.
  if (b.size() >= 22 && Le32(b, 14) == 12) {  // the old core header: 16-bit sizes
    SetSize(facts, Le16(b, 18), Le16(b, 20));
  } else if (b.size() >= 26) {
    // A negative height stores the rows top-down.
    const int64_t height = static_cast<int32_t>(Le32(b, 22));
    // Height is made absolute in 64 bits, so the lowest int32 negates without overflow and SetSize
    // then rejects it.
    SetSize(facts, static_cast<int32_t>(Le32(b, 18)), height < 0 ? -height : height);
  }
}

std::optional<TFurtherPart> ReadHeifFacts(ByteSpan head, TPictureFacts& facts) {
  const TIsoPicture picture = ReadIsoPicture(head);
  SetSize(facts, picture.Width, picture.Height);
  if (!picture.Exif) return std::nullopt;
  const uint64_t size = picture.Exif->Size == 0 ? kLongestExifItem : std::min(picture.Exif->Size, kLongestExifItem);
  // Read in place only when the whole, clipped item lies inside the head; an item that starts
  // inside but runs past it is asked for whole.
  if (picture.Exif->Offset < head.size() && head.size() - picture.Exif->Offset >= size) {
    AddExifItem(head.subspan(static_cast<size_t>(picture.Exif->Offset), static_cast<size_t>(size)), facts);
    return std::nullopt;
  }
  return TFurtherPart{TFurtherPart::TWhat::ExifItem, picture.Exif->Offset, static_cast<size_t>(size)};
}

}  // namespace

// further may be null when the caller wants no further reads; Unknown and Other kinds carry only
// the kind.
TPictureFacts ReadPictureFacts(ByteSpan head, std::optional<TFurtherPart>* further) {
  TPictureFacts facts;
  facts.Kind = KindOf(head);
  std::optional<TFurtherPart> next;
  switch (facts.Kind) {
    case TPictureKind::Jpeg: next = ReadJpegSegments(head, false, TFurtherPart{}, facts); break;
    case TPictureKind::Png:
      if (head.size() >= 24 && StartsWith(head.subspan(12), "IHDR")) SetSize(facts, Be32(head, 16), Be32(head, 20));
      break;
    case TPictureKind::Gif:
      if (head.size() >= 10) SetSize(facts, Le16(head, 6), Le16(head, 8));
      break;
    case TPictureKind::Bmp: ReadBmpSize(head, facts); break;
    case TPictureKind::Webp:
      if (const auto size = WebpDeclaredSize(head)) SetSize(facts, size->Width, size->Height);
      break;
    case TPictureKind::Tiff: {
      const TExifInfo tiff = ReadExifTiff(head);
      SetSize(facts, tiff.Width, tiff.Height);
      AddExif(tiff, true, facts);
      break;
    }
    case TPictureKind::Heif:
    case TPictureKind::Avif: next = ReadHeifFacts(head, facts); break;
    case TPictureKind::Unknown:
    case TPictureKind::Other: break;
  }
  if (further) *further = next;
  return facts;
}

std::optional<TFurtherPart> ReadFurtherFacts(const TFurtherPart& part, ByteSpan bytes, TPictureFacts& facts) {
  // An Exif item ends the chain; a JPEG part goes on walking segments and may ask for another
  // part.
  if (part.What == TFurtherPart::TWhat::ExifItem) {
    AddExifItem(bytes, facts);
    return std::nullopt;
  }
  return ReadJpegSegments(bytes, true, part, facts);
}

std::optional<TPictureFacts> ReadPictureFactsWith(const TFactsReader& read) {
  std::array<uint8_t, kPictureHeadBytes> head;  // not cleared: only what is read is looked at
  size_t got = 0;
  // A failed first read gives no facts; a failed later read keeps what was read so far.
  if (!read(0, head, got)) return std::nullopt;
  std::optional<TFurtherPart> further;
  TPictureFacts facts = ReadPictureFacts(ByteSpan(head).first(got), &further);
  std::vector<uint8_t> part;
  for (int i = 0; i < kMostFurtherReads && further; ++i) {
    // got may be less than asked near the end of the file; only those bytes are parsed.
    part.resize(further->Size);
    if (!read(further->Offset, part, got)) break;
    further = ReadFurtherFacts(*further, ByteSpan(part).first(got), facts);
  }
  return facts;
}

std::optional<TPictureFacts> ReadPictureFactsFile(const std::string& path) {
  return ReadPictureFactsWith([&path](uint64_t offset, std::span<uint8_t> into, size_t& got) {
    // Only a full kRead status counts as success.
    return ReadFilePart(path, offset, into, got) == FileReadStatus::kRead;
  });
}

// Parses the Exif form "YYYY:MM:DD HH:MM:SS" as wall-clock time with no time zone applied,
// counting seconds as if it were UTC.
std::optional<TWallSeconds> WallSecondsOf(std::string_view text) {
  if (text.size() < 19) return std::nullopt;
  auto number = [&](size_t at, size_t digits) {
    int value = 0;
    for (size_t i = at; i < at + digits; ++i) {
      // A non-digit makes the field -1, which the range checks below reject.
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  if (text[4] != ':' || text[7] != ':' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // date.ok() rejects days past the month's end, such as the 30th of February.
  if (year < 1 || month < 0 || day < 0 || !date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59)
    return std::nullopt;
  return (sys_days{date}.time_since_epoch() + hours{hour} + minutes{minute} + seconds{second}).count();
}

}  // namespace plume
