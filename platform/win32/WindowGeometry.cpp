/*
 * Reports a window's client-area size, or nothing when the value is zero, is not a window, or the
 * query fails.
 */
#include "platform/WindowGeometry.h"

#include "platform/win32/Wide.h"

namespace plume {

std::optional<WindowSize> QueryWindowSize(uint64_t window) {
  const HWND handle = reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
  RECT rect{};
  if (window == 0 || !IsWindow(handle) || !GetClientRect(handle, &rect)) return std::nullopt;
  return WindowSize{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace plume
