#include "platform/SettingsLocations.h"

#include <vector>

#include "platform/win32/Wide.h"

namespace plume {

std::vector<std::string> RegistryStandInFiles() { return {}; }

InstallFolders FallbackInstallFolders() {
  return {"C:/Program Files/plume/Screensaver Pro/", "C:/Program Files/plume/Screensaver/"};
}

std::optional<std::string> ReadSystemRegistryValue(std::string_view keyPath, std::string_view valueName) {
  while (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, win32::Wide(keyPath).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  // "@" names the key's default value, which the registry calls by the empty name.
  const std::wstring name = valueName == "@" ? std::wstring() : win32::Wide(valueName);
  std::string value;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 && size < (1u << 20)) {
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
        ERROR_SUCCESS) {
      // Stored strings may or may not end in a null: stop at the first one.
      value = win32::Narrow(std::wstring_view(buffer.data()));
    }
  }
  RegCloseKey(key);
  return value;
}

}  // namespace plume
