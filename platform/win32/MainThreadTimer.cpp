#include "platform/MainThreadTimer.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <utility>

namespace plume {
namespace {

// A thread timer (no window): the message loop of the thread that armed it calls TimerProc
// with the id SetTimer chose, which finds the object here. Main thread only, so no lock.
class Win32Timer;
std::map<UINT_PTR, Win32Timer*>& Armed() {
  static std::map<UINT_PTR, Win32Timer*> armed;
  return armed;
}

class Win32Timer final : public MainThreadTimer {
 public:
  Win32Timer(std::function<void()> onTimeout, bool singleShot)
      : onTimeout_(std::move(onTimeout)), singleShot_(singleShot) {}
  ~Win32Timer() override { Stop(); }
  void Start(int ms) override {
    Stop();
    id_ = SetTimer(nullptr, 0, static_cast<UINT>(std::max(ms, USER_TIMER_MINIMUM)), &Win32Timer::Fired);
    if (id_ != 0) Armed()[id_] = this;
  }
  void Stop() override {
    if (id_ == 0) return;
    KillTimer(nullptr, id_);
    Armed().erase(id_);
    id_ = 0;
  }
  bool Active() const override { return id_ != 0; }

 private:
  static void CALLBACK Fired(HWND, UINT, UINT_PTR id, DWORD) {
    const auto it = Armed().find(id);
    if (it == Armed().end()) return;
    Win32Timer* timer = it->second;
    if (timer->singleShot_) timer->Stop();
    timer->onTimeout_();
  }

  std::function<void()> onTimeout_;
  bool singleShot_;
  UINT_PTR id_ = 0;
};

}  // namespace

std::unique_ptr<MainThreadTimer> MakeSystemMainThreadTimer(std::function<void()> onTimeout, bool singleShot) {
  return std::make_unique<Win32Timer>(std::move(onTimeout), singleShot);
}

}  // namespace plume
