/*
 * Tells whether paths are regular files or folders, lists a folder's files and subfolders, and
 * identifies a folder by device and inode, all through stat, which follows symbolic links.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace plume {

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<DirectoryEntry> ListDirectory(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return entries;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    bool folder = entry->d_type == DT_DIR;
    // Links and entries without a reported type are looked up through the link; dangling links and
    // other kinds such as devices, sockets or FIFOs are skipped.
    if (entry->d_type != DT_DIR && entry->d_type != DT_REG) {  // a link, or a type not given
      struct stat st {};
      if (::fstatat(dirFd, name, &st, 0) != 0) continue;
      if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
      folder = S_ISDIR(st.st_mode);
    }
    // The last field is true for names starting with a dot.
    entries.push_back(DirectoryEntry{name, folder, name[0] == '.'});
  }
  ::closedir(dir);
  return entries;
}

std::optional<FolderIdentity> IdentityOfFolder(const std::string& folder) {
  struct stat st {};
  if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  // Paths that reach the same folder, through links for instance, give equal device and inode
  // pairs.
  return FolderIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace plume
