#include "core/saver/SaverPassword.h"

#include <charconv>

#include "core/settings/Registry.h"
#include "platform/Password.h"

namespace plume {

namespace {
// An integer value as the registry reads it: the whole text, optionally signed.
std::optional<int64_t> ReadInteger(const std::string& text) {
  int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}
}  // namespace

bool VerifySaverPassword(uint64_t window, bool toggleCursor, const PasswordServices& services) {
  const std::optional<std::string> raw =
      services.readUsePassword ? services.readUsePassword() : std::nullopt;
  if (!raw) return true;
  const std::optional<int64_t> wanted = ReadInteger(*raw);
  // A value that is no integer is an error, and an error lets the saver close.
  if (!wanted || *wanted == 0) return true;

  if (toggleCursor && services.showCursor) services.showCursor(true);
  bool allowed = true;
  if (services.verify) {
    if (const std::optional<bool> answer = services.verify(window)) allowed = *answer;
  }
  if (toggleCursor && services.showCursor) services.showCursor(false);
  return allowed;
}

PasswordServices SystemPasswordServices(std::function<void(bool show)> showCursor) {
  return PasswordServices{
      [] { return ReadRegistryValue(DefaultRegistryFiles(), "Control Panel\\desktop", "ScreenSaveUsePassword"); },
      [](uint64_t window) -> std::optional<bool> {
        if (InstalledPasswordService() == nullptr) return std::nullopt;
        return PasswordServiceAllowsClose(window);
      },
      std::move(showCursor),
  };
}

}  // namespace plume
