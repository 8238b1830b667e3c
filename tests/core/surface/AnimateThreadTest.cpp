// The animation thread's hand-over with the main thread, over a call queue the test serves
// by hand: the thread posts a frame and sleeps out the Delay meanwhile instead of waiting
// for it, and whatever ends the run inside a frame wakes it at once, so the run ends
// without the rest of a long Delay. Delays here are a minute long: a thread left asleep
// shows as a run that never ends within the test's safety net.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "core/engine/SamplePictures.h"
#include "core/surface/Surface.h"
#include "platform/MainThreadCallQueue.h"

namespace plume {
namespace {

constexpr uint16_t kLongDelay = 60000;

// The test's thread is the main one; it counts what the animation thread does.
class HandQueue final : public MainThreadCallQueue {
 public:
  std::atomic<int> posts{0};
  std::atomic<int> waits{0};

  void Post(MainThreadCall& call) override {
    ++posts;
    MainThreadCallQueue::Post(call);
  }
  void Wait(MainThreadCall& call) override {
    ++waits;
    MainThreadCallQueue::Wait(call);
  }

  // Serves calls until `done` holds; false when it does not within the safety net.
  bool ServeUntilWithin(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      if (ServePending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 protected:
  bool IsMainThread() const override { return std::this_thread::get_id() == main_; }
  void RouseEventLoop() override {}

 private:
  std::thread::id main_ = std::this_thread::get_id();
};

class Host final : public SurfaceHost {
 public:
  HandQueue queue;
  int32_t ClientWidth() const override { return 40; }
  int32_t ClientHeight() const override { return 30; }
  void InvalidateControl(const TRect&) override {}
  void RepaintNow() override {}
  void ResizeControl(int32_t, int32_t) override {}
  void ProcessMessages() override {}
  MainThreadQueue& MainThread() override { return queue; }
};

class AnimateThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { NewSurface(); }

  // A threaded surface with a picture to run to, one frame per minute.
  void NewSurface() {
    surface = std::make_unique<Surface>(host);
    surface->SetRandom(rng);
    surface->SetThreaded(true);
    surface->SetStyle(5);
    surface->SetDelay(kLongDelay);
    surface->OnComplete = [this] { ++completed; };
    TPicture picture;
    picture.Assign(MakeSamplePicture(40, 30, 1));
    surface->SetPicture(&picture);
  }

  Host host;
  Random rng{3};
  std::unique_ptr<Surface> surface;
  int completed = 0;
};

TEST_F(AnimateThreadTest, AFrameIsDrawnWhileTheThreadSleepsOutItsDelay) {
  surface->SetStep(50);
  surface->Execute();
  ASSERT_TRUE(host.queue.ServeUntilWithin([&] { return surface->Progress() == 50; }));
  // Drawn, and not one more frame asked for within the Delay: the thread still sleeps,
  // without having waited for the frame, which it will find done when it wakes.
  EXPECT_EQ(host.queue.waits, 0) << "the thread waited for its frame instead of sleeping";
  EXPECT_EQ(host.queue.posts, 1);
  surface->Stop();  // wakes it; its end notification is served while Stop waits
  EXPECT_FALSE(surface->Animating());
  EXPECT_EQ(surface->Progress(), 50);
  EXPECT_EQ(completed, 0);
}

// Each row acts in the run's last frame drawn by the thread; the thread's end notification
// must then follow at once, not after the Delay.
TEST_F(AnimateThreadTest, WhatEndsTheRunInAFrameWakesTheThread) {
  const struct {
    const char* Name;
    bool Reverse;
    uint16_t Step;
    std::function<void(Surface&)> InFrame;
    TransitionState After;
    int Frames;  // a reverse run draws its start frame (100) itself
    int Completed;
  } rows[] = {
      {"the frame reaches 100", false, 100, nullptr, TransitionState::Idle, 1, 1},
      {"the frame reaches 0 going back", true, 100, nullptr, TransitionState::Idle, 2, 1},
      {"Stop inside the frame", false, 50, [](Surface& s) { s.Stop(); }, TransitionState::Idle, 1, 0},
      {"Manual switched on inside the frame", false, 50, [](Surface& s) { s.SetManual(true); },
       TransitionState::Manual, 1, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    NewSurface();
    completed = 0;
    surface->SetReverse(row.Reverse);
    surface->SetStep(row.Step);
    int frames = 0;
    surface->OnProgress = [&] {
      if (++frames == row.Frames && row.InFrame) row.InFrame(*surface);
    };
    const int posts = host.queue.posts;
    surface->Execute();
    // The frame, then the end notification, which the thread posts once it is awake.
    ASSERT_TRUE(host.queue.ServeUntilWithin([&] { return host.queue.posts - posts == 2; }))
        << "the thread slept on after the frame that ended its run";
    ASSERT_TRUE(host.queue.ServeUntilWithin([&] { return surface->State() == row.After; }));
    EXPECT_EQ(frames, row.Frames);
    EXPECT_EQ(completed, row.Completed);
  }
}

TEST_F(AnimateThreadTest, AFrameThatThrowsEndsTheRunAtOnce) {
  surface->SetStep(50);
  int frames = 0;
  surface->OnProgress = [&] {
    ++frames;
    throw std::runtime_error("frame failed");
  };
  surface->Execute();
  ASSERT_TRUE(host.queue.ServeUntilWithin([&] { return !surface->Animating(); }))
      << "the thread slept on after its frame failed";
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(surface->OldScreen(), nullptr);
}

TEST_F(AnimateThreadTest, ClosingWithAFrameQueuedServesItAndEndsTheThread) {
  surface->SetStep(50);
  surface->Execute();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (host.queue.posts == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  ASSERT_EQ(host.queue.posts, 1);
  // Not served: the frame is queued while the thread sleeps. Closing wakes the thread and
  // serves the frame and the end notification before the surface goes.
  surface->Close();
  EXPECT_FALSE(surface->Animating());
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(host.queue.ServePending(), 0) << "a call outlived the surface's close";
}

}  // namespace
}  // namespace plume
