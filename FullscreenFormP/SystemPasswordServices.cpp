// The password services of this machine: the registry stand-in says whether a password is
// wanted, the platform's password service (none by default) asks, and the cursor is the
// saver's own.
#include "FullscreenFormP/CursorDisplay.h"
#include "FullscreenFormP/SaverPassword.h"
#include "platform/Password.h"
#include "settings/Registry.h"

namespace plume {

namespace {
constexpr const char* kDesktopKey = "Control Panel\\desktop";
constexpr const char* kUsePassword = "ScreenSaveUsePassword";

std::optional<std::string> ReadUsePasswordFromRegistry() {
  return ReadRegistryValue(DefaultRegistryFiles(), kDesktopKey, kUsePassword);
}
}  // namespace

const PasswordServices& SystemPasswordServices() {
  static const PasswordServices services{
      ReadUsePasswordFromRegistry,
      [](uint64_t window) -> std::optional<bool> {
        if (InstalledPasswordService() == nullptr) return std::nullopt;
        return PasswordServiceAllowsClose(window);
      },
      [](bool show) { ShowCursorRequest(show); },
  };
  return services;
}

}  // namespace plume
