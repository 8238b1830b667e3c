/*
 * Finds the running program's file and folder and turns paths into absolute ones, always with
 * forward slashes. ModulePath asks the system for the executable's own path, so the command line's
 * first word is needed only when a caller passes one. AbsolutePath joins a relative path onto a
 * directory and lets GetFullPathNameW resolve it. Each system call that needs a buffer is made
 * twice or retried with a larger buffer, and on failure the code falls back to the joined path or
 * to "/".
 */
#include "platform/ProgramPath.h"

#include <vector>

#include "platform/win32/Wide.h"

namespace plume {
namespace {

std::string Slashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool IsAbsolute(const std::string& path) {
  // "C:/a", "/a" and "\\srv" count as absolute; "a/b" does not.
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '/' || path[0] == '\\'));
}

std::string ModulePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A truncated result comes back equal to the buffer size, so n below it means the path is
    // complete.
    if (n < buffer.size()) return Slashes(win32::Narrow(std::wstring_view(buffer.data(), n)));
    // The buffer doubles from MAX_PATH and is given up on once it passes 32768 characters.
    if (buffer.size() > 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A path with no slash has no folder, so the result is empty.
  if (slash == std::string::npos) return {};
  return path.substr(0, slash);
}

}  // namespace

std::string CurrentDirectory() {
  // Asked with no buffer, the call returns the size including the null; the second call returns
  // the length without it, so success needs got < n.
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return "/";
  std::wstring buffer(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, buffer.data());
  if (got == 0 || got >= n) return "/";
  buffer.resize(got);
  return Slashes(win32::Narrow(buffer));
}

std::string AbsolutePath(const std::string& path, const std::string& currentDir) {
  std::string joined = IsAbsolute(path) ? path : currentDir + "/" + path;
  const std::wstring wide = win32::Wide(joined);
  // The same two-call pattern; if it fails, the joined path is returned unresolved with its
  // slashes turned.
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return Slashes(joined);
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return Slashes(joined);
  full.resize(got);
  return Slashes(win32::Narrow(full));
}

std::string AbsolutePath(const std::string& path) { return AbsolutePath(path, CurrentDirectory()); }

// The module knows its own file: the command line's first word is not needed.
std::string ResolveProgramPath(const std::string& argv0, const std::string&, const std::string& currentDir) {
  // An empty argv0 falls back to the module's path; the second parameter is not used.
  if (argv0.empty()) return ModulePath();
  return AbsolutePath(argv0, currentDir);
}

std::string ResolveProgramPath(const std::string&) { return ModulePath(); }

std::string ProgramPath() { return ModulePath(); }

std::string ProgramFolder() { return FolderOf(ModulePath()); }

std::string RuntimeFolder() { return FolderOf(ModulePath()); }

}  // namespace plume
