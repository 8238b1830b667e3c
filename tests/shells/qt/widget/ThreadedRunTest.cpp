// Transitions paced by the animation thread: frames still arrive in order on the main
// thread, and stopping or destroying the surface mid-run neither deadlocks nor fires
// OnComplete.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>

#include "tests/shells/qt/widget/SurfaceFixture.h"

namespace plume {
namespace {

using testing_support::PumpUntil;
using testing_support::Range;

class ThreadedRunTest : public testing_support::SurfaceTest {
 protected:
  void SetUp() override {
    SurfaceTest::SetUp();
    surface->SetThreaded(true);
    mainThread = QThread::currentThread();
    surface->OnProgress = [this](TCustomPlumescreen* s) {
      progress.push_back(s->Progress());
      if (QThread::currentThread() != mainThread) offMainThread = true;
    };
  }
  QThread* mainThread = nullptr;
  bool offMainThread = false;
};

TEST_F(ThreadedRunTest, RunsToTheEndOnTheMainThread) {
  // The second run starts where the first ended (100), so it draws the frame at 0 first.
  std::vector<int> second = Range(4, 100, 4);
  second.insert(second.begin(), 0);
  const struct {
    uint16_t Delay;
    const Bitmap& To;
    std::vector<int> Expected;
  } runs[] = {{0, B, Range(4, 100, 4)}, {2, A, second}};
  for (const auto& run : runs) {
    progress.clear();
    surface->SetDelay(run.Delay);
    RunTo(run.To);
    EXPECT_TRUE(surface->Animating()) << "threaded Execute returns at once";
    ASSERT_TRUE(PumpUntil([&] { return !surface->Animating(); }));
    EXPECT_EQ(progress, run.Expected);
    EXPECT_TRUE(surface->Screen() == run.To);
  }
  EXPECT_FALSE(offMainThread);
  EXPECT_EQ(completed, 2);
}

TEST_F(ThreadedRunTest, ExecuteDuringARunIsIgnored) {
  int ignored = 0;
  surface->OnProgress = [&](TCustomPlumescreen* s) {
    progress.push_back(s->Progress());
    if (s->Progress() == 40) {
      s->Execute();
      ++ignored;
    }
  };
  RunTo(B);
  ASSERT_TRUE(PumpUntil([&] { return completed == 1; }));
  EXPECT_EQ(ignored, 1);
  EXPECT_EQ(progress, Range(4, 100, 4));
}

TEST_F(ThreadedRunTest, StopFromOutsideEndsTheRunWithoutOnComplete) {
  surface->SetDelay(1);
  RunTo(B);
  ASSERT_TRUE(PumpUntil([&] { return progress.size() >= 3; }));
  surface->Stop();
  EXPECT_FALSE(surface->Animating());
  EXPECT_EQ(surface->OldScreen(), nullptr);
  const size_t frames = progress.size();
  const Bitmap kept = surface->Screen();
  PumpUntil([] { return false; }, 50);  // nothing more may arrive
  EXPECT_EQ(progress.size(), frames);
  EXPECT_TRUE(surface->Screen() == kept);
  EXPECT_EQ(completed, 0);
}

TEST_F(ThreadedRunTest, StopFromAFrameEventDoesNotWaitForItself) {
  surface->OnProgress = [&](TCustomPlumescreen* s) {
    progress.push_back(s->Progress());
    if (s->Progress() == 20) s->Stop();
  };
  RunTo(B);
  ASSERT_TRUE(PumpUntil([&] { return !surface->Animating(); }));
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(progress.back(), 20);
  EXPECT_EQ(completed, 0);
  // The surface is usable again at once.
  surface->SetStep(50);
  RunTo(A);
  ASSERT_TRUE(PumpUntil([&] { return completed == 1; }));
}

TEST_F(ThreadedRunTest, ManualOnHoldsTheRunAndOffFinishesIt) {
  surface->OnProgress = [&](TCustomPlumescreen* s) {
    progress.push_back(s->Progress());
    if (s->Progress() == 12) s->SetManual(true);
  };
  RunTo(B);
  ASSERT_TRUE(PumpUntil([&] { return progress.size() >= 3; }));
  PumpUntil([] { return false; }, 50);
  EXPECT_EQ(progress, (std::vector<int>{4, 8, 12}));
  EXPECT_TRUE(surface->Animating());
  EXPECT_NE(surface->OldScreen(), nullptr);
  surface->SetManual(false);
  ASSERT_TRUE(PumpUntil([&] { return completed == 1; }));
  EXPECT_EQ(progress, Range(4, 100, 4));
}

TEST_F(ThreadedRunTest, DestroyingTheSurfaceMidRunWaitsForTheThread) {
  surface->SetDelay(1);
  RunTo(B);
  ASSERT_TRUE(PumpUntil([&] { return progress.size() >= 2; }));
  delete surface;  // must not hang, and fires no OnComplete
  surface = nullptr;
  PumpUntil([] { return false; }, 20);
  EXPECT_EQ(completed, 0);
}

TEST_F(ThreadedRunTest, DestroyingTheHostWhileAFrameIsQueuedIsSafe) {
  surface->SetDelay(0);
  RunTo(B);
  // No events pumped: the thread is blocked on its first queued frame.
  host.reset();
  surface = nullptr;
  EXPECT_EQ(completed, 0);
}

}  // namespace
}  // namespace plume
