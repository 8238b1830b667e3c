// Loading and preparing files: fitting through every decoder, background, caption,
// padding against the previous picture, and a broken file leaving everything as it was.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <filesystem>
#include <random>
#include <string>

#include "core/loader/PictureError.h"
#include "core/loader/Prepare.h"
#include "tests/core/engine/OpaquePixels.h"
#include "tests/core/loader/PictureFixtures.h"

namespace plume {
namespace {

// kBlue is the default background set in SetUp, so any pixel the picture does not cover is
// expected to read as kBlue; kRed and kGreen mark picture pixels.
constexpr TColor kBlue = RGB(0, 0, 255);
constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kGreen = RGB(0, 255, 0);

class PrepareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random suffix keeps concurrent test runs from sharing a folder; TearDown removes the whole
    // folder, files included.
    dir_ = std::filesystem::temp_directory_path() / ("loader-prepare-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    fields_.Width = 1024;
    fields_.Height = 768;
    fields_.Color = kBlue;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const fixtures::Bytes& bytes) {
    const std::string path = (dir_ / name).string();
    fixtures::WriteFile(path, bytes);
    return path;
  }
  std::string WriteBmp(const std::string& name, const Bitmap& b) { return Write(name, fixtures::EncodeWithQt(b, "bmp")); }
  // state_ and gen_ persist across calls within one test, so each Load sees the ImageRect and
  // LastPicture left by the one before it and draws further along the same random sequence.
  Bitmap Load(const std::string& path) { return LoadAndPrepare(path, fields_, state_, gen_); }

  std::filesystem::path dir_;
  TPrepareFields fields_;
  TPrepareState state_;
  // Seeded so RandomPositionDrawsFromTheGenerator can replay the same draws with its own
  // Random{42}.
  Random gen_{42};
};

// One row per decoder and fitting mode: the picture size written to disk, the control size, and
// the size the prepared bitmap must have.
struct FitFileCase {
  const char* Name;
  const char* Format;  // "jpeg" through libjpeg, anything else through Qt
  TSize Picture;
  uint8_t Mode;  // as the settings file holds it
  TSize Control;
  TSize Expected;
};

class FitFileTest : public PrepareTest, public ::testing::WithParamInterface<FitFileCase> {};

TEST_P(FitFileTest, ResultHasTheFittedSize) {
  const FitFileCase& c = GetParam();
  const Bitmap picture = fixtures::Solid(c.Picture.Width, c.Picture.Height, kRed);
  const std::string format = c.Format;
  const auto bytes = format == "jpeg" ? fixtures::EncodeJpeg(picture) : fixtures::EncodeWithQt(picture, c.Format);
  fields_.ImageSize = static_cast<TImageSize>(c.Mode);
  fields_.Width = c.Control.Width;
  fields_.Height = c.Control.Height;
  const Bitmap result = Load(Write("picture." + format, bytes));
  EXPECT_EQ((TSize{result.Width(), result.Height()}), c.Expected);
  // With no earlier picture there is nothing to pad against, so the image rectangle is the whole
  // result, starting at the origin.
  EXPECT_EQ(state_.ImageRect, Rect(0, 0, c.Expected.Width, c.Expected.Height));
}

// Worked examples: 1600 x 1200 into 1280 x 1024 scales by min(0.8, 0.853) = 0.8, giving 1280 x
// 960. 1600 x 1350 into 1920 x 1080 is limited by height at 0.8, giving 1280 x 1080. Mode 0 leaves
// 800 x 600 alone, mode 2 enlarges 400 x 300 by 2.56, and mode 1 yields the full control size.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitFileTest,
    ::testing::Values(FitFileCase{"JpegShrunkWhileDecoding", "jpeg", {1600, 1200}, 0, {1280, 1024}, {1280, 960}},
                      FitFileCase{"JpegLimitedByHeight", "jpeg", {1600, 1350}, 0, {1920, 1080}, {1280, 1080}},
                      FitFileCase{"JpegTruncatedQuotient", "jpeg", {1800, 1600}, 0, {1024, 768}, {863, 768}},
                      FitFileCase{"JpegEnlarged", "jpeg", {400, 300}, 2, {1024, 768}, {1024, 768}},
                      FitFileCase{"JpegThatFitsUntouched", "jpeg", {800, 600}, 0, {1024, 768}, {800, 600}},
                      FitFileCase{"BmpShrunk", "bmp", {1600, 1350}, 0, {1920, 1080}, {1280, 1080}},
                      FitFileCase{"PngStretchedDown", "png", {2048, 1024}, 2, {1024, 768}, {1024, 512}},
                      FitFileCase{"BmpCropped", "bmp", {2000, 500}, 1, {1024, 768}, {1024, 768}}),
    [](const auto& row) { return std::string(row.param.Name); });

