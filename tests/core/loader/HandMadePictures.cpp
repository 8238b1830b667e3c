/*
 * Builds BMP, PNG, TIFF and ICO files in memory from a Bitmap, writing every header field and
 * pixel itself. Small helpers append integers little- or big-endian. Png wraps its rows in
 * StoredZlib and frames each part with PngChunk, which adds the length and the CRC. Samples
 * supplies the top-down R, G, B (and A) rows that Png and Tiff share, while Bmp and Ico write
 * their rows bottom-up. IcoDirectory heads both Ico and IcoHolding with a one-entry directory
 * whose image starts right after it.
 */
#include "tests/core/loader/HandMadePictures.h"

#include <array>
#include <string_view>

namespace plume::handmade {
namespace {

// Appends the low n bytes of v, least significant first: 0x1234 with n = 2 gives 0x34, 0x12.
void AppendLe(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Appends all four bytes, most significant first, as PNG and zlib store their integers.
void AppendBe32(Bytes& b, uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The CRC-32 that every PNG chunk carries. The 256-entry table is built once, on the first call,
// and the register starts and ends inverted.
uint32_t Crc32(const uint8_t* data, size_t size) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The length field counts only the data. The CRC covers the type and the data but not the length,
// which is why start is taken after the length is written.
void PngChunk(Bytes& b, std::string_view type, const Bytes& data) {
  AppendBe32(b, static_cast<uint32_t>(data.size()));
  const size_t start = b.size();
  b.insert(b.end(), type.begin(), type.end());
  b.insert(b.end(), data.begin(), data.end());
  AppendBe32(b, Crc32(&b[start], b.size() - start));
}

// The 8-byte PNG signature, then IHDR with bit depth 8, the given colour type and zero for
// compression, filter and interlace.
Bytes PngHeader(uint32_t width, uint32_t height, uint8_t colourType) {
  Bytes b{137, 'P', 'N', 'G', 13, 10, 26, 10};
  Bytes ihdr;
  AppendBe32(ihdr, width);
  AppendBe32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
  PngChunk(b, "IHDR", ihdr);
  return b;
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes StoredZlib(const Bytes& raw) {
  // 0x7801 is 30721 = 31 × 991, so the header passes zlib's check that its two bytes form a
  // multiple of 31.
  Bytes z{0x78, 0x01};
  size_t at = 0;
  // A do-while so that empty input still gets one final block, of length 0.
  do {
    // A stored block holds at most 65535 bytes because LEN has only 16 bits. The last block sets
    // BFINAL, and the block type bits stay 00.
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    z.push_back(at + n == raw.size() ? 1 : 0);
    AppendLe(z, static_cast<uint32_t>(n), 2);
    AppendLe(z, static_cast<uint32_t>(~n & 0xFFFF), 2);
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes, modulo the prime 65521, written big-endian after the last
  // block. For raw {1}: s1 = 2, s2 = 2, giving 0x00020002.
  uint32_t s1 = 1, s2 = 0;
  for (const uint8_t v : raw) {
    s1 = (s1 + v) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  AppendBe32(z, (s2 << 16) | s1);
  return z;
}

// The picture's pixels in R, G, B (and A) order, top row first.
Bytes Samples(const Bitmap& picture, const AlphaOf& alpha, int32_t y) {
  Bytes row;
  for (int32_t x = 0; x < picture.Width(); ++x) {
    const TColor c = picture.PixelColor(x, y);
    row.insert(row.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
    if (alpha) row.push_back(alpha(x, y));
  }
  return row;
}

}  // namespace

// Overwrites bytes that already exist and does not grow b, so at + bytes must not exceed b.size().
void PutLe(Bytes& b, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void PutBe32(Bytes& b, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// 24-bit rows padded to four bytes: w = 5 gives 15 bytes, rounded up to a stride of 16. The 54
// bytes of headers are the 14-byte file header plus the 40-byte info header. A positive height
// means the rows are stored bottom-up, so y runs from the last row to the first.
Bytes Bmp(const Bitmap& picture) {
  const auto w = static_cast<uint32_t>(picture.Width()), h = static_cast<uint32_t>(picture.Height());
  const uint32_t stride = (3 * w + 3) & ~3u;
  Bytes b{'B', 'M'};
  AppendLe(b, 54 + stride * h, 4);
  AppendLe(b, 0, 4);
  AppendLe(b, 54, 4);
  for (const uint32_t v : {40u, w, h}) AppendLe(b, v, 4);
  AppendLe(b, 1, 2);
  AppendLe(b, 24, 2);
  for (const uint32_t v : {0u, stride * h, 2835u, 2835u, 0u, 0u}) AppendLe(b, v, 4);
  for (int32_t y = picture.Height() - 1; y >= 0; --y) {
    const size_t at = b.size();
    // Each row is zeroed first so that its padding bytes stay 0.
    b.resize(at + stride, 0);
    PixelsToBgr(b.data() + at, picture.Row(y), picture.Width());
  }
  return b;
}

// Colour type 6 (RGBA) when alpha is given, 2 (RGB) otherwise. Every row starts with filter byte
// 0, and all rows go into a single IDAT.
Bytes Png(const Bitmap& picture, const AlphaOf& alpha) {
  Bytes b = PngHeader(static_cast<uint32_t>(picture.Width()), static_cast<uint32_t>(picture.Height()), alpha ? 6 : 2);
  Bytes raw;
  for (int32_t y = 0; y < picture.Height(); ++y) {
    raw.push_back(0);  // no filter
    const Bytes row = Samples(picture, alpha, y);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  PngChunk(b, "IDAT", StoredZlib(raw));
  PngChunk(b, "IEND", {});
  return b;
}

// The header promises width x height pixels, but the IDAT stream holds no data at all.
Bytes HollowPng(uint32_t width, uint32_t height) {
  Bytes b = PngHeader(width, height, 2);
  PngChunk(b, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});  // an empty stream
  PngChunk(b, "IEND", {});
  return b;
}

// Types 3 and 4 are SHORT and LONG. Rows per strip equal h, so the whole picture is one strip of
// w*h*samples bytes.
Bytes Tiff(const Bitmap& picture, const AlphaOf& alpha, int orientation) {
  const uint32_t samples = alpha ? 4 : 3;
  const auto w = static_cast<uint32_t>(picture.Width()), h = static_cast<uint32_t>(picture.Height());
  struct Entry {
    uint16_t Tag, Type;
    uint32_t Count, Value;
  };
  std::vector<Entry> entries{{256, 4, 1, w}, {257, 4, 1, h}, {258, 3, samples, 0}, {259, 3, 1, 1},
                             {262, 3, 1, 2}, {273, 4, 1, 0}, {277, 3, 1, samples}, {278, 4, 1, h},
                             {279, 4, 1, w * h * samples}, {284, 3, 1, 1}};
  // Tags ascend: the orientation goes after the strip offsets.
  if (orientation != 0) entries.insert(entries.begin() + 6, Entry{274, 3, 1, static_cast<uint32_t>(orientation)});
  if (alpha) entries.push_back({338, 3, 1, 2});  // extra sample: unassociated alpha
  // 2 bytes of count, 12 per entry and 4 for the next-IFD offset. With RGB and no orientation, 10
  // entries give 126, so depthsAt = 134 and pixelsAt = 140.
  const uint32_t ifdSize = 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  const uint32_t depthsAt = 8 + ifdSize, pixelsAt = depthsAt + 2 * samples;
  // Inserting the orientation at index 6 leaves entries[2] as BitsPerSample and entries[5] as
  // StripOffsets. Three or four SHORTs do not fit in the 4-byte value field.
  entries[2].Value = samples <= 2 ? 8 : depthsAt;  // more than two SHORTs live elsewhere
  entries[5].Value = pixelsAt;
  Bytes b{'I', 'I', 42, 0};
  AppendLe(b, 8, 4);
  AppendLe(b, static_cast<uint32_t>(entries.size()), 2);
  for (const Entry& e : entries) {
    AppendLe(b, e.Tag, 2);
    AppendLe(b, e.Type, 2);
    AppendLe(b, e.Count, 4);
    AppendLe(b, e.Value, 4);
  }
  AppendLe(b, 0, 4);  // no further directory
  // The BitsPerSample array, 8 per sample, lands exactly at depthsAt. The unpadded top-down rows
  // follow at pixelsAt.
  for (uint32_t i = 0; i < samples; ++i) AppendLe(b, 8, 2);
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const Bytes row = Samples(picture, alpha, y);
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

namespace {

// A reserved 0, type 1 and a count of 1, then one 16-byte entry. Sizes of 256 or more are written
// as 0, and the image offset of 22 points just past the directory.
Bytes IcoDirectory(int32_t width, int32_t height, uint32_t size) {
  Bytes b;
  AppendLe(b, 0, 2);
  AppendLe(b, 1, 2);  // icon
  AppendLe(b, 1, 2);  // one entry
  b.push_back(static_cast<uint8_t>(width >= 256 ? 0 : width));
  b.push_back(static_cast<uint8_t>(height >= 256 ? 0 : height));
  b.insert(b.end(), {0, 0});
  AppendLe(b, 1, 2);
  AppendLe(b, 32, 2);
  AppendLe(b, size, 4);
  AppendLe(b, 6 + 16, 4);
  return b;
}

}  // namespace

// The info header's height is doubled because the colour image and the AND mask are stacked. alpha
// is called for every pixel, so it must not be empty. Each mask row is one bit per pixel, rounded
// up to four bytes: w = 40 gives 8 bytes.
Bytes Ico(const Bitmap& picture, const AlphaOf& alpha) {
  const auto w = static_cast<uint32_t>(picture.Width()), h = static_cast<uint32_t>(picture.Height());
  const uint32_t maskStride = ((w + 31) / 32) * 4;
  Bytes entry;
  for (const uint32_t v : {40u, w, 2 * h}) AppendLe(entry, v, 4);  // colours and mask
  AppendLe(entry, 1, 2);
  AppendLe(entry, 32, 2);
  for (int i = 0; i < 6; ++i) AppendLe(entry, 0, 4);
  for (int32_t y = picture.Height() - 1; y >= 0; --y)
    for (int32_t x = 0; x < picture.Width(); ++x) {
      // Copies the first three bytes of each stored pixel as they lie in the Bitmap, then the
      // alpha.
      entry.insert(entry.end(), picture.Pixel(x, y), picture.Pixel(x, y) + 3);
      entry.push_back(alpha(x, y));
    }
  for (int32_t y = picture.Height() - 1; y >= 0; --y) {
    Bytes mask(maskStride, 0);
    for (int32_t x = 0; x < picture.Width(); ++x)
      if (alpha(x, y) == 0) mask[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    entry.insert(entry.end(), mask.begin(), mask.end());
  }
  Bytes b = IcoDirectory(picture.Width(), picture.Height(), static_cast<uint32_t>(entry.size()));
  b.insert(b.end(), entry.begin(), entry.end());
  return b;
}

// The directory's size matches the embedded bytes, but its width and height are taken as given, so
// they can disagree with what the embedded file declares.
Bytes IcoHolding(const Bytes& embedded, int32_t width, int32_t height) {
  Bytes b = IcoDirectory(width, height, static_cast<uint32_t>(embedded.size()));
  b.insert(b.end(), embedded.begin(), embedded.end());
  return b;
}

}  // namespace plume::handmade
