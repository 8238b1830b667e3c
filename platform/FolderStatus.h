#pragma once
// What a walk over a large photo library asks of the file system: a file's or folder's size
// and time in one call, and a folder's entries with theirs in one listing (one call per entry
// at most). A folder that cannot be read is told apart from an empty one, so that a share
// that does not answer keeps its pictures.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace plume {

struct FileStatus {
  bool Folder = false;     // else a regular file
  uint64_t Size = 0;       // bytes (files)
  int64_t Modified = 0;    // last change, nanoseconds since 1970-01-01 UTC
  FolderIdentity Identity;  // device and node where the system gives them, else zeros
};

// The status of a regular file or folder (links followed); nullopt for anything else, or when
// the system cannot say.
std::optional<FileStatus> StatusOf(const std::string& path);

struct StatusEntry {
  std::string Name;  // as the system gives it (bytes on POSIX systems, UTF-8 on Windows)
  bool Hidden = false;  // a name starting with "."; on Windows also the hidden or system attribute
  FileStatus Status;
};

// The regular files and folders of `folder` other than "." and ".." with their status, links
// followed (on Windows, folders that are junctions or links are left out); nullopt when the
// folder cannot be read.
std::optional<std::vector<StatusEntry>> ListFolderStatus(const std::string& folder);

// True for a folder on a network share (NFS, SMB, a FUSE mount, a mapped or UNC drive on
// Windows): the library looks at those less often, so a sleeping NAS may stay asleep.
bool IsNetworkFolder(const std::string& folder);

// Reads up to `count` bytes of the file `path` from `offset` in a child process of its own. A
// read held up in a network file system can be neither interrupted nor outlived by the process
// that made it (the process cannot end until the read does); a child's can. Past `deadlineMs`
// the child is left to end whenever its disk answers. nullopt when the file cannot be read or
// the deadline passed, with the reason in `why`. On Windows the read is made in this process.
std::optional<std::vector<uint8_t>> ReadApart(const std::string& path, uint64_t offset, size_t count, int deadlineMs,
                                              std::string* why = nullptr);

// The saver's cache folder: $XDG_CACHE_HOME/plumesaver (default ~/.cache/plumesaver), on
// Windows %LOCALAPPDATA%\plumesaver; no trailing separator; empty when the system names none.
std::string SaverCacheFolder();

// Makes `folder` and the folders above it that are missing; true when it exists afterwards.
bool MakeFolders(const std::string& folder);

}  // namespace plume
