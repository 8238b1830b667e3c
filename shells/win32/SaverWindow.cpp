/*
 * Ties each window to its object: Create passes `this` as the creation parameter, and Proc stores
 * it in the user data at WM_NCCREATE. Every later message then gets the shared handling (the slide
 * show follows WM_SIZE, the timer calls OnTimer) before the kind's Handle.
 */
#include "shells/win32/SaverWindow.h"

namespace plume {
namespace {

constexpr UINT_PTR kTimerId = 1;

}  // namespace

void SaverWindow::Create(const wchar_t* className, const wchar_t* title, const Placement& at) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // The class is registered on first use and reused after that.
  if (!GetClassInfoExW(instance, className, &wc)) {
    wc.lpfnWndProc = &SaverWindow::Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = className;
    // A failed registration leaves hwnd_ null, which Created reports.
    if (RegisterClassExW(&wc) == 0) return;
  }
  hwnd_ = CreateWindowExW(at.ExStyle, className, title, at.Style, at.Left, at.Top, at.Width, at.Height, at.Parent,
                          nullptr, instance, this);
  if (hwnd_ != nullptr && at.WithSlideShow) slideShow_ = std::make_unique<Win32SlideShowWindow>(hwnd_);
}

SaverWindow::~SaverWindow() {
  if (hwnd_ != nullptr && IsWindow(hwnd_)) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  // The runner goes before the slide show whose surface it drives.
  FRunner.reset();
  slideShow_.reset();
  // A preview's window may have gone already, with the window it was a child of.
  if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void SaverWindow::StartTimer(UINT intervalMs) {
  if (hwnd_ != nullptr) SetTimer(hwnd_, kTimerId, intervalMs, nullptr);
}

void SaverWindow::StopTimer() {
  if (hwnd_ != nullptr) KillTimer(hwnd_, kTimerId);
}

LRESULT CALLBACK SaverWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // From here on the window's messages reach its object, which knows its handle already.
    auto* created = static_cast<SaverWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->hwnd_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  // Messages sent before WM_NCCREATE, or after the destructor clears the user data, find no object
  // and take the default.
  auto* self = reinterpret_cast<SaverWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    // WM_SIZE is not consumed here; it still reaches Handle.
    if (message == WM_SIZE && self->slideShow_) self->slideShow_->FollowOwner();
    if (message == WM_TIMER && wParam == kTimerId) {
      self->OnTimer();
      return 0;
    }
    if (const std::optional<LRESULT> result = self->Handle(message, wParam, lParam)) return *result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace plume
