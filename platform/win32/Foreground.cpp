/*
 * Passes the foreground window handle around as a plain integer, where 0 means none and is never
 * activated.
 */
#include "platform/Foreground.h"

#include "platform/win32/Wide.h"

namespace plume {

uint64_t GetForegroundWindow() { return reinterpret_cast<uintptr_t>(::GetForegroundWindow()); }

void SetForegroundWindow(uint64_t window) {
  if (window != 0) ::SetForegroundWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(window)));
}

}  // namespace plume
