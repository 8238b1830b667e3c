// The arithmetic of preparation: fitting, caption placement, padding, background offset.
#include <gtest/gtest.h>

#include <vector>

#include "core/loader/JpegDecoder.h"
#include "core/loader/Layout.h"

namespace plume {
namespace {

// Mode is cast straight to TImageSize, so a value outside the named ones, such as 7, reaches
// PlanFit unchanged. Pw and Ph are the picture's size, Cw and Ch the control's.
struct FitCase {
  const char* Name;
  uint8_t Mode;  // as the settings file holds it
  int32_t Pw, Ph, Cw, Ch;
  FitAction Action;
  TSize Result;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, GivesSizeAndAction) {
  const FitCase& c = GetParam();
  const TFitPlan plan = PlanFit(static_cast<TImageSize>(c.Mode), c.Pw, c.Ph, c.Cw, c.Ch);
  EXPECT_EQ(plan.Action, c.Action);
  EXPECT_EQ(plan.Result, c.Result);
}

// Traces: 1600x1200 into 1280x1024 is limited by width, giving 1280 x 1200*1280/1600 = 960.
// 1600x1350 into 1920x1080 is limited by height, giving 1600*1080/1350 = 1280 x 1080. A 10000x1
// hairline scaled to width 100 would have 0.01 rows but keeps 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTest,
    ::testing::Values(
        FitCase{"ShrinkModeKeepsPictureThatFits", 0, 800, 600, 1024, 768, FitAction::Keep, {800, 600}},
        FitCase{"ShrinkModeLimitedByWidth", 0, 1600, 1200, 1280, 1024, FitAction::Scale, {1280, 960}},
        FitCase{"ShrinkModeLandscapeLimitedByHeight", 0, 1600, 1350, 1920, 1080, FitAction::Scale, {1280, 1080}},
        // 1600 * 1024 / 1800 is exactly 864, but the quotient of quotients falls just short.
        FitCase{"InexactQuotientTruncatesOnePixelShort", 0, 1800, 1600, 1024, 768, FitAction::Scale, {863, 768}},
        FitCase{"StretchModeEnlarges", 2, 400, 300, 1024, 768, FitAction::Scale, {1024, 768}},
        FitCase{"StretchModeEqualRatiosUseHeightBranch", 2, 512, 384, 1024, 768, FitAction::Scale, {1024, 768}},
        FitCase{"OriginalSizeKeepsPictureThatFits", 1, 640, 480, 1024, 768, FitAction::Keep, {640, 480}},
        FitCase{"OriginalSizeCropsToControl", 1, 2000, 500, 1024, 768, FitAction::Crop, {1024, 768}},
        FitCase{"UnknownModeLeavesPicture", 7, 4000, 3000, 1024, 768, FitAction::Keep, {4000, 3000}},
        FitCase{"EmptyControlLeavesPicture", 0, 4000, 3000, 0, 768, FitAction::Keep, {4000, 3000}},
        FitCase{"HairlineKeepsOneRow", 0, 100000 / 10, 1, 100, 100, FitAction::Scale, {100, 1}}),
    [](const auto& row) { return std::string(row.param.Name); });

// The excess width is 2000 - 1024 = 976, so 488 columns are cut on each side. The 500 rows are
// centred in 768: (768 - 500) / 2 = 134. With 1025 columns the excess of 1 halves to 0 on the
// left.
TEST(FitTest, CropTakesTheMiddleAndCentresTheRest) {
  const TFitPlan plan = PlanFit(TImageSize::OriginalSize, 2000, 500, 1024, 768);
  EXPECT_EQ(plan.Source, Rect(488, 0, 1512, 500));  // source columns 488 to 1511
  EXPECT_EQ(plan.Dest, Rect(0, 134, 1024, 634));    // picture rows 134 to 633
  // An odd excess cuts the extra column on the right.
  const TFitPlan odd = PlanFit(TImageSize::OriginalSize, 1025, 768, 1024, 768);
  EXPECT_EQ(odd.Source, Rect(0, 0, 1024, 768));
}

TEST(FitTest, ShrinkSizeOnlyWhenScalingDown) {
  // Height limits here: 6000 * 1080 / 4000 = 1620.
  EXPECT_EQ(ShrinkSize(TImageSize::ShrinkToFit, 6000, 4000, 1920, 1080), (TSize{1620, 1080}));
  EXPECT_EQ(ShrinkSize(TImageSize::StretchToFit, 400, 300, 1024, 768), std::nullopt);  // enlarges
  EXPECT_EQ(ShrinkSize(TImageSize::OriginalSize, 6000, 4000, 1920, 1080), std::nullopt);
  EXPECT_EQ(ShrinkSize(TImageSize::ShrinkToFit, 800, 600, 1024, 768), std::nullopt);
}

// Numerators over 8. At 3/8, 6000x4000 decodes to 2250x1500, still at least 1620x1080; 2/8 would
// fall below. At 1/8, 1601x1201 gives 200.125 and 150.125, rounded up to 201x151: enough for
// 201x151 but not for 202x151.
TEST(JpegScaleTest, SmallestScaleNotBelowTarget) {
  struct Row {
    TSize Original, Target;
    int Numerator;
  };
  const std::vector<Row> rows = {
      {{6000, 4000}, {1620, 1080}, 3},  // 2250 x 1500; 2/8 would give 1500 x 1000
      {{1600, 1200}, {1280, 960}, 7},
      {{1600, 1200}, {200, 150}, 1},
      {{1601, 1201}, {201, 151}, 1},  // the library rounds scaled sizes up
      {{1601, 1201}, {202, 151}, 2},
      {{100, 100}, {100, 100}, 8},
  };
  for (const Row& r : rows) {
    const int m = JpegScaleNumerator(r.Original, r.Target);
    EXPECT_EQ(m, r.Numerator) << r.Target.Width << "x" << r.Target.Height;
  }
}

struct CaptionCase {
  const char* Name;
  TCaptionInput In;
  TPoint Expected;
};

class CaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// Traces: text 200 wide in 1024 starts at (1024 - 200) / 2 = 412. A centred 600-row picture spans
// rows 84 to 684, so a caption below it sits at 684 + 10 = 694. At the bottom of the control it
// sits at 768 - 20 - 10 = 738. Above a 400-row picture it sits at 184 - 10 - 20 = 154. In a 20-row
// control the bottom limit 20 - 20 - 10 = -10 beats the top margin of 10.
TEST_P(CaptionTest, Places) { EXPECT_EQ(CaptionOrigin(GetParam().In), GetParam().Expected); }

// TCaptionInput: position, x, y, control width, height, text width, height, image height.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionTest,
    ::testing::Values(
        CaptionCase{"BelowPicture", {TCaptionPosition::BelowPicture, 0, 0, 1024, 768, 200, 20, 600}, {412, 694}},
        CaptionCase{"BelowFullHeightPictureHitsBottomMargin", {TCaptionPosition::BelowPicture, 0, 0, 1024, 768, 200, 20, 768}, {412, 738}},
        CaptionCase{"AboveFullHeightPictureRaisedToTopMargin", {TCaptionPosition::AbovePicture, 0, 0, 1024, 768, 200, 20, 768}, {412, 10}},
        CaptionCase{"AboveSmallPicture", {TCaptionPosition::AbovePicture, 0, 0, 1024, 768, 200, 20, 400}, {412, 154}},
        CaptionCase{"BottomOfControl", {TCaptionPosition::BottomOfControl, 0, 0, 1024, 768, 200, 20, 600}, {412, 738}},
        CaptionCase{"TopOfControl", {TCaptionPosition::TopOfControl, 0, 0, 1024, 768, 200, 20, 600}, {412, 10}},
        CaptionCase{"OtherValueActsAsBottom", {static_cast<TCaptionPosition>(9), 0, 0, 1024, 768, 200, 20, 600}, {412, 738}},
        CaptionCase{"TextWiderThanControlStartsAtLeftEdge", {TCaptionPosition::TopOfControl, 0, 0, 100, 768, 300, 20, 600}, {0, 10}},
        CaptionCase{"TinyControlBottomMarginWins", {TCaptionPosition::TopOfControl, 0, 0, 100, 20, 50, 20, 20}, {25, -10}},
        CaptionCase{"AtPoint", {TCaptionPosition::At, 30, 40, 1024, 768, 200, 20, 600}, {30, 40}},
        CaptionCase{"AtNegativePointRaisedToZero", {TCaptionPosition::At, -5, -7, 1024, 768, 200, 20, 600}, {0, 0}},
        CaptionCase{"AtPointPastControlPulledBack", {TCaptionPosition::At, 2000, 900, 1024, 768, 200, 20, 600}, {824, 748}},
        CaptionCase{"AtPointOnTheEdgeStays", {TCaptionPosition::At, 1024, 768, 1024, 768, 200, 20, 600}, {1024, 768}}),
    [](const auto& row) { return std::string(row.param.Name); });

