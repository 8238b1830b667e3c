#include "shells/win32/PreviewWindow.h"

#include "core/saver/PictureListSource.h"
#include "core/settings/SaverSetting.h"

namespace plume {
namespace {

constexpr wchar_t kWindowClass[] = L"PlumePreview";
// How often the parent is asked for its size and whether it still exists: a window of
// another process sends us no word of either.
constexpr UINT kParentWatchMs = 250;

// A child window must share its parent's awareness of pixel density, or the system scales
// one of the two: the thread takes the parent's before it creates the child. The calls
// exist from Windows 10 (1607) on, so they are looked up; older systems have no per-monitor
// awareness to adopt.
void AdoptDpiAwarenessOf(HWND parent) {
  using Context = HANDLE;
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return;
  const auto windowContext = reinterpret_cast<Context(WINAPI*)(HWND)>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
  const auto setThreadContext = reinterpret_cast<Context(WINAPI*)(Context)>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
  if (windowContext == nullptr || setThreadContext == nullptr) return;
  if (const Context context = windowContext(parent)) setThreadContext(context);
}

}  // namespace

PreviewWindow::PreviewWindow(HWND parent) : parent_(parent) {
  if (parent_ != nullptr) {
    AdoptDpiAwarenessOf(parent_);
    // A child has no frame to push out of sight: it simply covers the parent's client area.
    RECT r{};
    GetClientRect(parent_, &r);
    Create(kWindowClass, L"PreviewForm",
           {0, WS_CHILD | WS_CLIPCHILDREN, 0, 0, r.right - r.left, r.bottom - r.top, parent_});
  } else {
    Create(kWindowClass, L"PreviewForm",
           {0, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight,
            nullptr});
  }
  if (parent_ != nullptr) StartTimer(kParentWatchMs);
}

void PreviewWindow::Show() {
  if (hwnd_ == nullptr) return;
  ShowWindow(hwnd_, parent_ != nullptr ? SW_SHOWNA : SW_SHOW);
  FormShow();
}

void PreviewWindow::FormShow() {
  if (FRunner) return;
  pictures_ = LonePictures(SaverSetting);
  FRunner = std::make_unique<TRunPlumescreen>(*slideShow_, SaverSetting, *pictures_,
                                              SlideShowPictureOptions(SaverSetting, true));
}

void PreviewWindow::WatchParent() {
  if (!IsWindow(parent_)) {
    // The window we were drawn into is gone, and with it the reason to run.
    StopTimer();
    PostQuitMessage(0);
    return;
  }
  RECT parent{}, own{};
  GetClientRect(parent_, &parent);
  GetClientRect(hwnd_, &own);
  if (parent.right != own.right || parent.bottom != own.bottom)
    SetWindowPos(hwnd_, nullptr, 0, 0, parent.right, parent.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<LRESULT> PreviewWindow::Handle(UINT message, WPARAM, LPARAM) {
  // Closed by the user, or destroyed with its parent: the run ends either way.
  if (message == WM_DESTROY) PostQuitMessage(0);
  return std::nullopt;
}

}  // namespace plume
