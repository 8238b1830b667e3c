#pragma once
// Keeps the index true while a show runs: on a thread of its own at idle priority it walks
// the library's folders (at once, then again every interval), and between walks reads the
// facts of the pictures not yet read. Folders on local disks are watched, and walked again
// as soon as one changes, else every minute (an unchanged folder costs one status call); a
// network share only every RefreshMinutes; a whole walk that also notices files changed in
// place runs once a day. Stopping never waits on a
// stalled disk: the thread is left to end with the process.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/library/LibraryIndex.h"
#include "core/settings/PictureFolders.h"

namespace plume {

struct TKeeperSettings {
  std::vector<TPictureEntry> Entries;
  int RefreshMinutes = 30;  // network shares
  int LocalSeconds = 60;    // folders on local disks
  int FullWalkHours = 24;
  // Reads what a picture file says about itself; nullopt when it cannot be read.
  std::function<std::optional<TIndexedFacts>(const std::string& path)> ReadFacts;
  // Seconds since 1970 (UTC).
  std::function<int64_t()> Now;
};

class LibraryKeeper {
 public:
  LibraryKeeper(std::shared_ptr<LibraryIndex> index, TKeeperSettings settings);
  // Stops the thread: waits for it a moment (kStopWaitMs), then leaves it to end with the
  // process when a stalled disk holds it.
  ~LibraryKeeper();
  LibraryKeeper(const LibraryKeeper&) = delete;
  LibraryKeeper& operator=(const LibraryKeeper&) = delete;

  // True once the first walk of this run has ended.
  bool Walked() const;
  // True once the first walk and the reading of the facts it left unread have ended: until
  // then a filter that needs facts may pick more pictures than it does now.
  bool Settled() const;
  static constexpr int kStopWaitMs = 300;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace plume
