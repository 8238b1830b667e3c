#pragma once
// EXIF blocks written byte by byte for the tests: a TIFF header, IFD0 with the orientation
// and a pointer to the Exif IFD, which holds DateTimeOriginal.
#include <cstdint>
#include <string>
#include <vector>

namespace plume::fixtures {

class TiffWriter {
 public:
  explicit TiffWriter(bool bigEndian) : big_(bigEndian) {
    Put(big_ ? 'M' : 'I');
    Put(big_ ? 'M' : 'I');
    U16(42);
    U32(8);
  }
  void U16(uint32_t v) {
    if (big_) {
      Put(v >> 8);
      Put(v);
    } else {
      Put(v);
      Put(v >> 8);
    }
  }
  void U32(uint32_t v) {
    if (big_) {
      U16(v >> 16);
      U16(v & 0xFFFF);
    } else {
      U16(v & 0xFFFF);
      U16(v >> 16);
    }
  }
  void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value, bool shortValue = false) {
    U16(tag);
    U16(type);
    U32(count);
    if (shortValue) {
      U16(value);
      U16(0);
    } else {
      U32(value);
    }
  }
  void Put(uint32_t byte) { bytes.push_back(static_cast<uint8_t>(byte)); }
  std::vector<uint8_t> bytes;

 private:
  bool big_;
};

// Orientation (0: no tag) and DateTimeOriginal (empty: no Exif IFD).
inline std::vector<uint8_t> ExifBlock(int orientation, const std::string& date = "", bool bigEndian = false) {
  TiffWriter w(bigEndian);
  const uint16_t count = static_cast<uint16_t>((orientation ? 1 : 0) + (date.empty() ? 0 : 1));
  const uint32_t exifIfd = 8 + 2 + 12u * count + 4;
  const uint32_t dateAt = exifIfd + 2 + 12 + 4;
  w.U16(count);
  if (orientation) w.Entry(0x0112, 3, 1, static_cast<uint32_t>(orientation), true);
  if (!date.empty()) w.Entry(0x8769, 4, 1, exifIfd);
  w.U32(0);
  if (!date.empty()) {
    w.U16(1);
    w.Entry(0x9003, 2, static_cast<uint32_t>(date.size() + 1), dateAt);
    w.U32(0);
    for (char c : date) w.Put(static_cast<uint8_t>(c));
    w.Put(0);
  }
  return w.bytes;
}

// The start of a JPEG file holding `tiff` as its EXIF block, after `padding` bytes of an
// APP2 segment; the scan that follows is not a real one.
inline std::vector<uint8_t> JpegHeadWithExif(const std::vector<uint8_t>& tiff, size_t padding = 0) {
  std::vector<uint8_t> b{0xFF, 0xD8};
  auto segment = [&](uint8_t marker, const std::vector<uint8_t>& payload) {
    const size_t length = payload.size() + 2;
    b.insert(b.end(), {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    b.insert(b.end(), payload.begin(), payload.end());
  };
  for (size_t left = padding; left > 0;) {
    const size_t n = std::min<size_t>(left, 60000);
    segment(0xE2, std::vector<uint8_t>(n, 0x55));
    left -= n;
  }
  std::vector<uint8_t> app1{'E', 'x', 'i', 'f', 0, 0};
  app1.insert(app1.end(), tiff.begin(), tiff.end());
  segment(0xE1, app1);
  b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
  return b;
}

}  // namespace plume::fixtures
