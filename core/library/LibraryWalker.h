#pragma once
// The walk that keeps the index true to the library's folders. A folder whose time has not
// changed since its last listing costs one status call: its pictures are as the index holds
// them and its subfolders come from the index. A changed folder is listed again, with one
// status call per entry, and only what changed is written. A folder that does not answer
// keeps its pictures (the show skips them until it answers again). The walk goes no deeper
// than kDeepestPictureFolder below a top folder, never walks a folder twice (links that loop),
// and stops between folders when asked.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/library/LibraryIndex.h"
#include "core/settings/PictureFolders.h"

namespace plume {

struct TWalkOptions {
  // List every folder, changed or not, so that files changed in place (a rating written into
  // a photo) are noticed too.
  bool Full = false;
  const std::atomic<bool>* Stop = nullptr;
  // Seconds since 1970, for the pictures' "added" and the walk's end.
  std::function<int64_t()> Now;
  // Each folder that answered, as the walk looks at it (to watch it for changes).
  std::function<void(const std::string& folder)> Visited;
  // After each folder: the folders looked at and the pictures added so far.
  std::function<void(int64_t folders, int64_t added)> Progress;
};

struct TWalkCounts {
  int64_t Folders = 0;   // looked at
  int64_t Listed = 0;    // listed again (changed, new, or a full walk)
  int64_t Added = 0, Updated = 0, Removed = 0;
  int64_t Unreachable = 0;
  bool Stopped = false;
};

// Brings `index` up to date with `entries` (the resolved "Pictures" entries: folders walked
// as trees, files as they are). Top folders no longer among the entries are forgotten when the
// walk ends unstopped.
TWalkCounts WalkLibrary(LibraryIndex& index, const std::vector<TPictureEntry>& entries, const TWalkOptions& options);

// The path of a folder as the index keys it: with one trailing "/".
std::string FolderKey(const std::string& path);

}  // namespace plume
