#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace plume {

void SetIdlePriority(std::thread& thread) {
  // Ordinary threads share one scheduling class here; only the idle priority has a class of
  // its own (runs when nothing else wants the processor).
  sched_param param{};
  param.sched_priority = 0;
  pthread_setschedparam(thread.native_handle(), SCHED_IDLE, &param);
}

SystemThreadId CurrentSystemThreadId() { return static_cast<SystemThreadId>(::gettid()); }

void SetThreadPriorityLevel(SystemThreadId thread, int32_t level) {
  // A thread's nice value is its own on Linux, set through its id.
  if (thread != 0) (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), NiceForPriority(level));
}

}  // namespace plume
