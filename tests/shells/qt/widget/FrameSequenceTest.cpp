// Which frames a transition draws, and how it ends, with the unthreaded stepping loop.
#include <gtest/gtest.h>

#include "core/engine/DrawFrame.h"
#include "tests/shells/qt/widget/SurfaceFixture.h"

namespace plume {
namespace {

using testing_support::Range;
using FrameSequenceTest = testing_support::SurfaceTest;

// One parameterised case: the step size to set and the exact progress values a forward run from a
// fresh surface must draw, ending at 100; Name becomes the test's suffix.
struct SequenceCase {
  const char* Name;
  int Step;
  std::vector<int> Expected;
};

class StepSequenceTest : public testing_support::SurfaceTest,
                         public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(StepSequenceTest, ForwardRunDrawsEveryStepAndCompletesOnce) {
  // SetStep takes a uint16_t, so the int in the case is cast.
  surface->SetStep(static_cast<uint16_t>(GetParam().Step));
  RunTo(B);
  // Unthreaded: Execute returns only after OnComplete has fired.
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(surface->Animating());
  // Each step adds Step to the progress and the last one stops at 100, so Step 4 gives 4, 8, …
  // 100.
  EXPECT_EQ(progress, GetParam().Expected);
  EXPECT_TRUE(surface->Screen() == B);
  EXPECT_EQ(surface->OldScreen(), nullptr);
  EXPECT_EQ(surface->NewPicture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepSequenceTest,
                         ::testing::Values(SequenceCase{"step4", 4, Range(4, 100, 4)},
                                           SequenceCase{"step3",
                                                        3,
                                                        [] {
                                                          // Step 3 reaches 99, and the next step would reach
                                                          // 102, so the run ends with one shortened frame at
                                                          // 100.
                                                          auto v = Range(3, 99, 3);
                                                          v.push_back(100);
                                                          return v;
                                                        }()},
                                           SequenceCase{"step100", 100, {100}}),
                         [](const auto& i) { return i.param.Name; });

// A run reads the incoming picture where Picture keeps it, and copies it only when Picture
// changes: a change during the run, in place or by assignment, is not seen by its frames.
TEST_F(FrameSequenceTest, APictureChangedDuringARunLeavesTheRunOnThePictureItStarted) {
  // Both passes share one fixture, so completed keeps counting: each pass runs to A and then to B,
  // and each run adds one completion.
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "edited in place" : "assigned");
    RunTo(A);
    surface->SetStep(10);
    surface->OnProgress = [&](TCustomPlumescreen* s) {
      // With Step 10 this fires once, in the middle of the run, while the frames still have B to
      // draw towards.
      if (s->Progress() != 40) return;
      EXPECT_EQ(s->NewPicture(), &s->Picture().Graphic()) << "not read where Picture keeps it";
      if (inPlace) {
        s->Picture().MutableGraphic().FillRect(s->Picture().Graphic().Bounds(), RGB(255, 0, 0));
        s->Picture().Changed();
      } else {
        s->Picture().Assign(MakeSamplePicture(40, 30, 2));
      }
      // After either kind of change the run holds its own copy, which still equals B, not the
      // edited or assigned picture.
      EXPECT_NE(s->NewPicture(), &s->Picture().Graphic());
      EXPECT_TRUE(*s->NewPicture() == B);
    };
    // Style 118 is passed as RunTo's second argument.
    RunTo(B, 118);
    EXPECT_EQ(completed, 2 + (inPlace ? 2 : 0));
    EXPECT_TRUE(surface->Screen() == B) << "the run ended on something other than its picture";
    // Cleared so that the next pass's RunTo(A) runs without this handler.
    surface->OnProgress = nullptr;
  }
}

TEST_F(FrameSequenceTest, ReverseAfterAForwardRunReturnsToTheOldDisplay) {
  surface->SetStep(30);
  RunTo(A);
  // Copied by value, because the Screen it is read from is redrawn by the reverse run.
  const Bitmap shownBefore = surface->Screen();
  progress.clear();
  surface->SetReverse(true);
  RunTo(B);
  // Reversed from 100 with Step 30: 70, 40, 10, then -20 is held at 0.
  EXPECT_EQ(progress, (std::vector<int>{70, 40, 10, 0})) << "no frame at 100: it was already 100";
  EXPECT_EQ(completed, 2);
  EXPECT_TRUE(surface->Screen() == shownBefore);
}

TEST_F(FrameSequenceTest, StopKeepsTheFrameAndTheNextRunRestartsFromZero) {
  surface->SetStep(1);
  Bitmap snapshot, at37;
  surface->OnProgress = [&](TCustomPlumescreen* s) {
    progress.push_back(s->Progress());
    if (s->Progress() != 37) return;
    // Copied now, because OldScreen is only available while the run is going; the check below
    // redraws the frame from it.
    snapshot = *s->OldScreen();
    at37 = s->Screen();
    s->Stop();
  };
  RunTo(B);
  EXPECT_EQ(progress.back(), 37);
  // Stop ends the run without OnComplete.
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(surface->Animating());
  EXPECT_TRUE(surface->Screen() == at37);
  // The kept frame is the style's frame at 37 over the snapshot.
  Bitmap expected = snapshot;
  Random r;
  plume::DrawFrame(expected, snapshot, B, 5, 37, 1, r);
  EXPECT_TRUE(at37 == expected);

  progress.clear();
  surface->OnProgress = [&](TCustomPlumescreen* s) { progress.push_back(s->Progress()); };
  // Logging starts only here, so it records just the second run's repaints.
  testing_support::InvalidationLog invalidations(*surface);
  surface->SetStep(25);
  RunTo(A);
  // The new run starts at 0 rather than at the 37 where Stop left off.
  EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75, 100}));
  ASSERT_FALSE(invalidations.rects.empty());
  EXPECT_EQ(invalidations.rects.front(), Rect(10, 20, 50, 50))
      << "going down from 37 repaints the whole picture first";
  EXPECT_EQ(completed, 1);
}

