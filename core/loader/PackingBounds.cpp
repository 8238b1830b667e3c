#include "core/loader/PackingBounds.h"

#include <array>
#include <cstring>

#include "core/loader/PictureLimits.h"

namespace plume {
namespace {

uint32_t Be32(ByteSpan b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
uint32_t Le16(ByteSpan b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Le24(ByteSpan b, size_t at) { return Le16(b, at) | (b[at + 2] << 16); }
uint32_t Le32(ByteSpan b, size_t at) { return Le24(b, at) | (static_cast<uint32_t>(b[at + 3]) << 24); }

uint64_t CeilDiv(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// Bytes of `height` rows of `width` pixels at `bits` per pixel, each row rounded up to a byte
// and preceded by `rowPrefix` bytes. Sizes are inside the picture budget here, so the
// product cannot overflow.
uint64_t RawBytes(int64_t width, int64_t height, uint64_t bits, uint64_t rowPrefix) {
  return static_cast<uint64_t>(height) * (rowPrefix + CeilDiv(static_cast<uint64_t>(width) * bits, 8));
}

bool Inside(int64_t width, int64_t height) { return kPictureLimits.Allows(width, height); }

// ---- PNG: deflate codes at most 258 bytes in one length and one distance symbol of at
// least one bit each, so its stream is never shorter than 1/1032 of the filtered rows.
constexpr uint64_t kDeflateRatio = 1032;
constexpr uint8_t kPngSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};

std::optional<TDeclaredPicture> PngAt(ByteSpan b, size_t at) {
  if (b.size() < at + 29 || std::memcmp(&b[at], kPngSignature, 8) != 0 || std::memcmp(&b[at + 12], "IHDR", 4) != 0)
    return std::nullopt;
  const int64_t width = Be32(b, at + 16), height = Be32(b, at + 20);
  const uint32_t depth = b[at + 24], colourType = b[at + 25], interlace = b[at + 28];
  uint32_t channels = 0;
  switch (colourType) {
    case 0: case 3: channels = 1; break;  // grey, palette
    case 4: channels = 2; break;          // grey + alpha
    case 2: channels = 3; break;          // RGB
    case 6: channels = 4; break;          // RGBA
    default: return std::nullopt;
  }
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return std::nullopt;
  if (!Inside(width, height)) return TDeclaredPicture{width, height, 0, false};
  TDeclaredPicture d{width, height, CeilDiv(RawBytes(width, height, depth * channels, 1), kDeflateRatio), false};
  // Qt's reader averages 8-bit colour rows into the smaller size as it reads them; other
  // kinds it reads whole and scales afterwards, a second full-size copy.
  d.ScalesWhileDecoding = depth == 8 && colourType != 0 && colourType != 3 && interlace == 0;
  return d;
}

std::optional<TDeclaredPicture> Png(ByteSpan b, TSize) { return PngAt(b, 0); }

// ---- TIFF: the first directory (the picture Qt reads), bound by its compression.
enum class Density { Ratio, BitPerRow, BitPerBlock };
struct TiffCoding {
  uint16_t Compression;
  Density Kind;
  uint32_t MaxRatio;  // of the uncompressed strip bytes, for Density::Ratio
};
constexpr std::array<TiffCoding, 11> kTiffCodings{{
    {1, Density::Ratio, 1},           // none
    {32773, Density::Ratio, 64},      // PackBits: a two-byte run stands for 128 bytes
    {5, Density::Ratio, 3641},        // LZW: a code of 9 bits or more stands for at most 4096 bytes
    {8, Density::Ratio, 1032},        // deflate
    {32946, Density::Ratio, 1032},    // deflate, old code
    {32909, Density::Ratio, 1032},    // PixarLog (deflate over wider samples)
    {50000, Density::Ratio, 32768},   // Zstandard: a four-byte run block stands for 128 KiB
    {2, Density::BitPerRow, 0},       // CCITT run lengths (bilevel)
    {3, Density::BitPerRow, 0},       // CCITT group 3: a row can repeat the one above in a bit
    {4, Density::BitPerRow, 0},       // CCITT group 4
    {7, Density::BitPerBlock, 0},     // JPEG: every 8x8 block of luma costs a bit at least
}};

std::optional<TDeclaredPicture> Tiff(ByteSpan b, TSize) {
  if (b.size() < 8) return std::nullopt;
  const bool little = b[0] == 'I' && b[1] == 'I';
  if (!little && !(b[0] == 'M' && b[1] == 'M')) return std::nullopt;
  auto u16 = [&](size_t at) { return little ? Le16(b, at) : (b[at] << 8) | b[at + 1]; };
  auto u32 = [&](size_t at) { return little ? Le32(b, at) : Be32(b, at); };
  if (u16(2) != 42) return std::nullopt;  // BigTIFF (43) is not read
  const uint32_t ifd = u32(4);
  if (ifd < 8 || uint64_t{ifd} + 2 > b.size()) return std::nullopt;
  const uint32_t entries = u16(ifd);
  if (uint64_t{ifd} + 2 + uint64_t{entries} * 12 > b.size()) return std::nullopt;

  int64_t width = -1, height = -1;
  uint32_t bitsPerSample = 1, samples = 1, compression = 1;
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t e = ifd + 2 + size_t{i} * 12;
    const uint32_t tag = u16(e), type = u16(e + 2), count = u32(e + 4);
    // SHORT or LONG values; the first of them when there are several.
    uint32_t value = type == 3 ? u16(e + 8) : u32(e + 8);
    if (tag == 258 && type == 3 && count > 2) {  // per-sample depths stored elsewhere
      const uint32_t at = u32(e + 8);
      if (uint64_t{at} + 2 > b.size()) return std::nullopt;
      value = u16(at);
    }
    if (type != 3 && type != 4) continue;
    switch (tag) {
      case 256: width = value; break;
      case 257: height = value; break;
      case 258: bitsPerSample = value; break;
      case 259: compression = value; break;
      case 277: samples = value; break;
      default: break;
    }
  }
  if (width < 0 || height < 0 || bitsPerSample == 0 || bitsPerSample > 64 || samples == 0 || samples > 16)
    return std::nullopt;
  if (!Inside(width, height)) return TDeclaredPicture{width, height, 0, false};
  for (const TiffCoding& c : kTiffCodings) {
    if (c.Compression != compression) continue;
    uint64_t least = 0;
    switch (c.Kind) {
      case Density::Ratio:
        least = CeilDiv(RawBytes(width, height, uint64_t{bitsPerSample} * samples, 0), c.MaxRatio);
        break;
      case Density::BitPerRow:
        if (bitsPerSample * samples != 1) return std::nullopt;  // these codings are bilevel only
        least = CeilDiv(static_cast<uint64_t>(height), 8);
        break;
      case Density::BitPerBlock:
        least = CeilDiv(static_cast<uint64_t>(width * height), 64 * 8);
        break;
    }
    return TDeclaredPicture{width, height, least, false};
  }
  return std::nullopt;  // a coding without a known bound
}

// ---- ICO and CUR: Qt reads the first entry, either a whole PNG or a headerless BMP whose
// rows (colours, then a one-bit mask) are stored uncompressed.
std::optional<TDeclaredPicture> Icon(ByteSpan b, TSize) {
  if (b.size() < 6 + 16 || Le16(b, 0) != 0 || Le16(b, 4) == 0) return std::nullopt;
  const uint32_t offset = Le32(b, 6 + 12);
  if (offset >= b.size()) return std::nullopt;
  if (auto png = PngAt(b, offset)) {
    png->LeastBytes += offset;
    png->ScalesWhileDecoding = false;  // read through QImage::fromData, unscaled
    return png;
  }
  if (uint64_t{offset} + 40 > b.size()) return std::nullopt;
  // As Qt's reader sizes it: the entry's byte sizes, 0 meaning the header's.
  int64_t width = b[6], height = b[7];
  if (width == 0) width = static_cast<int32_t>(Le32(b, offset + 4));
  if (height == 0) height = static_cast<int32_t>(Le32(b, offset + 8)) / 2;
  uint32_t bits = Le16(b, offset + 14);
  if (bits == 0) bits = Le16(b, 6 + 6);
  if (bits == 0) bits = 1;
  if (!Inside(width, height)) return TDeclaredPicture{width, height, 0, false};
  const uint64_t colourRows = height * CeilDiv(static_cast<uint64_t>(width) * bits, 32) * 4;
  const uint64_t maskRows = height * CeilDiv(static_cast<uint64_t>(width), 32) * 4;
  return TDeclaredPicture{width, height, offset + 40 + colourRows + maskRows, false};
}

// ---- WebP: lossless coding can spend no bit at all on a pixel (a one-symbol code), and
// lossy coding a small fraction of one on a whole macroblock, so the format itself bounds
// nothing. Real encoders still spend some bytes per row and column of 16-pixel blocks;
// a file below one byte per 4096 pixels is not taken for a picture.
constexpr uint64_t kWebpPixelsPerByte = 4096;

std::optional<TDeclaredPicture> Webp(ByteSpan b, TSize) {
  const auto size = WebpDeclaredSize(b);
  if (!size) return std::nullopt;
  const int64_t width = size->Width, height = size->Height;
  if (!Inside(width, height)) return TDeclaredPicture{width, height, 0, false};
  return TDeclaredPicture{width, height, CeilDiv(static_cast<uint64_t>(width * height), kWebpPixelsPerByte), false};
}

// ---- Formats whose size Qt's reader reports, bound by their densest coding in pixels per
// byte.
template <uint64_t PixelsPerByte>
std::optional<TDeclaredPicture> ByDensity(ByteSpan, TSize size) {
  if (size.Width < 0 || size.Height < 0) return std::nullopt;
  if (!Inside(size.Width, size.Height)) return TDeclaredPicture{size.Width, size.Height, 0, false};
  const auto pixels = static_cast<uint64_t>(int64_t{size.Width} * size.Height);
  return TDeclaredPicture{size.Width, size.Height, CeilDiv(pixels, PixelsPerByte), false};
}

// ---- Formats coded as video frames (HEVC, AV1): a flat picture codes into next to nothing,
// so no density bounds them. The size the reader reports (the system's HEIF decoder; libheif
// and libavif check their own) is weighed against the budget, and nothing more.
std::optional<TDeclaredPicture> ByReaderSize(ByteSpan, TSize size) {
  if (size.Width < 0 || size.Height < 0) return std::nullopt;
  return TDeclaredPicture{size.Width, size.Height, 0, false};
}

struct FormatRow {
  std::string_view Format;
  std::optional<TDeclaredPicture> (*Declared)(ByteSpan, TSize);
};

constexpr std::array<FormatRow, 17> kFormats{{
    {"png", Png},
    {"tif", Tiff},
    {"tiff", Tiff},
    {"ico", Icon},
    {"cur", Icon},
    {"webp", Webp},
    // Huffman coding spends a bit at least on every 8x8 block.
    {"jfif", ByDensity<512>},
    // Run-length coding writes up to 255 pixels in two bytes (uncompressed files are
    // checked row by row before Qt sees them).
    {"bmp", ByDensity<127>},
    // A run-length packet holds up to 128 pixels after a count byte and one 8-bit pixel.
    {"tga", ByDensity<64>},
    // Bilevel rows, eight pixels to the byte at best.
    {"pbm", ByDensity<8>},
    {"pgm", ByDensity<8>},
    {"ppm", ByDensity<8>},
    {"wbmp", ByDensity<8>},
    {"xbm", ByDensity<8>},
    // One character per pixel at least.
    {"xpm", ByDensity<1>},
    {"heic", ByReaderSize},
    {"heif", ByReaderSize},
}};

const FormatRow* RowFor(std::string_view format) {
  for (const FormatRow& row : kFormats)
    if (row.Format == format) return &row;
  return nullptr;
}

}  // namespace

std::optional<TDeclaredPicture> DeclaredPicture(ByteSpan bytes, std::string_view format, TSize readerSize) {
  const FormatRow* row = RowFor(format);
  if (!row) return std::nullopt;
  return row->Declared(bytes, readerSize);
}

bool HasPackingBound(std::string_view format) { return RowFor(format) != nullptr; }

std::optional<TSize> WebpDeclaredSize(ByteSpan b) {
  if (b.size() < 30 || std::memcmp(&b[0], "RIFF", 4) != 0 || std::memcmp(&b[8], "WEBP", 4) != 0) return std::nullopt;
  if (std::memcmp(&b[12], "VP8 ", 4) == 0) {  // frame tag, start code, then 14-bit sizes
    if (b[23] != 0x9D || b[24] != 0x01 || b[25] != 0x2A) return std::nullopt;
    return TSize{static_cast<int32_t>(Le16(b, 26) & 0x3FFF), static_cast<int32_t>(Le16(b, 28) & 0x3FFF)};
  }
  if (std::memcmp(&b[12], "VP8L", 4) == 0) {  // signature, then 14-bit sizes minus one
    if (b[20] != 0x2F) return std::nullopt;
    const uint32_t bits = Le32(b, 21);
    return TSize{static_cast<int32_t>((bits & 0x3FFF) + 1), static_cast<int32_t>(((bits >> 14) & 0x3FFF) + 1)};
  }
  if (std::memcmp(&b[12], "VP8X", 4) == 0)  // flags, then 24-bit canvas sizes minus one
    return TSize{static_cast<int32_t>(Le24(b, 24) + 1), static_cast<int32_t>(Le24(b, 27) + 1)};
  return std::nullopt;
}

}  // namespace plume