// Reference is the size of the picture shown before. Expected is nullopt when no padding should
// happen.
struct PadCase {
  const char* Name;
  TSize Reference;
  int32_t Pw, Ph;
  bool Preview;
  std::optional<TPadPlan> Expected;
};

class PadTest : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadTest, Pads) {
  const PadCase& c = GetParam();
  const auto plan = PlanPad(c.Reference, c.Pw, c.Ph, c.Preview);
  // The plan's presence must match, and its fields are compared only when both exist.
  ASSERT_EQ(plan.has_value(), c.Expected.has_value());
  if (!plan) return;
  EXPECT_EQ(plan->Result, c.Expected->Result);
  EXPECT_EQ(plan->Origin, c.Expected->Origin);
}

// Each expected plan has a size of the larger of the reference and the picture on each axis, plus
// 3, and an origin of half the gap plus 2. For 640x480 after 800x600, that is 803x603 at (160/2 +
// 2, 120/2 + 2) = (82, 62).
INSTANTIATE_TEST_SUITE_P(
    Cases, PadTest,
    ::testing::Values(
        PadCase{"SmallerAfterLarger", {800, 600}, 640, 480, false, TPadPlan{{803, 603}, {82, 62}}},
        PadCase{"SameSizeNotPadded", {800, 600}, 800, 600, false, std::nullopt},
        PadCase{"LargerNotPadded", {640, 480}, 800, 600, false, std::nullopt},
        PadCase{"OnlyNarrowerPaddedBothWays", {800, 480}, 640, 600, false, TPadPlan{{803, 603}, {82, 2}}},
        PadCase{"PreviewAlwaysPadded", {152, 112}, 152, 112, true, TPadPlan{{155, 115}, {2, 2}}},
        PadCase{"PreviewLargerPicture", {152, 112}, 300, 100, true, TPadPlan{{303, 115}, {2, 8}}}),
    [](const auto& row) { return std::string(row.param.Name); });

// Records the bounds asked for, and answers with the largest value below each.
struct ScriptedGenerator {
  std::vector<int32_t> Asked;
  // Returns n - 1, the largest value below n, so that random offsets can be predicted.
  int32_t Next(int32_t n) {
    Asked.push_back(n);
    return n - 1;
  }
};

// The 1200-wide picture overflows 1024, so x takes 0 without asking. y asks for a bound of 768 -
// 600 = 168 and gets 167. When centring, (1024 - 1200) / 2 = -88 and (768 - 601) / 2 = 83.
TEST(BackgroundOriginTest, RandomOnlyOnAxesWhereThePictureIsSmaller) {
  ScriptedGenerator gen;
  EXPECT_EQ(BackgroundOrigin(true, 1024, 768, 1200, 600, gen), (TPoint{0, 167}));
  EXPECT_EQ(gen.Asked, std::vector<int32_t>{168});
  EXPECT_EQ(BackgroundOrigin(false, 1024, 768, 1200, 601, gen), (TPoint{-88, 83}));
  EXPECT_EQ(gen.Asked.size(), 1u);  // centring draws nothing
}

}  // namespace
}  // namespace plume
