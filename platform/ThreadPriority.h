#pragma once
// Thread priorities. Best effort everywhere: raising a priority needs privileges that a
// screen saver does not have, and a refusal changes nothing else.
#include <cstdint>
#include <thread>

namespace plume {

// Lets `thread` run only when nothing else wants the processor.
void SetIdlePriority(std::thread& thread);

// A thread as the system names it, for priority changes made from another thread.
using SystemThreadId = int64_t;
// The calling thread's id; never 0.
SystemThreadId CurrentSystemThreadId();
// Sets the priority of the thread `thread` (0: none, ignored) to a level from -15 (idle) to
// 15 (time-critical), 0 being normal.
void SetThreadPriorityLevel(SystemThreadId thread, int32_t level);

// The nice value a level maps to on POSIX systems: -15 and below idle (19), 15 and above
// time-critical (-20), five steps per level between.
int NiceForPriority(int32_t level);

}  // namespace plume
