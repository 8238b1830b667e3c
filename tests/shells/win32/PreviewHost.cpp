// A stand-in for the system's display settings: owns a window, starts the saver with
// "/p HANDLE" and checks through the window tree that the preview is a child of that window
// at its client size and follows its size, then destroys the window and checks that the
// saver ends. (Wine 8 does not show on screen what a child window of another process
// draws, so the window tree, not the pixels, is what can be checked there.)
//   plume-preview-host SAVER.scr
// Prints what it saw; exit status 0 when every check held.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kPreviewWaitMs = 20000;
constexpr DWORD kFollowWaitMs = 5000;
constexpr DWORD kEndWaitMs = 10000;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// Serves this thread's messages (the saver's child shares the parent's input queue) until
// `done` holds or `limitMs` passes.
template <typename Done>
bool PumpUntil(Done done, DWORD limitMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (GetTickCount() - start >= limitMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

SIZE ClientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

bool SameSize(SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; }

void SetClientSize(HWND window, int width, int height) {
  RECT r{0, 0, width, height};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
}

int Fail(const char* what) {
  std::printf("FAIL %s\n", what);
  std::fflush(stdout);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: plume-preview-host SAVER.scr");
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = L"PlumePreviewHost";
  RegisterClassExW(&wc);
  HWND host = CreateWindowExW(0, wc.lpszClassName, L"Display settings", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40,
                              100, 100, nullptr, nullptr, wc.hInstance, nullptr);
  if (host == nullptr) return Fail("no host window");
  SetClientSize(host, 320, 240);
  ShowWindow(host, SW_SHOW);

  std::string command = "\"" + std::string(argv[1]) + "\" /p " + std::to_string(reinterpret_cast<uintptr_t>(host));
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return Fail("saver not started");
  CloseHandle(pi.hThread);

  HWND preview = nullptr;
  const bool appeared = PumpUntil(
      [&] {
        preview = FindWindowExW(host, nullptr, L"PlumePreview", nullptr);
        return preview != nullptr && IsWindowVisible(preview);
      },
      kPreviewWaitMs);
  if (!appeared) return Fail("no visible preview child in the host window");
  if (GetParent(preview) != host) return Fail("the preview's parent is not the host window");
  if ((GetWindowLongW(preview, GWL_STYLE) & WS_CHILD) == 0) return Fail("the preview is no child window");
  const SIZE first = ClientSize(preview);
  std::printf("preview %ldx%ld in host %ldx%ld\n", first.cx, first.cy, ClientSize(host).cx, ClientSize(host).cy);
  if (!SameSize(first, ClientSize(host))) return Fail("the preview does not cover the host's client area");
  // The picture surface inside it covers it too.
  HWND surface = nullptr;
  if (!PumpUntil([&] { return (surface = FindWindowExW(preview, nullptr, L"PlumeSurface", nullptr)) != nullptr; },
                 kFollowWaitMs))
    return Fail("no picture surface in the preview");

  SetClientSize(host, 400, 300);
  const bool followed = PumpUntil(
      [&] { return SameSize(ClientSize(preview), SIZE{400, 300}) && SameSize(ClientSize(surface), SIZE{400, 300}); },
      kFollowWaitMs);
  std::printf("after resize: preview %ldx%ld, surface %ldx%ld\n", ClientSize(preview).cx, ClientSize(preview).cy,
              ClientSize(surface).cx, ClientSize(surface).cy);
  if (!followed) return Fail("the preview did not follow the host's size");

  DestroyWindow(host);
  bool ended = false;
  PumpUntil([&] { return ended = WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, kEndWaitMs);
  if (!ended) {
    TerminateProcess(pi.hProcess, 1);
    return Fail("the saver went on after the host window was destroyed");
  }
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  std::printf("saver ended with status %lu\n", code);
  std::printf("OK\n");
  std::fflush(stdout);
  return 0;
}
