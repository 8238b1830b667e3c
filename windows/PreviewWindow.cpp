#include "windows/PreviewWindow.h"

namespace plume {
namespace {

constexpr wchar_t kWindowClass[] = L"PlumePreview";
constexpr UINT_PTR kParentWatchId = 1;
// How often the parent is asked for its size and whether it still exists: a window of
// another process sends us no word of either.
constexpr UINT kParentWatchMs = 250;

}  // namespace

PreviewWindow::PreviewWindow(HWND parent) : parent_(parent) {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &PreviewWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc);
  }();
  if (atom == 0) return;
  if (parent_ != nullptr) {
    // A child has no frame to push out of sight: it simply covers the parent's client area.
    RECT r{};
    GetClientRect(parent_, &r);
    hwnd_ = CreateWindowExW(0, kWindowClass, L"PreviewForm", WS_CHILD | WS_CLIPCHILDREN, 0, 0, r.right - r.left,
                            r.bottom - r.top, parent_, nullptr, GetModuleHandleW(nullptr), this);
  } else {
    hwnd_ = CreateWindowExW(0, kWindowClass, L"PreviewForm", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, kPreviewLeft,
                            kPreviewTop, kPreviewWidth, kPreviewHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                            this);
  }
  if (hwnd_ == nullptr) return;
  slideShow_ = std::make_unique<Win32SlideShowWindow>(hwnd_);
  if (parent_ != nullptr) SetTimer(hwnd_, kParentWatchId, kParentWatchMs, nullptr);
}

PreviewWindow::~PreviewWindow() {
  FRunner.reset();
  slideShow_.reset();
  if (hwnd_ != nullptr && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void PreviewWindow::Show() {
  if (hwnd_ == nullptr) return;
  ShowWindow(hwnd_, parent_ != nullptr ? SW_SHOWNA : SW_SHOW);
  FormShow();
}

void PreviewWindow::FormShow() {
  if (!FRunner) FRunner = std::make_unique<TRunPlumescreen>(*slideShow_, true);
}

void PreviewWindow::WatchParent() {
  if (!IsWindow(parent_)) {
    // The window we were drawn into is gone, and with it the reason to run.
    KillTimer(hwnd_, kParentWatchId);
    PostQuitMessage(0);
    return;
  }
  RECT parent{}, own{};
  GetClientRect(parent_, &parent);
  GetClientRect(hwnd_, &own);
  if (parent.right != own.right || parent.bottom != own.bottom)
    SetWindowPos(hwnd_, nullptr, 0, 0, parent.right, parent.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK PreviewWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    switch (message) {
      case WM_TIMER:
        if (wParam == kParentWatchId) {
          self->WatchParent();
          return 0;
        }
        break;
      case WM_SIZE:
        if (self->slideShow_) self->slideShow_->FollowOwner();
        break;
      case WM_DESTROY:
        // Closed by the user, or destroyed with its parent: the run ends either way.
        PostQuitMessage(0);
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace plume
