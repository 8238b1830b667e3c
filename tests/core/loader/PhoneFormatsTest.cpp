// HEIC through libheif and AVIF through libavif, on pictures encoded here with the same
// libraries: colours and sizes, AVIF's own rotation and mirror, the budget checked on the
// declared size, and broken files ending as "not loaded".
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/loader/PhoneFormats.h"
#include "core/loader/PictureError.h"
#include "core/loader/PictureFile.h"
#include "tests/core/engine/OpaquePixels.h"
#include "tests/core/loader/PhoneFixtures.h"

namespace plume {
namespace {

using Bytes = std::vector<uint8_t>;

const TColor kRed = RGB(230, 20, 20), kGreen = RGB(20, 200, 20), kGrey = RGB(128, 128, 128);
constexpr int kMark = 16;

// Red in the top-left corner, green in the top-right, grey elsewhere.
TColor MarkedColour(int x, int y, int width) {
  if (y < kMark && x < kMark) return kRed;
  if (y < kMark && x >= width - kMark) return kGreen;
  return kGrey;
}

bool Near(TColor a, TColor b) {
  return std::abs(RedOf(a) - RedOf(b)) < 40 && std::abs(GreenOf(a) - GreenOf(b)) < 40 &&
         std::abs(BlueOf(a) - BlueOf(b)) < 40;
}

Bitmap Marked(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.SetPixelColor(x, y, MarkedColour(x, y, width));
  return b;
}

Bytes EncodeHeic(int width, int height) { return fixtures::EncodeHeic(Marked(width, height), 95); }
Bytes EncodeAvif(int width, int height, int angle = 0, int mirror = -1) {
  return fixtures::EncodeAvif(Marked(width, height), angle, mirror);
}

TDecoded Decode(const Bytes& bytes, const char* ext, ShrinkTarget shrink = {}) {
  TDecodeOptions options;
  options.FlattenColor = RGB(0, 0, 255);
  options.Shrink = std::move(shrink);
  return DecodePicture(bytes, ext, options);
}

// The 32-bit big-endian width and height of the file's first "ispe" box set to `side`.
Bytes WithDeclaredSide(Bytes bytes, uint32_t side) {
  const char tag[] = "ispe";
  const auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
  EXPECT_NE(at, bytes.end());
  if (at == bytes.end()) return bytes;
  const size_t sizes = static_cast<size_t>(at - bytes.begin()) + 8;  // after the version and flags
  for (size_t i = 0; i < 8; ++i) bytes[sizes + i] = static_cast<uint8_t>(side >> (24 - 8 * (i % 4)));
  return bytes;
}

TEST(PhoneFormatsTest, HeicIsShownWithItsColoursAndSizeAndShrinksToTheTarget) {
  const Bytes heic = EncodeHeic(128, 64);
  if (heic.empty()) GTEST_SKIP() << "libheif has no HEVC encoder here";
  EXPECT_TRUE(CoreReadsPhoneFormat(".HEIC"));
  const TDecoded d = Decode(heic, ".heic");
  ASSERT_EQ(d.Graphic.Width(), 128);
  ASSERT_EQ(d.Graphic.Height(), 64);
  EXPECT_TRUE(Near(d.Graphic.PixelColor(4, 4), kRed));
  EXPECT_TRUE(Near(d.Graphic.PixelColor(123, 4), kGreen));
  EXPECT_TRUE(Near(d.Graphic.PixelColor(64, 40), kGrey));
  EXPECT_TRUE(AllOpaque(d.Graphic));
  const TDecoded small = Decode(heic, ".HEIF", [](int32_t w, int32_t h) { return std::optional<TSize>({w / 2, h / 2}); });
  EXPECT_TRUE(small.Fitted);
  EXPECT_EQ(small.Graphic.Width(), 64);
  EXPECT_EQ(small.Graphic.Height(), 32);
  EXPECT_TRUE(AllOpaque(small.Graphic));
}

TEST(PhoneFormatsTest, AvifIsShownWithItsColoursAndItsOwnRotationAndMirror) {
  const Bytes plain = EncodeAvif(96, 48);
  if (plain.empty()) GTEST_SKIP() << "libavif has no AV1 encoder here";
  const TDecoded d = Decode(plain, ".AVIF");
  ASSERT_EQ(d.Graphic.Width(), 96);
  ASSERT_EQ(d.Graphic.Height(), 48);
  EXPECT_TRUE(Near(d.Graphic.PixelColor(4, 4), kRed));
  EXPECT_TRUE(Near(d.Graphic.PixelColor(91, 4), kGreen));
  EXPECT_TRUE(AllOpaque(d.Graphic));

  // A quarter turn anticlockwise puts the stored top-right corner at the top left; followed
  // by a left-right mirror, at the top right. Three quarter turns are EXIF's 6.
  struct Case {
    int Angle, Mirror, Orientation;
    int RedX, RedY, GreenX, GreenY;  // where the stored corners are seen in the 48 x 96 result
  };
  for (const Case& c : {Case{1, -1, 8, 4, 91, 4, 4}, Case{1, 1, 7, 43, 91, 43, 4}, Case{3, -1, 6, 43, 4, 43, 91},
                        Case{1, 0, 5, 4, 4, 4, 91}}) {
    SCOPED_TRACE(c.Orientation);
    EXPECT_EQ(OrientationOfRotationAndMirror(c.Angle, c.Mirror), c.Orientation);
    const TDecoded turned = Decode(EncodeAvif(96, 48, c.Angle, c.Mirror), ".avif");
    ASSERT_EQ(turned.Graphic.Width(), 48);
    ASSERT_EQ(turned.Graphic.Height(), 96);
    EXPECT_TRUE(Near(turned.Graphic.PixelColor(c.RedX, c.RedY), kRed));
    EXPECT_TRUE(Near(turned.Graphic.PixelColor(c.GreenX, c.GreenY), kGreen));
  }
}

TEST(PhoneFormatsTest, DeclaredSizesBeyondTheBudgetAndBrokenFilesAreNotLoaded) {
  const Bytes heic = EncodeHeic(64, 64);
  const Bytes avif = EncodeAvif(64, 64);
  for (const auto& [bytes, ext] : {std::pair{heic, ".HEIC"}, std::pair{avif, ".AVIF"}}) {
    if (bytes.empty()) continue;
    SCOPED_TRACE(ext);
    EXPECT_THROW(Decode(WithDeclaredSide(bytes, 40000), ext), PictureLoadError);
    EXPECT_THROW(Decode(WithDeclaredSide(bytes, 0), ext), PictureLoadError);
    for (size_t keep : {size_t{0}, size_t{11}, bytes.size() / 2, bytes.size() - 1}) {
      EXPECT_THROW(Decode(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)), ext),
                   PictureLoadError);
    }
    Bytes garbled = bytes;
    for (size_t i = garbled.size() / 2; i < garbled.size(); ++i) garbled[i] ^= 0x5A;
    try {
      Decode(garbled, ext);  // the coded data may still decode to something; it must not crash
    } catch (const PictureLoadError&) {
    }
  }
  EXPECT_THROW(Decode(Bytes(100, 0x20), ".heic"), PictureLoadError);
  EXPECT_THROW(Decode(Bytes(100, 0x20), ".avif"), PictureLoadError);
}

}  // namespace
}  // namespace plume
