#include "platform/FolderStatus.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace plume {
namespace {

std::optional<FileStatus> FromStat(const struct stat& st) {
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return std::nullopt;
  FileStatus status;
  status.Folder = S_ISDIR(st.st_mode);
  status.Size = static_cast<uint64_t>(st.st_size);
  status.Modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  status.Identity = FolderIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return status;
}

}  // namespace

std::optional<FileStatus> StatusOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FromStat(st);
}

std::optional<std::vector<StatusEntry>> ListFolderStatus(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  const int dirFd = ::dirfd(dir);
  std::vector<StatusEntry> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    // An entry that vanished since the listing, or a dangling link, is no entry.
    if (::fstatat(dirFd, name, &st, 0) != 0) continue;
    if (std::optional<FileStatus> status = FromStat(st)) entries.push_back(StatusEntry{name, name[0] == '.', *status});
    errno = 0;
  }
  // readdir ends with errno set when the listing broke off (an I/O error on a share).
  const bool failed = errno != 0;
  ::closedir(dir);
  if (failed) return std::nullopt;
  return entries;
}

bool IsNetworkFolder(const std::string& folder) {
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  // The file-system magic numbers of linux/magic.h (and CIFS's and SMB2's own).
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE (sshfs, rclone...)
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x5346414FUL:  // AFS
      return true;
    default:
      return false;
  }
}

std::string SaverCacheFolder() {
  std::string base;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.cache";
  }
  return base.empty() ? base : base + "/plumesaver";
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    ::mkdir(folder.substr(0, slash).c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plume
