#include "platform/LogSink.h"

#include "platform/win32/Wide.h"

namespace plume {

std::string LogFilePath() {
  // The user's own application data on this machine, where a log belongs on Windows.
  wchar_t folder[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return win32::Narrow(std::wstring_view(folder, n)) + "\\plumesaver\\plumesaver.log";
}

bool StandardErrorIsTerminal() {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  return error != nullptr && error != INVALID_HANDLE_VALUE && GetFileType(error) == FILE_TYPE_CHAR;
}

}  // namespace plume