// OriginalSize keeps pixels one to one. The 2000-wide picture loses (2000 - 1024) / 2 = 488
// columns on each side, so columns 488 to 1511 survive. Its 500 rows sit centred on rows (768 -
// 500) / 2 = 134 to 633, with kBlue on rows 133 and 634.
TEST_F(PrepareTest, CropKeepsTheMiddleColumnsUnscaled) {
  // Each column's colour names its index, so the copy can be traced exactly.
  const Bitmap picture = fixtures::Painted(2000, 500, [](int32_t x, int32_t) {
    return RGB(static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(x >> 8), 0);
  });
  fields_.ImageSize = TImageSize::OriginalSize;
  const Bitmap result = Load(WriteBmp("wide.bmp", picture));
  ASSERT_EQ(result.Width(), 1024);
  EXPECT_EQ(result.PixelColor(0, 134), picture.PixelColor(488, 0));
  EXPECT_EQ(result.PixelColor(1023, 633), picture.PixelColor(1511, 0));
  EXPECT_EQ(result.PixelColor(0, 133), kBlue);
  EXPECT_EQ(result.PixelColor(500, 634), kBlue);
}

// The expected values give the rule: the padded result is the previous picture plus 3 in each
// direction (803 x 603). The new picture sits at half the surplus rounded up, (163 + 1) / 2 = 82
// and (123 + 1) / 2 = 62, with kBlue just outside it.
TEST_F(PrepareTest, SmallerPictureIsPaddedToCoverThePreviousOne) {
  const std::string big = WriteBmp("big.bmp", fixtures::Solid(800, 600, kRed));
  const std::string small = WriteBmp("small.bmp", fixtures::Solid(640, 480, kGreen));

  EXPECT_EQ(Load(big).Width(), 800);  // the first picture pads against itself
  const Bitmap padded = Load(small);
  ASSERT_EQ(padded.Width(), 803);
  ASSERT_EQ(padded.Height(), 603);
  EXPECT_EQ(state_.ImageRect, Rect(82, 62, 722, 542));
  EXPECT_EQ(padded.PixelColor(82, 62), kGreen);
  EXPECT_EQ(padded.PixelColor(721, 541), kGreen);
  EXPECT_EQ(padded.PixelColor(81, 62), kBlue);
  EXPECT_EQ(padded.PixelColor(722, 541), kBlue);
  // What is remembered is the picture before padding, so the next equal one is not padded.
  ASSERT_TRUE(state_.LastPicture.has_value());
  EXPECT_EQ(state_.LastPicture->Width(), 640);
  EXPECT_EQ(Load(small).Width(), 640);
}

// Same rule, padding against the control instead of the previous picture: 152 + 3 = 155 and 112 +
// 3 = 115, with the 100 x 50 picture at (55 + 1) / 2 = 28 and (65 + 1) / 2 = 33.
TEST_F(PrepareTest, PreviewPadsEveryPictureToTheControl) {
  fields_.PreviewMode = true;
  fields_.Width = 152;
  fields_.Height = 112;
  const Bitmap result = Load(WriteBmp("p.bmp", fixtures::Solid(100, 50, kRed)));
  EXPECT_EQ((TSize{result.Width(), result.Height()}), (TSize{155, 115}));
  EXPECT_EQ(state_.ImageRect, Rect(28, 33, 128, 83));
}

// One good picture is loaded first so there is a LastPicture to compare; the copy in before is
// what both failures must leave untouched.
TEST_F(PrepareTest, BrokenFileLeavesTheStateAsItWas) {
  Load(WriteBmp("big.bmp", fixtures::Solid(800, 600, kRed)));
  const TPrepareState before = state_;
  const auto bytes = fixtures::EncodeJpeg(fixtures::Solid(300, 200, kGreen));
  // Only the first half of a valid JPEG's bytes, so decoding fails partway; the second path names
  // a file that was never written.
  const std::string broken = Write("broken.jpg", fixtures::Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2));
  for (const std::string& path : {broken, (dir_ / "missing.gif").string()}) {
    EXPECT_THROW(Load(path), PictureLoadError) << path;
    EXPECT_EQ(state_.ImageRect, before.ImageRect);
    ASSERT_TRUE(state_.LastPicture.has_value());
    EXPECT_EQ(*state_.LastPicture, *before.LastPicture);
  }
}

// The 64-pixel tile repeats from the top-left corner, so pixel (99, 70) shows tile pixel (35, 6).
// The 10 x 10 picture is centred on 45 to 54, so (44, 45) is still tile.
TEST_F(PrepareTest, TiledBackgroundAlignedToTheCorner) {
  const Bitmap tile = fixtures::Painted(64, 64, [](int32_t x, int32_t y) { return RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7); });
  fields_.Width = fields_.Height = 100;
  fields_.BackMode = TBackMode::Tiled;
  fields_.BackPicture = &tile;
  const Bitmap result = Load(WriteBmp("dot.bmp", fixtures::Solid(10, 10, kRed)));
  ASSERT_EQ((TSize{result.Width(), result.Height()}), (TSize{100, 100}));
  EXPECT_EQ(result.PixelColor(0, 0), tile.PixelColor(0, 0));
  EXPECT_EQ(result.PixelColor(99, 70), tile.PixelColor(35, 6));
  EXPECT_EQ(result.PixelColor(45, 45), kRed);
  EXPECT_EQ(result.PixelColor(44, 45), tile.PixelColor(44, 45));
  EXPECT_EQ(state_.ImageRect, Rect(0, 0, 10, 10));  // no padding on a picture background
}

