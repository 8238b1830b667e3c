#include "platform/win32/MainThreadCalls.h"

#include <windows.h>

namespace plume {
namespace {

constexpr UINT kServeMessage = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"PlumeMainThreadCalls";

std::atomic<DWORD> mainThreadId{0};

}  // namespace

// The message-only window's procedure: a wake-up message serves every call waiting.
struct WakeWindow {
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kServeMessage) {
      MainThreadCalls& queue = MainThreadCalls::Instance();
      // Cleared before serving: a call queued while these run posts a new message.
      queue.roused_.store(false);
      queue.ServePending();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

MainThreadCalls& MainThreadCalls::Instance() {
  static MainThreadCalls queue;
  return queue;
}

MainThreadCalls::~MainThreadCalls() {
  if (HWND window = static_cast<HWND>(window_.exchange(nullptr))) DestroyWindow(window);
}

bool MainThreadCalls::OnMainThread() {
  const DWORD id = mainThreadId.load();
  return id != 0 && id == GetCurrentThreadId();
}

bool MainThreadCalls::AttachToMessageLoop() {
  if (window_.load() != nullptr) return OnMainThread();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &WakeWindow::Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);  // fails harmlessly when already registered
  HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (window == nullptr) return false;
  mainThreadId.store(GetCurrentThreadId());
  window_.store(window);
  return true;
}

void MainThreadCalls::RouseEventLoop() {
  HWND window = static_cast<HWND>(window_.load());
  if (window == nullptr) return;
  // One message on its way is enough: it serves every call queued before it is handled.
  if (roused_.exchange(true)) return;
  if (!PostMessageW(window, kServeMessage, 0, 0)) roused_.store(false);
}

}  // namespace plume
