/*
 * Decodes and encodes uncompressed 24-bit BMP images, from memory or from a file. ReadBmpFile
 * reads the whole file into a byte vector, capped near the largest accepted picture, and hands it
 * to ReadBmp. ReadBmp checks the headers, the size limits and the data length before it converts
 * each row with PixelsFromBgr. WriteBmpFile builds a 54-byte header and writes rows bottom-up
 * through PixelsToBgr, with all fields little-endian.
 */
#include "core/engine/BmpFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/File.h"

namespace plume {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool ReadBmp(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
  // Both headers must fit before any field is read, and the 54-byte minimum keeps every fixed
  // offset below in range.
  if (size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M') {
    error = "not a BMP file";
    return false;
  }
  const uint32_t pixelOffset = Get32(data + 10);
  const uint8_t* info = data + kFileHeaderSize;
  const uint32_t infoSize = Get32(info);
  // Larger info headers are accepted: only their first 40 bytes are read, and the pixels are found
  // through pixelOffset.
  if (infoSize < kInfoHeaderSize) {
    error = "unsupported BMP header";
    return false;
  }
  const int32_t width = static_cast<int32_t>(Get32(info + 4));
  const int32_t rawHeight = static_cast<int32_t>(Get32(info + 8));
  const uint16_t bits = Get16(info + 14);
  const uint32_t compression = Get32(info + 16);
  if (bits != 24 || compression != 0) {
    error = "only uncompressed 24-bit BMP files are supported";
    return false;
  }
  // A negative height marks rows stored top to bottom. Widening to 64 bits lets INT32_MIN negate
  // without overflow.
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -static_cast<int64_t>(rawHeight) : rawHeight;
  // These caps keep stride times height far below size_t overflow before need is computed.
  if (width <= 0 || height <= 0 || width > kBmpMaxSide || height > kBmpMaxSide ||
      static_cast<int64_t>(width) * height > kBmpMaxPixels) {
    error = "BMP size out of range";
    return false;
  }
  // Rows pad to a multiple of four bytes, so width 5 gives 15 bytes, rounded up to 16.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  const size_t need = stride * static_cast<size_t>(height);
  // Testing pixelOffset > size first keeps size - pixelOffset from wrapping.
  if (pixelOffset < kFileHeaderSize + infoSize || pixelOffset > size || size - pixelOffset < need) {
    error = "BMP file is truncated";
    return false;
  }
  Bitmap b(width, static_cast<int32_t>(height));
  for (int32_t y = 0; y < b.Height(); ++y) {
    // A bottom-up file stores the last picture row first, so y = 0 reads file row height-1.
    const int32_t fileRow = topDown ? y : b.Height() - 1 - y;
    PixelsFromBgr(b.Row(y), data + pixelOffset + static_cast<size_t>(fileRow) * stride, width);
  }
  out = std::move(b);
  return true;
}

bool ReadBmpFile(const std::string& path, Bitmap& out, std::string& error) {
  File f(OpenFile(path, "rb"));
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  // Read at most what the largest accepted picture needs, plus generous headers.
  constexpr size_t kMaxFile = static_cast<size_t>(kBmpMaxPixels) * 3 + 4 * kBmpMaxSide + 4096;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
    // This is checked before appending, so an oversized file fails without the vector ever passing
    // the cap.
    if (bytes.size() + n > kMaxFile) {
      error = path + ": file too large";
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (!ReadBmp(bytes.data(), bytes.size(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool WriteBmpFile(const std::string& path, const Bitmap& bitmap, std::string& error) {
  if (bitmap.IsEmpty()) {
    error = "nothing to write";
    return false;
  }
  const size_t stride = (static_cast<size_t>(bitmap.Width()) * 3 + 3) & ~static_cast<size_t>(3);
  const size_t imageSize = stride * static_cast<size_t>(bitmap.Height());
  uint8_t header[kFileHeaderSize + kInfoHeaderSize] = {};
  header[0] = 'B';
  header[1] = 'M';
  // Offset 2 holds the total file size, 54 + imageSize. Offset 10 puts the pixels right after the
  // headers.
  Put32(header + 2, static_cast<uint32_t>(sizeof header + imageSize));
  Put32(header + 10, sizeof header);
  uint8_t* info = header + kFileHeaderSize;
  Put32(info, kInfoHeaderSize);
  Put32(info + 4, static_cast<uint32_t>(bitmap.Width()));
  // The positive height means bottom-up rows, matching the loop order below.
  Put32(info + 8, static_cast<uint32_t>(bitmap.Height()));
  Put16(info + 12, 1);
  Put16(info + 14, 24);
  Put32(info + 20, static_cast<uint32_t>(imageSize));
  Put32(info + 24, 2835);  // 72 dpi
  Put32(info + 28, 2835);
  File f(OpenFile(path, "wb"));
  // If the open failed, ok is false, so the loop writes nothing and the error is set.
  bool ok = f && std::fwrite(header, sizeof header, 1, f.get()) == 1;
  // 24-bit rows padded to four bytes, bottom row first.
  std::vector<uint8_t> row(stride, 0);
  for (int32_t y = bitmap.Height() - 1; ok && y >= 0; --y) {
    PixelsToBgr(row.data(), bitmap.Row(y), bitmap.Width());
    ok = std::fwrite(row.data(), stride, 1, f.get()) == 1;
  }
  // Flushing reports write errors still held in the stdio buffer.
  if (ok) ok = std::fflush(f.get()) == 0;
  if (!ok) error = "cannot write " + path;
  return ok;
}

}  // namespace plume
