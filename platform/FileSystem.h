#pragma once
// File and directory tests and directory listing, as the settings and content lists use
// them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plume {

// True for an existing regular file (links followed); never for a directory, and not for
// pipes or devices, which would hang or mislead a reader.
bool FileExists(const std::string& path);
// True for an existing directory (links followed). An empty path is none.
bool DirectoryExists(const std::string& path);

// The names in a directory other than "." and "..", in the order the system lists them,
// keeping only those that are regular files (links followed). Empty when the directory
// cannot be read.
std::vector<std::string> ListFiles(const std::string& directory);

// One entry of a directory, for walking folder trees.
struct DirectoryEntry {
  std::string Name;
  bool Folder = false;  // else a regular file
  bool Hidden = false;  // a name starting with "."; on Windows also the hidden or system attribute
};
// The regular files and folders of `directory` other than "." and "..", in the order the system
// lists them, links followed (on Windows, folders that are junctions or links are left out:
// a walk never loops through them). Empty when the directory cannot be read. Costs one
// system call per entry only where the directory's own listing does not say its type.
std::vector<DirectoryEntry> ListDirectory(const std::string& directory);

// What tells folders apart however they are reached (device and node); nothing where the
// system gives none or the folder cannot be read.
struct FolderIdentity {
  uint64_t Device = 0, Node = 0;
  bool operator==(const FolderIdentity&) const = default;
};
std::optional<FolderIdentity> IdentityOfFolder(const std::string& folder);

}  // namespace plume
