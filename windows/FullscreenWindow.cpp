#include "windows/FullscreenWindow.h"

#include "FullscreenFormP/SaverPassword.h"
#include "Plumescreen/surface/PictureSurface.h"
#ifdef PLUME_WIN_MUSIC
#include "music/MusicList.h"
#endif
#include "platform/Password.h"
#include "platform/Random.h"
#include "platform/SettingsLocations.h"
#include "settings/SaverSetting.h"

namespace plume {

int32_t MouseMoveCount = kMouseMoveAllowance;

void SetSaverRunning(bool starting, bool changeCursor) {
  UINT scratch = 0;
  SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, starting ? 1 : 0, &scratch, 0);
  if (changeCursor) ShowCursor(starting ? FALSE : TRUE);
}

namespace {

constexpr wchar_t kWindowClass[] = L"PlumeFullscreen";

// The password services of Windows: the machine-wide registry value says whether a
// password is wanted, the system's verifier (when it has one) asks, and the cursor is the
// system's own display count.
const PasswordServices& WindowsPasswordServices() {
  static const PasswordServices services{
      [] { return ReadSystemRegistryValue("Control Panel\\desktop", "ScreenSaveUsePassword"); },
      [](uint64_t window) -> std::optional<bool> {
        if (InstalledPasswordService() == nullptr) return std::nullopt;
        return PasswordServiceAllowsClose(window);
      },
      [](bool show) { ShowCursor(show ? TRUE : FALSE); },
  };
  return services;
}

// Maps a window message onto the inputs the exit rules know.
SaverInput ClassifyInput(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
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
  exitSettings_ = ExitSettingsFromRecord();
  // A tool window has no taskbar button; the surface child is clipped out of its paints.
  Create(kWindowClass, L"Screen Show",
         {WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WS_POPUP | WS_CLIPCHILDREN, 0, 0, GetSystemMetrics(SM_CXSCREEN),
          GetSystemMetrics(SM_CYSCREEN), nullptr});
  if (hwnd_ == nullptr) return;
  StartTimer(kMouseTimerInterval);
  FormCreate();
}

FullscreenWindow::~FullscreenWindow() {
  if (!closed_) FormClose();
}

void FullscreenWindow::FormCreate() {
  ProgramRandom().Randomize();
  MouseMoveCount = kMouseMoveAllowance;
}

void FullscreenWindow::MouseTimerTimer() { MouseMoveCount = kMouseMoveAllowance; }

void FullscreenWindow::Show() {
  if (hwnd_ == nullptr) return;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  SetFocus(hwnd_);
  visible_ = true;
  FormShow();
}

void FullscreenWindow::FormShow() {
  closed_ = false;
  SetSaverRunning(true, !SaverSetting.ShowCursor);
  if (!FRunner) {
    FRunner = std::make_unique<TRunPlumescreen>(*slideShow_, false);
  } else if (FRunner->FSurface) {
    FRunner->FSurface->Execute();
  }
  StartMusic();
  slideShow_->UpdateSurface();
}

void FullscreenWindow::StartMusic() {
#ifdef PLUME_WIN_MUSIC
  Mp3ThroughMediaPlayer = SaverSetting.MediaPlayerMp3;
  ::StartMusic(SaverSetting.PlayMusic, MusicList, SaverSetting.RandomMusic, SaverSetting.LoopMusic);
#endif
}

void FullscreenWindow::FormClose() {
  if (closed_) return;
  closed_ = true;
  // The music goes first, so that nothing plays on while the show winds down.
#ifdef PLUME_WIN_MUSIC
  EndMusic();
#endif
  if (FRunner) {
    if (FRunner->FSurface) FRunner->FSurface->Stop();
    FRunner->FTimer->Stop();
  }
  StopTimer();
  SetSaverRunning(false, !SaverSetting.ShowCursor);
}

bool FullscreenWindow::ApplicationEvents1Message(const MSG& msg) {
  if (!visible_ || closed_) return false;
  if (IsScreenSaveRequest(msg.message, msg.wParam)) return true;
  return CarryOutExit(DecideExit(exitSettings_, ClassifyInput(msg)), MouseMoveCount, [this] { TryCloseSaver(); });
}

void FullscreenWindow::TryCloseSaver() {
  if (VerifySaverPassword(reinterpret_cast<uintptr_t>(hwnd_), true, WindowsPasswordServices()))
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  MouseMoveCount = kMouseMoveAllowance;
}

std::optional<LRESULT> FullscreenWindow::Handle(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_SYSCOMMAND:
      // Sent, not posted, so the message loop's filter does not see it.
      if (IsScreenSaveRequest(message, wParam) && !closed_) return 0;
      break;
    case WM_CLOSE:
      FormClose();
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
