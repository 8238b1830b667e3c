/*
 * Checks that pictures written as BMP files read back unchanged, that bottom-up and top-down row
 * orders decode to the same picture, and that damaged or missing files are refused with an error.
 * Each test writes a sample picture to a temporary file whose name includes the process id. It
 * reads the bytes back and, where needed, patches header fields in memory with Put32. The patched
 * bytes go straight to ReadBmp, so no damaged file is ever written to disk.
 */
#include "core/engine/BmpFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/SamplePictures.h"

namespace plume {
namespace {

// Tests run side by side as processes of their own: each one's files carry its process.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("plume-bmp-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// Reads the file one byte at a time. If the file cannot be opened, it returns an empty vector.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

// A valid 5 x 3 file (odd width: every row carries padding) as bytes.
std::vector<uint8_t> SmallBmp() {
  // The file only carries the bytes to memory and is removed once read, so every caller gets a
  // fresh, undamaged copy.
  const std::string path = TempPath("small.bmp");
  std::string error;
  EXPECT_TRUE(WriteBmpFile(path, MakeSamplePicture(5, 3, 1), error)) << error;
  auto bytes = FileBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

// Writes v little-endian, the byte order of BMP header fields. For example, 0x80000000 becomes 00
// 00 00 80 at offsets at through at+3.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(BmpFileTest, WriteThenReadGivesThePictureBack) {
  // With 3 bytes per pixel, the row sizes are 3, 15 and 192 bytes. These pad to 4, 16 and 192, so
  // the widths cover small padding, larger padding and none.
  for (int32_t w : {1, 5, 64}) {
    const Bitmap picture = MakeSamplePicture(w, 7, 0);
    const std::string path = TempPath("roundtrip.bmp");
    std::string error;
    ASSERT_TRUE(WriteBmpFile(path, picture, error)) << error;
    Bitmap back;
    ASSERT_TRUE(ReadBmpFile(path, back, error)) << error;
    EXPECT_TRUE(back == picture) << w;
    std::filesystem::remove(path);
  }
}

TEST(BmpFileTest, ReadsTopDownRows) {
  auto bytes = SmallBmp();
  Bitmap bottomUp, topDown;
  std::string error;
  ASSERT_TRUE(ReadBmp(bytes.data(), bytes.size(), bottomUp, error));
  // Negate the height and reverse the row order: the same picture, stored top-down.
  Put32(bytes, 22, static_cast<uint32_t>(-3));
  // The stride is 5 pixels times 3 bytes, 15, rounded up to a multiple of 4. The pixels start
  // after the 14-byte file header and the 40-byte info header.
  const size_t stride = 16, offset = 54;
  std::vector<uint8_t> rows(bytes.begin() + offset, bytes.end());
  // Output row r takes source row 2 - r: the first and last rows swap and the middle row stays.
  for (size_t r = 0; r < 3; ++r)
    std::copy(rows.begin() + (2 - r) * stride, rows.begin() + (3 - r) * stride, bytes.begin() + offset + r * stride);
  ASSERT_TRUE(ReadBmp(bytes.data(), bytes.size(), topDown, error)) << error;
  EXPECT_TRUE(topDown == bottomUp);
}

TEST(BmpFileTest, RefusesDamagedAndHostileFiles) {
  struct Case {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
  };
  // The BMP header fields patched here sit at these offsets: 10 for the pixel offset, 18 for
  // width, 22 for height, 28 for bits per pixel and 30 for compression. "min_height" uses the
  // smallest int32, whose negation does not fit in an int32.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"not_bmp", [](auto& b) { b[0] = 'X'; }},
      {"truncated_pixels", [](auto& b) { b.resize(b.size() - 1); }},
      {"truncated_header", [](auto& b) { b.resize(30); }},
      {"eight_bit", [](auto& b) { b[28] = 8; }},
      {"compressed", [](auto& b) { Put32(b, 30, 1); }},
      {"zero_width", [](auto& b) { Put32(b, 18, 0); }},
      {"negative_width", [](auto& b) { Put32(b, 18, static_cast<uint32_t>(-5)); }},
      {"huge", [](auto& b) { Put32(b, 18, 100000); Put32(b, 22, 100000); }},
      {"min_height", [](auto& b) { Put32(b, 22, 0x80000000u); }},
      {"offset_past_end", [](auto& b) { Put32(b, 10, 0xFFFFFFF0u); }},
      {"offset_inside_header", [](auto& b) { Put32(b, 10, 20); }},
  };
  for (const Case& c : cases) {
    auto bytes = SmallBmp();
    c.Damage(bytes);
    // The output starts at 2 x 2, so the width check can show that a refused read left it
    // untouched.
    Bitmap out(2, 2);
    std::string error;
    EXPECT_FALSE(ReadBmp(bytes.data(), bytes.size(), out, error)) << c.Name;
    EXPECT_FALSE(error.empty()) << c.Name;
    EXPECT_EQ(out.Width(), 2) << c.Name << ": left unchanged";
  }
}

TEST(BmpFileTest, MissingFileIsAnError) {
  Bitmap out;
  std::string error;
  // The path carries this process's id and is never created.
  EXPECT_FALSE(ReadBmpFile(TempPath("does-not-exist.bmp"), out, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace plume
