/*
 * The Windows event loop for the music tests, where the thread's message queue carries events.
 * EnsureEventLoop creates the queue. ServeEvents drains and dispatches it. ServeEventsUntil waits
 * up to 20 ms for any input and then drains, until the condition holds or the limit passes.
 */
#include <windows.h>

#include "tests/core/music/support/EventLoop.h"

namespace soundtest {

void EnsureEventLoop() {
  // The thread's message queue exists once it is first asked for.
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

std::unique_ptr<plume::SoundFilePlayer> MakeShellSoundFilePlayer(std::function<void()> onEnded) {
  return plume::MakeSoundFilePlayer(std::move(onEnded));
}

void ServeEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool ServeEventsUntil(const std::function<bool()>& done, int limitMs) {
  const ULONGLONG start = GetTickCount64();
  while (!done()) {
    // Both tick counts are unsigned 64-bit, so the difference stays correct as time passes.
    if (GetTickCount64() - start > static_cast<ULONGLONG>(limitMs)) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    ServeEvents();
  }
  return true;
}

}  // namespace soundtest
