/*
 * Reads a BMP's file header and info header from its bytes and accepts them only when the size,
 * bit depth, compression and pixel-data extent agree with each other and with the bytes held.
 */
#include "core/loader/BmpHeader.h"

#include <climits>

#include "core/loader/PictureLimits.h"

namespace plume {
namespace {

uint32_t Le16(ByteSpan b, size_t at) { return b[at] | (b[at + 1] << 8); }
// The last byte is widened before its shift to bit 24 so that the value cannot overflow a signed
// int.
uint32_t Le32(ByteSpan b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

constexpr size_t kFileHeader = 14;
enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

}  // namespace

bool BmpHeaderIsSound(ByteSpan b) {
  // The 26 bytes needed are the 14-byte file header plus the 12 bytes of the smallest info header.
  if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t pixelOffset = Le32(b, 10);
  const uint32_t infoSize = Le32(b, 14);
  int64_t width = 0, height = 0;
  uint32_t bits = 0, compression = kRgb;
  if (infoSize == 12) {  // the old core header: unsigned 16-bit sizes
    width = Le16(b, 18);
    height = Le16(b, 20);
    bits = Le16(b, 24);
  } else if (infoSize >= 40 && b.size() >= kFileHeader + 40) {
    const auto signedHeight = static_cast<int32_t>(Le32(b, 22));
    width = static_cast<int32_t>(Le32(b, 18));
    if (signedHeight == INT32_MIN) return false;
    height = signedHeight < 0 ? -int64_t{signedHeight} : signedHeight;  // negative: top-down rows
    bits = Le16(b, 28);
    compression = Le32(b, 30);
  } else {
    return false;
  }
  if (!kPictureLimits.Allows(width, height)) return false;
  if (pixelOffset < kFileHeader + infoSize || pixelOffset >= b.size()) return false;

  switch (compression) {
    case kRgb:
    case kBitFields:
    case kAlphaBitFields: {
      if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
      const auto rowBits = CheckedMul(width, bits);
      if (!rowBits) return false;
      // Rows are padded to four bytes: width 3 at 24 bits gives 72 bits, so (72 + 31) / 32 * 4 =
      // 12 bytes per row.
      const auto data = CheckedMul(static_cast<int64_t>((*rowBits + 31) / 32 * 4), height);
      // Since pixelOffset < b.size(), this subtraction cannot wrap.
      return data && *data <= b.size() - pixelOffset;
    }
    case kRle8:
      // Compressed runs are not measured; only the depth is checked against the compression.
      return bits == 8;
    case kRle4:
      return bits == 4;
    default:
      return false;
  }
}

}  // namespace plume
