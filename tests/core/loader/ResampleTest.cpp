// Resampling: area averages when shrinking, linear interpolation when enlarging, exact
// output sizes, flat colours kept flat.
#include <gtest/gtest.h>

#include <vector>

#include "core/loader/Resample.h"
#include "tests/core/engine/OpaquePixels.h"

namespace plume {
namespace {

// Equal channels, so RedsOf reads each pixel's grey back out.
Bitmap GreyRow(const std::vector<uint8_t>& values) {
  Bitmap b(static_cast<int32_t>(values.size()), 1);
  for (size_t i = 0; i < values.size(); ++i) b.SetPixelColor(static_cast<int32_t>(i), 0, RGB(values[i], values[i], values[i]));
  return b;
}

std::vector<uint8_t> RedsOf(const Bitmap& b) {
  std::vector<uint8_t> out;
  for (int32_t x = 0; x < b.Width(); ++x) out.push_back(RedOf(b.PixelColor(x, 0)));
  return out;
}

struct RowCase {
  const char* Name;
  std::vector<uint8_t> Source;
  int32_t Width;
  std::vector<uint8_t> Expected;
};

class ResampleRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(ResampleRowTest, Weights) {
  const RowCase& c = GetParam();
  EXPECT_EQ(RedsOf(Resample(GreyRow(c.Source), c.Width, 1)), c.Expected);
}

// Shrinking averages by covered area. Going from 3 to 2 gives each output 1.5 source pixels: (0 +
// 0.5 * 100) / 1.5 = 33.3 and (0.5 * 100 + 200) / 1.5 = 166.7, rounded to 33 and 167. Doubling
// puts the inner output centres at source positions 0.25 and 0.75, giving 50 and 150, while the
// outer two take the edge values.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResampleRowTest,
    ::testing::Values(RowCase{"HalvingAveragesPairs", {0, 100, 200, 250}, 2, {50, 225}},
                      RowCase{"ThreeToTwoSharesTheMiddlePixel", {0, 100, 200}, 2, {33, 167}},
                      RowCase{"AllToOne", {0, 90, 180}, 1, {90}},
                      RowCase{"DoublingInterpolatesBetweenCentres", {0, 200}, 4, {0, 50, 150, 200}},
                      RowCase{"SameSizeCopies", {7, 8, 9}, 3, {7, 8, 9}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(ResampleTest, FlatColourStaysFlatAtAnySize) {
  const TColor colour = RGB(201, 17, 99);
  struct Size {
    int32_t W, H, ToW, ToH;
  };
  // Covers shrinking, enlarging, a row to one pixel, one pixel to many, and shrinking one axis
  // while enlarging the other; a flat source must come out exactly flat and opaque.
  for (const Size s : {Size{7, 5, 3, 2}, Size{3, 2, 17, 11}, Size{100, 1, 1, 1}, Size{1, 1, 5, 5}, Size{640, 480, 1013, 7}}) {
    Bitmap src(s.W, s.H);
    src.Fill(colour);
    const Bitmap out = Resample(src, s.ToW, s.ToH);
    ASSERT_EQ(out.Width(), s.ToW);
    ASSERT_EQ(out.Height(), s.ToH);
    for (int32_t y = 0; y < out.Height(); ++y)
      for (int32_t x = 0; x < out.Width(); ++x) ASSERT_EQ(out.PixelColor(x, y), colour) << x << "," << y;
    EXPECT_TRUE(AllOpaque(out));
  }
}

TEST(ResampleTest, ColumnsAndRowsBothAveraged) {
  Bitmap checker(2, 2);
  checker.SetPixelColor(0, 0, RGB(255, 255, 255));
  checker.SetPixelColor(1, 1, RGB(255, 255, 255));
  const Bitmap one = Resample(checker, 1, 1);
  EXPECT_NEAR(RedOf(one.PixelColor(0, 0)), 128, 1);
  // A zero target width gives an empty bitmap rather than an error.
  EXPECT_TRUE(Resample(checker, 0, 5).IsEmpty());
}

}  // namespace
}  // namespace plume