// The 2 x 1 picture stretched over 100 x 100 gives a red left half and a green right half; the
// checks use opposite corners, far from where the halves meet.
TEST_F(PrepareTest, StretchedBackgroundAndMissingBackgroundPicture) {
  const Bitmap halves = fixtures::Painted(2, 1, [](int32_t x, int32_t) { return x == 0 ? kRed : kGreen; });
  fields_.Width = fields_.Height = 100;
  fields_.BackMode = TBackMode::Stretched;
  fields_.BackPicture = &halves;
  const std::string dot = WriteBmp("dot.bmp", fixtures::Solid(2, 2, RGB(9, 9, 9)));
  Bitmap result = Load(dot);
  EXPECT_EQ(result.PixelColor(0, 99), kRed);
  EXPECT_EQ(result.PixelColor(99, 0), kGreen);
  fields_.BackPicture = nullptr;  // the caller could not load one: plain colour
  result = Load(dot);
  EXPECT_EQ(result.PixelColor(0, 0), kBlue);
}

// The 10 x 20 picture leaves 90 free columns and 80 free rows. The replay draws x, then y, from a
// fresh Random{42}, so this passes only if Load takes exactly those two draws first, in that
// order.
TEST_F(PrepareTest, RandomPositionDrawsFromTheGenerator) {
  fields_.Width = fields_.Height = 100;
  fields_.RandomPosition = true;
  const Bitmap result = Load(WriteBmp("dot.bmp", fixtures::Solid(10, 20, kRed)));
  Random same{42};
  const int32_t x = same.Next(90), y = same.Next(80);
  ASSERT_EQ(result.Width(), 100);
  EXPECT_EQ(result.PixelColor(x, y), kRed);
  EXPECT_EQ(result.PixelColor(x + 9, y + 19), kRed);
  EXPECT_EQ(result.PixelColor(x + 10, y), kBlue);
}

TEST_F(PrepareTest, CaptionIsPaintedBelowThePictureOnAClearBrush) {
  fields_.Width = 300;
  fields_.Height = 200;
  fields_.Color = RGB(0, 0, 0);
  fields_.Caption = "Harbour at dusk";
  fields_.CaptionFont.Name = "DejaVu Sans";
  fields_.CaptionFont.PointSize = 12;
  fields_.CaptionFont.Bold = true;
  fields_.CaptionColor = RGB(255, 255, 255);
  fields_.CaptionPosition = TCaptionPosition::BelowPicture;
  const Bitmap result = Load(WriteBmp("p.bmp", fixtures::Solid(100, 60, kRed)));
  ASSERT_EQ((TSize{result.Width(), result.Height()}), (TSize{300, 200}));

  // Metrics taken against an image use that image's resolution, so the height is that of text
  // painted into a bitmap rather than on screen.
  QImage probe(1, 1, QImage::Format_RGB32);
  QFont font("DejaVu Sans");
  font.setPointSize(12);
  font.setBold(true);
  const QFontMetrics metrics(font, &probe);
  // The picture is centred at (200 - 60) / 2 = 70, so the caption's top is expected at 70 + 60 +
  // 10 = 140, ten pixels below the picture.
  const int32_t top = (200 - 60) / 2, y = top + 60 + 10;
  // Holds while the font's line height is at most 50 pixels; a taller font would move the caption
  // up, and the row checks below would not apply.
  ASSERT_LE(y, 200 - metrics.height() - 10) << "caption would be pulled up by the bottom margin";
  int32_t firstRow = -1, lastRow = -1;
  // Only the white caption has green above 128; the red picture and black background have green 0,
  // so these loops find only the caption's rows.
  for (int32_t row = 0; row < 200; ++row)
    for (int32_t col = 0; col < 300; ++col)
      if (GreenOf(result.PixelColor(col, row)) > 128) {
        if (firstRow < 0) firstRow = row;
        lastRow = row;
      }
  EXPECT_GE(firstRow, y);
  EXPECT_LT(lastRow, y + metrics.height());
  EXPECT_EQ(result.PixelColor(150, 100), kRed);  // the picture, centred, is untouched
  EXPECT_TRUE(AllOpaque(result));  // the letters' smoothed edges too
}

// Without caption text the result is the 100-wide picture alone, not a 300 x 200 canvas.
TEST_F(PrepareTest, NoCaptionWithoutTextOrPosition) {
  fields_.Width = 300;
  fields_.Height = 200;
  fields_.CaptionPosition = TCaptionPosition::BelowPicture;  // but no text
  EXPECT_EQ(Load(WriteBmp("p.bmp", fixtures::Solid(100, 60, kRed))).Width(), 100);
}

}  // namespace
}  // namespace plume
