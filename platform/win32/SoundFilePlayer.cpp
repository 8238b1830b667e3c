#include "platform/SoundFilePlayer.h"

#include "platform/win32/Wide.h"

#include <mmsystem.h>

#include <utility>

namespace plume {
namespace {

// Posted by Stop: the end of the play it cut short, reported like any other.
constexpr UINT kStoppedMessage = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"PlumeSoundFilePlayer";

std::string MciError(MCIERROR code) {
  wchar_t text[256] = {};
  if (!mciGetErrorStringW(code, text, 256)) return "media service error " + std::to_string(code);
  return win32::Narrow(text);
}

// The device is opened under an alias of its own, so that several players never meet.
std::wstring NextAlias() {
  static unsigned count = 0;
  return L"plumesound" + std::to_wstring(++count);
}

// MCI reports the end of a play to a window: a message-only one, never shown.
class MciPlayer final : public SoundFilePlayer {
 public:
  explicit MciPlayer(std::function<void()> onEnded) : onEnded_(std::move(onEnded)), alias_(NextAlias()) {
    static const bool registered = [] {
      WNDCLASSEXW windowClass = {};
      windowClass.cbSize = sizeof windowClass;
      windowClass.lpfnWndProc = &MciPlayer::WindowProc;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = kWindowClass;
      return RegisterClassExW(&windowClass) != 0;
    }();
    if (registered)
      window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                nullptr);
    if (window_ != nullptr) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  ~MciPlayer() override {
    Close();
    // Takes the messages still queued for this player with it.
    if (window_ != nullptr) DestroyWindow(window_);
  }

  bool Open(const std::string& path, std::string& error) override {
    Close();
    if (window_ == nullptr) {
      error = "media service: no window for its notifications";
      return false;
    }
    std::wstring file = win32::Wide(path);
    for (wchar_t& c : file)
      if (c == L'/') c = L'\\';
    if (file.find(L'"') != std::wstring::npos) {
      error = "media service: a quote in the file name";
      return false;
    }
    const MCIERROR code = Send(L"open \"" + file + L"\" alias " + alias_);
    if (code != 0) {
      error = MciError(code);
      return false;
    }
    device_ = mciGetDeviceIDW(alias_.c_str());
    return true;
  }

  bool Play(std::string& error) override {
    if (device_ == 0) {
      error = "media service: nothing is open";
      return false;
    }
    const MCIERROR code = Send(L"play " + alias_ + L" from 0 notify");
    if (code != 0) {
      error = MciError(code);
      return false;
    }
    pending_ = true;
    return true;
  }

  void Stop() override {
    if (device_ == 0) return;
    Send(L"stop " + alias_);
    // The service's own "aborted" notice is not waited for: it may never come.
    if (pending_) {
      pending_ = false;
      PostMessageW(window_, kStoppedMessage, 0, 0);
    }
  }

  void Close() override {
    pending_ = false;
    if (device_ == 0) return;
    Send(L"close " + alias_);
    device_ = 0;
  }

  bool Playing() const override {
    if (device_ == 0) return false;
    wchar_t mode[32] = {};
    const std::wstring command = L"status " + alias_ + L" mode";
    if (mciSendStringW(command.c_str(), mode, 32, nullptr) != 0) return false;
    return std::wstring_view(mode) == L"playing";
  }

 private:
  MCIERROR Send(const std::wstring& command) { return mciSendStringW(command.c_str(), nullptr, 0, window_); }

  void Notified(WPARAM how, LPARAM device) {
    // Only the play this player is waiting for, and only when it ran to its end: Stop
    // reports its own end, Close wants none, and a play that failed ends without a report,
    // so that a list of unplayable files cannot spin.
    if (!pending_ || static_cast<MCIDEVICEID>(device) != device_) return;
    pending_ = false;
    if (how == MCI_NOTIFY_SUCCESSFUL && onEnded_) onEnded_();
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MciPlayer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == MM_MCINOTIFY) {
      self->Notified(wParam, lParam);
      return 0;
    }
    if (self != nullptr && message == kStoppedMessage) {
      if (self->onEnded_) self->onEnded_();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  std::function<void()> onEnded_;
  std::wstring alias_;
  HWND window_ = nullptr;
  MCIDEVICEID device_ = 0;
  bool pending_ = false;  // a play is waiting for its end
};

}  // namespace

std::unique_ptr<SoundFilePlayer> MakeSoundFilePlayer(std::function<void()> onEnded) {
  return std::make_unique<MciPlayer>(std::move(onEnded));
}

}  // namespace plume
