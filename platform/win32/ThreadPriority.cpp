/*
 * Maps portable priority levels onto Windows thread priorities and applies them to a std::thread
 * or to a thread given by its system id.
 */
#include "platform/ThreadPriority.h"

#include <pthread.h>

#include "platform/win32/Wide.h"

namespace plume {
namespace {

// Levels fall into bands: -15 and below is idle, 15 and up is time-critical, -14 to -2 is lowest,
// 2 to 14 is highest, ±1 is one step, and 0 is normal. For example, -7 gives
// THREAD_PRIORITY_LOWEST.
int WindowsPriority(int32_t level) {
  if (level <= -15) return THREAD_PRIORITY_IDLE;
  if (level >= 15) return THREAD_PRIORITY_TIME_CRITICAL;
  if (level <= -2) return THREAD_PRIORITY_LOWEST;
  if (level >= 2) return THREAD_PRIORITY_HIGHEST;
  if (level == -1) return THREAD_PRIORITY_BELOW_NORMAL;
  if (level == 1) return THREAD_PRIORITY_ABOVE_NORMAL;
  return THREAD_PRIORITY_NORMAL;
}

}  // namespace

void SetIdlePriority(std::thread& thread) {
  // The threads of the -posix compilers are winpthreads threads; this is their system handle.
  const HANDLE handle = pthread_gethandle(thread.native_handle());
  if (handle != nullptr) SetThreadPriority(handle, THREAD_PRIORITY_IDLE);
}

SystemThreadId CurrentSystemThreadId() { return static_cast<SystemThreadId>(GetCurrentThreadId()); }

void SetThreadPriorityLevel(SystemThreadId thread, int32_t level) {
  // Zero names no thread, so nothing is opened.
  if (thread == 0) return;
  // Only the right to set information is asked for, and the handle closes when it leaves scope.
  win32::Handle handle(OpenThread(THREAD_SET_INFORMATION, FALSE, static_cast<DWORD>(thread)));
  if (handle.Valid()) SetThreadPriority(handle.h, WindowsPriority(level));
}

}  // namespace plume
