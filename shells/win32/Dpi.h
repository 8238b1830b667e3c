#pragma once
// The pixel density of a window's monitor. The call exists from Windows 10 (1607) on, so it
// is looked up; older systems give the system's density, which is then every monitor's.
#include <windows.h>

namespace plume {

inline UINT WindowDpi(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto dpiForWindow = [] {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr
               ? reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))
               : nullptr;
  }();
  if (dpiForWindow != nullptr && window != nullptr)
    if (const UINT dpi = dpiForWindow(window)) return dpi;
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace plume
