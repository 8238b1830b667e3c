#pragma once
// Stand-ins for what a shell gives a slide show: a window of fixed size with nothing to paint
// on, timers the test fires by hand, and a main-thread queue served on the calling thread.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/saver/SlideShowWindow.h"
#include "core/surface/PictureSurface.h"
#include "platform/MainThreadCallQueue.h"
#include "platform/MainThreadTimer.h"

namespace plume {

inline constexpr int32_t kClientWidth = 64, kClientHeight = 48;

// A single-shot timer the test fires by hand.
class FakeTimer final : public MainThreadTimer {
 public:
  // A repeating timer stays armed after it fires.
  explicit FakeTimer(std::function<void()> onTimeout, bool repeating = false)
      : onTimeout_(std::move(onTimeout)), repeating_(repeating) {}
  void Start(int ms) override {
    armedMs_ = ms;
    active_ = true;
  }
  void Stop() override { active_ = false; }
  bool Active() const override { return active_; }

  int ArmedMs() const { return active_ ? armedMs_ : 0; }
  void Fire() {
    ASSERT_TRUE(active_) << "no tick is armed";
    active_ = repeating_;
    onTimeout_();
  }

 private:
  std::function<void()> onTimeout_;
  bool repeating_ = false;
  int armedMs_ = 0;
  bool active_ = false;
};

// Calls to the main thread come only from the calling thread here: transitions run looped.
class InlineQueue final : public MainThreadCallQueue {
 protected:
  bool IsMainThread() const override { return true; }
  void RouseEventLoop() override {}
};

// A window of fixed size with nothing to paint on; counts what the driver asks of it.
class FakeWindow final : public SlideShowWindow, private SurfaceHost {
 public:
  PictureSurface& CreateSurface() override {
    surface_ = std::make_unique<PictureSurface>(static_cast<SurfaceHost&>(*this));
    surface_->SetThreaded(false);
    return *surface_;
  }
  void ShowSurface() override { ++shows; }
  void RepaintSurface() override {}
  void UpdateSurface() override {}

  int shows = 0;

 private:
  int32_t ClientWidth() const override { return kClientWidth; }
  int32_t ClientHeight() const override { return kClientHeight; }
  void InvalidateControl(const TRect&) override {}
  void RepaintNow() override {}
  void ResizeControl(int32_t, int32_t) override {}
  void ProcessMessages() override {}
  MainThreadQueue& MainThread() override { return queue_; }

  InlineQueue queue_;
  std::unique_ptr<PictureSurface> surface_;
};

}  // namespace plume
