#include "shells/win32/FullscreenWindow.h"


namespace plume {

namespace {

constexpr wchar_t kWindowClass[] = L"PlumeFullscreen";

// Maps a window message onto the inputs the session knows.
SaverInput ClassifyInput(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
      // The keys that step the show; a held space bar toggles the pause once (bit 30: the
      // key was down before).
      if (msg.wParam == VK_RIGHT) return SaverInput::RightKeyDown;
      if (msg.wParam == VK_LEFT) return SaverInput::LeftKeyDown;
      if (msg.wParam == VK_SPACE) return (msg.lParam & (1 << 30)) ? SaverInput::Other : SaverInput::SpaceKeyDown;
      [[fallthrough]];
    case WM_SYSKEYDOWN:
      return msg.wParam == VK_ESCAPE ? SaverInput::EscKeyDown : SaverInput::KeyDown;
    case WM_MOUSEMOVE:
      return SaverInput::MouseMove;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      return SaverInput::LeftOrRightButton;
    default:
      return SaverInput::Other;
  }
}

bool IsScreenSaveRequest(UINT message, WPARAM wParam) {
  return message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SCREENSAVE;
}

}  // namespace

FullscreenWindow::FullscreenWindow() {
  // A tool window has no taskbar button; the surface child is clipped out of its paints.
  Create(kWindowClass, L"Screen Show",
         {WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP | WS_CLIPCHILDREN, 0, 0, GetSystemMetrics(SM_CXSCREEN),
          GetSystemMetrics(SM_CYSCREEN), nullptr});
  if (hwnd_ == nullptr) return;
  session_ = std::make_unique<SaverSession>(static_cast<SaverHost&>(*this));
}

FullscreenWindow::~FullscreenWindow() { session_.reset(); }

// The system's cursor is a display count of its own.
const PasswordServices& FullscreenWindow::Passwords() const {
  static const PasswordServices services = SystemPasswordServices([](bool show) { ShowCursor(show ? TRUE : FALSE); });
  return services;
}

void FullscreenWindow::MarkSaverRunning(bool running) {
  UINT scratch = 0;
  SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &scratch, 0);
}

void FullscreenWindow::Show() {
  if (hwnd_ == nullptr) return;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(hwnd_);
  visible_ = true;
  session_->Start();
}

bool FullscreenWindow::FilterMessage(const MSG& msg) {
  if (!visible_ || !session_ || !session_->Running()) return false;
  if (IsScreenSaveRequest(msg.message, msg.wParam)) return true;
  return session_->Input(ClassifyInput(msg));
}

std::optional<LRESULT> FullscreenWindow::Handle(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_SYSCOMMAND:
      // Sent, not posted, so the message loop's filter does not see it.
      if (IsScreenSaveRequest(message, wParam) && session_ && session_->Running()) return 0;
      break;
    case WM_CLOSE:
      if (session_) session_->Close();
      visible_ = false;
      ShowWindow(hwnd_, SW_HIDE);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace plume
