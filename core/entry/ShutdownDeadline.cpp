#include "core/entry/ShutdownDeadline.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/log/Log.h"

namespace plume {

ShutdownDeadline::ShutdownDeadline(int status, std::chrono::milliseconds limit) {
  watch_ = std::thread([this, status, limit] {
    std::unique_lock<std::mutex> lock(mutex_);
    if (done_.wait_for(lock, limit, [this] { return finished_; })) return;
    Log("the toolkit's shutdown did not end within ", std::to_string(limit.count()),
        " ms; the program ends without it");
    std::fflush(nullptr);
    // Not exit(): its handlers and destructors would meet the state the stuck thread holds.
    std::_Exit(status);
  });
}

ShutdownDeadline::~ShutdownDeadline() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    finished_ = true;
  }
  done_.notify_one();
  watch_.join();
}

}  // namespace plume
