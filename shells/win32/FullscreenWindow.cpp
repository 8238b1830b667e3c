#include "shells/win32/FullscreenWindow.h"

#include <cstddef>

#include "core/settings/SaverSetting.h"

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

FullscreenWindow::FullscreenWindow()
    : monitorMode_(MonitorModeOf(SaverSetting.Monitors)),
      fleet_(*this, FleetLookOf(monitorMode_, SaverSetting.BackgroundColor)) {
  const std::vector<TMonitor> monitors = SystemMonitors();
  monitor_ = ShowMonitors(monitors).front();  // the system always names at least one
  Create(kWindowClass, L"Screen Show", CoverPlacement(monitor_, true));
  if (hwnd_ == nullptr) return;
  fleet_.Cover(monitors);
  pictures_ = SaverPictures(SaverSetting, monitorMode_, SettingsFileName);
  session_ = std::make_unique<SaverSession>(static_cast<SaverHost&>(*this), SaverSetting, *pictures_,
                                            SlideShowPictureOptions(SaverSetting, false));
}

// The session's slide shows end before the windows that hold their surfaces (the fleet's
// go with it, before this one).
FullscreenWindow::~FullscreenWindow() { session_.reset(); }

std::vector<SlideShowWindow*> FullscreenWindow::ShowWindows() { return fleet_.SlideShows(*slideShow_); }

void FullscreenWindow::MoveMainWindow(const TMonitor& monitor) {
  if (monitor == monitor_) return;
  monitor_ = monitor;
  const TRect& a = monitor_.Area;
  SetWindowPos(hwnd_, HWND_TOPMOST, a.Left, a.Top, a.Right - a.Left, a.Bottom - a.Top, SWP_NOACTIVATE);
}

void FullscreenWindow::MonitorsChanged() {
  if (session_ && session_->Running()) fleet_.Follow(SystemMonitors());
}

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
  fleet_.ShowAll();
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
    case WM_DISPLAYCHANGE:
      MonitorsChanged();
      return 0;
    case WM_DPICHANGED:
      // The window keeps covering its monitor in the device's pixels.
      return 0;
    case WM_CLOSE:
      if (session_) session_->Close();
      visible_ = false;
      fleet_.HideAll();
      ShowWindow(hwnd_, SW_HIDE);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace plume
