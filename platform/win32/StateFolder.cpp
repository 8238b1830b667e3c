#include "platform/StateFile.h"
#include "platform/win32/Wide.h"

namespace plume {

std::string SaverStateFolder() {
  // The user's own application data on this machine, not the roaming profile.
  wchar_t folder[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return win32::Narrow(std::wstring_view(folder, n)) + "\\plumesaver";
}

}  // namespace plume
