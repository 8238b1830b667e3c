// The surface's run switching: a transition that ends leaves the frame to the pan and zoom
// (begun from its OnComplete, as a show does), a transition under way keeps it, and every
// step ends the pan and zoom, the frame staying as the pan and zoom left it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/engine/SamplePictures.h"
#include "core/surface/Surface.h"
#include "platform/MainThreadCallQueue.h"

namespace plume {
namespace {

// Transitions run looped on the test's thread; the queue is never needed.
class InlineQueue final : public MainThreadCallQueue {
 protected:
  bool IsMainThread() const override { return true; }
  void RouseEventLoop() override {}
};

class Host final : public SurfaceHost {
 public:
  int32_t ClientWidth() const override { return 40; }
  int32_t ClientHeight() const override { return 30; }
  void InvalidateControl(const TRect&) override {}
  void RepaintNow() override {}
  void ResizeControl(int32_t, int32_t) override {}
  void ProcessMessages() override {}
  MainThreadQueue& MainThread() override { return queue; }
  InlineQueue queue;
};

class SurfaceRunTest : public ::testing::Test {
 protected:
  void SetUp() override { NewSurface(); }
  // A surface whose transitions run whole within Execute, in two frames.
  void NewSurface() {
    surface = std::make_unique<Surface>(host);
    surface->SetRandom(rng);
    surface->SetThreaded(false);
    surface->SetDelay(0);
    surface->SetStep(50);
    surface->SetStyle(5);
    surface->SetAutoSize(false);
  }
  void Show(int picture) {
    TPicture p;
    p.Assign(MakeSamplePicture(40, 30, picture));
    surface->SetPicture(&p);
  }

  Host host;
  Random rng{3};
  std::unique_ptr<Surface> surface;
};

TEST_F(SurfaceRunTest, ATransitionEndsIntoThePanAndZoom) {
  bool begunOnComplete = false;
  surface->OnComplete = [&] { begunOnComplete = surface->BeginPanZoom(TPanCorner::BottomRight); };
  Show(1);
  surface->Execute();
  EXPECT_TRUE(begunOnComplete);
  EXPECT_TRUE(surface->PanZooming());
  EXPECT_EQ(surface->State(), TransitionState::Idle);
}

TEST_F(SurfaceRunTest, ATransitionUnderWayKeepsTheFrame) {
  Show(1);
  surface->SetManual(true);
  surface->Execute();
  ASSERT_TRUE(surface->Animating());
  EXPECT_FALSE(surface->BeginPanZoom(TPanCorner::TopLeft));
  EXPECT_FALSE(surface->PanZooming());
  surface->Execute();  // ignored: the run under way goes on
  EXPECT_TRUE(surface->Animating());
  surface->SetProgress(100);
  EXPECT_EQ(surface->Progress(), 100);
  surface->Stop();
  EXPECT_FALSE(surface->Animating());
  EXPECT_TRUE(surface->BeginPanZoom(TPanCorner::TopLeft));
}

TEST_F(SurfaceRunTest, AStepEndsThePanAndZoomWithTheFrameAsItLeftIt) {
  const struct {
    const char* Name;
    std::function<void()> Step;
    bool FrameKept;  // the step leaves the pan and zoom's last frame on display
  } rows[] = {
      {"a new transition",
       [this] {
         Show(2);
         surface->Execute();
       },
       false},
      {"Stop", [this] { surface->Stop(); }, true},
      {"Clear", [this] { surface->Clear(); }, false},
      {"Close", [this] { surface->Close(); }, true},
      {"a new Picture", [this] { Show(2); }, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    NewSurface();
    Show(1);
    surface->Execute();
    ASSERT_TRUE(surface->BeginPanZoom(TPanCorner::TopRight));
    surface->PanZoomFrame(kPanZoomOne / 2);
    const Bitmap panned = surface->Screen();
    const uint64_t frames = surface->PanZoomFramesDrawn();
    row.Step();
    EXPECT_FALSE(surface->PanZooming());
    surface->PanZoomFrame(kPanZoomOne);  // no run to draw it: nothing changes
    EXPECT_EQ(surface->PanZoomFramesDrawn(), frames);
    if (row.FrameKept) {
      EXPECT_TRUE(surface->Screen() == panned);
    }
  }
}

}  // namespace
}  // namespace plume
