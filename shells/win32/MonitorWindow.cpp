#include "shells/win32/MonitorWindow.h"

namespace plume {

namespace {

constexpr wchar_t kWindowClass[] = L"PlumeMonitor";

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(handle, &info)) {
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<TMonitor>*>(data)->push_back(
        {Rect(r.left, r.top, r.right, r.bottom), (info.dwFlags & MONITORINFOF_PRIMARY) != 0, 0});
  }
  return TRUE;
}

}  // namespace

std::vector<TMonitor> SystemMonitors() {
  std::vector<TMonitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty())
    monitors.push_back({Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), true, 0});
  return monitors;
}

SaverWindow::Placement CoverPlacement(const TMonitor& monitor, bool withSlideShow) {
  const TRect& a = monitor.Area;
  return {WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP | WS_CLIPCHILDREN, a.Left, a.Top, a.Right - a.Left,
          a.Bottom - a.Top, nullptr, withSlideShow};
}

MonitorWindow::MonitorWindow(const TMonitor& monitor, const TFleetLook& look) : monitor_(monitor) {
  if (!look.SlideShow) fill_ = CreateSolidBrush(RGB(look.Red, look.Green, look.Blue));
  Create(kWindowClass, L"Screen Show", CoverPlacement(monitor, look.SlideShow));
}

MonitorWindow::~MonitorWindow() {
  // No message reaches Handle, which paints with the brush, once it is gone.
  if (hwnd_ != nullptr && IsWindow(hwnd_)) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  if (fill_ != nullptr) DeleteObject(fill_);
}

void MonitorWindow::Show() {
  if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_SHOWNA);
}

void MonitorWindow::Hide() {
  if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_HIDE);
}

std::optional<LRESULT> MonitorWindow::Handle(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_ERASEBKGND:
      if (fill_ == nullptr) break;
      {
        RECT r;
        GetClientRect(hwnd_, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, fill_);
      }
      return 1;
    case WM_DPICHANGED:
      // The window keeps covering its monitor; the size the system suggests is for a window
      // that keeps its size to the eye.
      return 0;
    case WM_CLOSE:
      // Only the show closes these windows, with the main one.
      return 0;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace plume
