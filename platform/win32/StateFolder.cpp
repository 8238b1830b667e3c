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

StateFileLock::StateFileLock(const std::string& lockPath) {
  const HANDLE file = CreateFileW(win32::Wide(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  OVERLAPPED whole{};
  // The other holder only reads and writes a few lines.
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
    CloseHandle(file);
    return;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
}

StateFileLock::~StateFileLock() {
  if (handle_ == kNone) return;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  OVERLAPPED whole{};
  UnlockFileEx(file, 0, 1, 0, &whole);
  CloseHandle(file);
}

}  // namespace plume
