#include "platform/FileSystem.h"

#include "platform/win32/Wide.h"

namespace plume {
namespace {

DWORD Attributes(const std::string& path) {
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(win32::Wide(path).c_str());
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool DirectoryExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<DirectoryEntry> ListDirectory(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  std::string pattern = directory;
  if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
  pattern += '*';
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(win32::Wide(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const DWORD a = found.dwFileAttributes;
    if (a & FILE_ATTRIBUTE_DEVICE) continue;
    const bool folder = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder && (a & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    std::string name = win32::Narrow(found.cFileName);
    if (name == "." || name == "..") continue;
    const bool hidden = name[0] == '.' || (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    entries.push_back(DirectoryEntry{std::move(name), folder, hidden});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

std::optional<FolderIdentity> IdentityOfFolder(const std::string&) { return std::nullopt; }

}  // namespace plume
