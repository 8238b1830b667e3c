/*
 * Answers whether a path names a file or a folder, lists a folder's entries, and carries out the
 * folder walk that both listings share. ForEachFolderEntry searches the folder, drops the entries
 * it filters out, works out each remaining name's hidden flag and hands the entry to a callback.
 * ListDirectory collects these entries, while FolderStatus.cpp uses the same walk with sizes and
 * times.
 */
#include "platform/FileSystem.h"

#include "platform/win32/FolderEntries.h"
#include "platform/win32/Wide.h"

namespace plume {
namespace {

DWORD Attributes(const std::string& path) {
  // An empty path is reported as absent without asking the system.
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(win32::Wide(path).c_str());
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD a = Attributes(path);
  // Folders and devices are excluded, so any other existing entry counts as a file.
  return a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool DirectoryExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<DirectoryEntry> ListDirectory(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  // The walk's result is ignored here: an unreadable folder gives an empty list, the same as an
  // empty folder.
  win32::ForEachFolderEntry(directory, [&](std::string name, bool hidden, const WIN32_FIND_DATAW& found) {
    entries.push_back(DirectoryEntry{std::move(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, hidden});
  });
  return entries;
}

// This platform gives no folder identity, so callers always receive nothing.
std::optional<FolderIdentity> IdentityOfFolder(const std::string&) { return std::nullopt; }

namespace win32 {

bool ForEachFolderEntry(const std::string& folder,
                        const std::function<void(std::string name, bool hidden, const WIN32_FIND_DATAW& found)>& each) {
  std::string pattern = folder;
  if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
  pattern += '*';
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(Wide(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
  // An empty folder still lists "." and "..": only a folder that cannot be read fails here.
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const DWORD a = found.dwFileAttributes;
    // `continue` in a do-while still reaches the FindNextFileW condition, so skipped entries do
    // not stop the walk.
    if (a & FILE_ATTRIBUTE_DEVICE) continue;
    if ((a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    std::string name = Narrow(found.cFileName);
    if (name == "." || name == "..") continue;
    // "a.txt" with the hidden attribute counts as hidden, and so does ".cfg" with no attributes at
    // all.
    const bool hidden = name[0] == '.' || (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
    each(std::move(name), hidden, found);
  } while (FindNextFileW(search, &found));
  // The loop ends when FindNextFileW fails; only ERROR_NO_MORE_FILES means the listing finished.
  // The error is read before FindClose can change it.
  const bool broken = GetLastError() != ERROR_NO_MORE_FILES;
  FindClose(search);
  return !broken;
}

}  // namespace win32
}  // namespace plume
