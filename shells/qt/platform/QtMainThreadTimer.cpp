/*
 * Provides main-thread timers as QTimers that call the given function on timeout, once or
 * repeatedly.
 */
#include "shells/qt/platform/QtMainThreadTimer.h"

#include <QTimer>
#include <algorithm>
#include <utility>

namespace plume {
namespace {

class QtTimer final : public MainThreadTimer {
 public:
  QtTimer(std::function<void()> onTimeout, bool singleShot) : onTimeout_(std::move(onTimeout)) {
    timer_.setSingleShot(singleShot);
    // The timer itself is the connection's context, so no timeout reaches the callback once the
    // timer is gone.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { onTimeout_(); });
  }
  // Negative intervals become 0, which fires on the next pass of the event loop.
  void Start(int ms) override { timer_.start(std::max(ms, 0)); }
  void Stop() override { timer_.stop(); }
  bool Active() const override { return timer_.isActive(); }

 private:
  std::function<void()> onTimeout_;
  QTimer timer_;
};

}  // namespace

std::unique_ptr<MainThreadTimer> MakeQtMainThreadTimer(std::function<void()> onTimeout, bool singleShot) {
  return std::make_unique<QtTimer>(std::move(onTimeout), singleShot);
}

}  // namespace plume
