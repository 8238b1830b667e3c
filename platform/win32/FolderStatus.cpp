/*
 * Reports size, folder flag and modification time for one path or for every entry of a folder,
 * reads a bounded part of a file, and answers a few path questions. The single-path and listing
 * calls both build their results through FromAttributes, so the two agree on sizes and on times,
 * which are in nanoseconds since 1970. ReadApart sizes its buffer from StatusOf before reading.
 * MakeFolders creates each missing level of a path and then judges success only by whether the
 * final folder exists.
 */
#include "platform/FolderStatus.h"

#include <algorithm>

#include "platform/File.h"
#include "platform/win32/FolderEntries.h"
#include "platform/win32/Wide.h"

namespace plume {
namespace {

// FILETIME counts 100 ns from 1601-01-01; 11644473600 s lie between that and 1970.
int64_t UnixNanoseconds(const FILETIME& time) {
  const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // Ticks 116444736010000000 give 10000000 × 100 = 1000000000 ns, one second after 1970; earlier
  // times come out negative.
  return (ticks - int64_t{116444736000000000}) * 100;
}

FileStatus FromAttributes(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& written) {
  FileStatus status;
  status.Folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // The size comes from two 32-bit halves: high 1 and low 5 give 4294967301.
  status.Size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  status.Modified = UnixNanoseconds(written);
  return status;
}

}  // namespace

std::optional<FileStatus> StatusOf(const std::string& path) {
  if (path.empty()) return std::nullopt;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(win32::Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  // Devices are reported as absent, the same way FileExists treats them.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return std::nullopt;
  return FromAttributes(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
}

std::optional<std::vector<StatusEntry>> ListFolderStatus(const std::string& folder) {
  std::vector<StatusEntry> entries;
  const bool read = win32::ForEachFolderEntry(folder, [&](std::string name, bool hidden, const WIN32_FIND_DATAW& found) {
    entries.push_back(StatusEntry{
        std::move(name), hidden,
        FromAttributes(found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow, found.ftLastWriteTime)});
  });
  // Unlike ListDirectory, an unreadable folder gives no result at all instead of an empty list.
  if (!read) return std::nullopt;
  return entries;
}

std::optional<std::vector<uint8_t>> ReadApart(const std::string& path, uint64_t offset, size_t count, int,
                                              std::string* why) {
  // `count` is a limit (a picture's is the decoders' largest file): only what the file holds
  // from `offset` is taken.
  const std::optional<FileStatus> status = StatusOf(path);
  // With a size of 100 and offset 30, 70 bytes are held; with count 50 the buffer is 50 bytes. An
  // offset at or past the end gives 0.
  const uint64_t held = status && !status->Folder && status->Size > offset ? status->Size - offset : 0;
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(count, held)));
  size_t got = 0;
  // A missing path or a folder fails even though the buffer would be empty.
  if (!status || status->Folder || ReadFilePart(path, offset, bytes, got) != FileReadStatus::kRead) {
    if (why) *why = "cannot be read";
    return std::nullopt;
  }
  // Trims the buffer to what the read actually returned.
  bytes.resize(got);
  return bytes;
}

bool IsNetworkFolder(const std::string& folder) {
  // "//server/share" and "\\server\share" both count.
  if (folder.size() >= 2 && (folder[0] == '/' || folder[0] == '\\') && (folder[1] == '/' || folder[1] == '\\'))
    return true;  // a UNC path
  if (folder.size() < 2 || folder[1] != ':') return false;
  // "Z:/share" becomes "Z:\", the root GetDriveTypeW needs.
  const std::string root = folder.substr(0, 2) + "\\";
  return GetDriveTypeW(win32::Wide(root).c_str()) == DRIVE_REMOTE;
}

std::string SaverCacheFolder() {
  // The user's own application data on this machine, not the roaming profile.
  wchar_t folder[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
  // 0 means the variable is unset; a result of MAX_PATH or more is the size needed, so the buffer
  // was too small. Both give an empty path.
  if (n == 0 || n >= MAX_PATH) return {};
  return win32::Narrow(std::wstring_view(folder, n)) + "\\plumesaver";
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  // The search starts at index 3 to pass a drive root such as "C:/". For "C:/a/b/c" it creates
  // "C:/a" and then "C:/a/b", and errors such as an existing folder are ignored.
  for (size_t cut = folder.find_first_of("/\\", 3); cut != std::string::npos; cut = folder.find_first_of("/\\", cut + 1))
    CreateDirectoryW(win32::Wide(folder.substr(0, cut)).c_str(), nullptr);
  CreateDirectoryW(win32::Wide(folder).c_str(), nullptr);
  // Success is judged by what exists afterward, so a folder that was already there counts.
  const DWORD a = GetFileAttributesW(win32::Wide(folder).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace plume
