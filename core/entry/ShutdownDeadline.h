#pragma once
// A limit on the last step of a program's end. A toolkit's own shutdown can wait forever on
// a thread of its own (a display connection's reader that never completes); the program has
// then already done everything that matters, but it would stay in the process list and hold
// the single-instance lock, so the next start would end at once. While a ShutdownDeadline
// lives, the process ends with `status` once `limit` has passed, after a log line.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plume {

class ShutdownDeadline {
 public:
  ShutdownDeadline(int status, std::chrono::milliseconds limit);
  // The step ended in time: nothing more happens.
  ~ShutdownDeadline();

  ShutdownDeadline(const ShutdownDeadline&) = delete;
  ShutdownDeadline& operator=(const ShutdownDeadline&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watch_;
};

}  // namespace plume