TEST_F(FrameSequenceTest, ManualBeforeExecuteHoldsTheTransitionUntilSwitchedOff) {
  surface->SetManual(true);
  Show(B);
  surface->SetStyle(5);
  surface->Execute();
  EXPECT_TRUE(surface->Animating()) << "Execute returns at once with Manual";
  // SetProgress below is what draws frames while Manual is on.
  EXPECT_TRUE(progress.empty()) << "the progress did not change, so no start frame";
  surface->SetProgress(50);
  surface->SetProgress(20);
  EXPECT_EQ(progress, (std::vector<int>{50, 20}));
  EXPECT_EQ(completed, 0);
  surface->SetStep(40);
  surface->SetManual(false);  // steps on to the end on this thread
  // Switching Manual off from 20 with Step 40 draws 60 and then 100 before SetManual returns.
  EXPECT_EQ(progress, (std::vector<int>{50, 20, 60, 100}));
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(surface->Screen() == B);
}

TEST_F(FrameSequenceTest, ExecuteDuringARunIsIgnored) {
  surface->SetStep(20);
  int nested = 0;
  surface->OnProgress = [&](TCustomPlumescreen* s) {
    progress.push_back(s->Progress());
    if (s->Progress() == 40) {
      ++nested;
      // The nested Execute is called exactly once, and the sequence below shows that it neither
      // restarts the run nor adds frames.
      s->Execute();
    }
  };
  RunTo(B);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(progress, (std::vector<int>{20, 40, 60, 80, 100}));
  EXPECT_EQ(completed, 1);
}

TEST_F(FrameSequenceTest, StyleAbove127FiresOnlyTheEarlyEventsAndKeepsTheOldPicture) {
  RunTo(A);
  progress.clear();
  int before = 0, after = 0;
  surface->OnBeforeNewFrame = [&](TCustomPlumescreen*, const Bitmap&, Bitmap&) { ++before; };
  surface->OnAfterNewFrame = [&](TCustomPlumescreen*, const Bitmap&, Bitmap&) { ++after; };
  surface->SetStep(25);
  RunTo(B, 200);
  // From 100 the forward run first draws 0, then 25 .. 100.
  EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75, 100}));
  // OnBeforeNewFrame fires once for each of the five frames, and OnAfterNewFrame never fires.
  EXPECT_EQ(before, 5);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(completed, 2);
  // The run still completes, but the display stays on A.
  EXPECT_TRUE(surface->Screen() == A);
}

TEST_F(FrameSequenceTest, StyleZeroChangesInOneFrame) {
  RunTo(B, 0);
  // Style 0 draws a single frame at 100, whatever the step.
  EXPECT_EQ(progress, (std::vector<int>{100}));
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(surface->Screen() == B);
}

TEST_F(FrameSequenceTest, StopFromAFrameHandlerEndsAfterThatFrame) {
  surface->SetStep(10);
  surface->OnAfterNewFrame = [&](TCustomPlumescreen* s, const Bitmap&, Bitmap&) {
    // Stopping from the after-frame event keeps the frame at 30 and draws no later one.
    if (s->Progress() == 30) s->Stop();
  };
  RunTo(B);
  EXPECT_EQ(progress, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(surface->Animating());
  // Stop also releases the snapshot of the old display.
  EXPECT_EQ(surface->OldScreen(), nullptr);
}

}  // namespace
}  // namespace plume
