#include "core/library/LibraryWalker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/log/Log.h"
#include "platform/FolderStatus.h"

namespace plume {

std::string FolderKey(const std::string& path) {
  std::string key = path;
  while (key.size() > 1 && (key.back() == '/' || key.back() == '\\')) key.pop_back();
  if (key.empty() || (key.back() != '/' && key.back() != '\\')) key += '/';
  return key;
}

namespace {

struct Pending {
  TFolderRow Row;
  int Depth = 0;
};

// Lists the folders the walk comes to next on a thread of its own, while the walk writes what
// was listed before: a new library's first walk then takes about as long as listing it, not as
// long as listing and writing one after the other.
class ListingAhead {
 public:
  using Listing = std::optional<std::vector<StatusEntry>>;

  ListingAhead() : thread_([this] { Run(); }) {}
  ~ListingAhead() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  ListingAhead(const ListingAhead&) = delete;
  ListingAhead& operator=(const ListingAhead&) = delete;

  // A folder the walk will list; the one expected last is listed first, as the walk's stack
  // takes it.
  void Expect(const std::string& path) {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      queue_.push_back(path);
    }
    wake_.notify_all();
  }
  // The listing of `path`: the one made ahead, waited for while it is being made, or made
  // here when it was not begun.
  Listing Take(const std::string& path) {
    if (std::optional<Listing> made = Withdraw(path)) return std::move(*made);
    return ListFolderStatus(path);
  }
  // A folder expected that the walk will not list after all.
  void Forget(const std::string& path) { Withdraw(path); }

 private:
  // Takes `path` out of the queue when its listing has not begun; else waits for the listing
  // and takes that out.
  std::optional<Listing> Withdraw(const std::string& path) {
    std::unique_lock<std::mutex> hold(lock_);
    if (const auto queued = std::find(queue_.begin(), queue_.end(), path); queued != queue_.end()) {
      queue_.erase(queued);
      return std::nullopt;
    }
    listed_.wait(hold, [&] { return listing_ != path; });
    std::optional<Listing> listing;
    if (const auto made = made_.find(path); made != made_.end()) {
      listing = std::move(made->second);
      madeEntries_ -= Size(*listing);
      made_.erase(made);
    }
    hold.unlock();
    wake_.notify_all();
    return listing;
  }

  void Run() {
    std::unique_lock<std::mutex> hold(lock_);
    while (true) {
      wake_.wait(hold, [this] { return stop_ || (!queue_.empty() && madeEntries_ < kMostAhead); });
      if (stop_) return;
      listing_ = std::move(queue_.back());
      queue_.pop_back();
      hold.unlock();
      Listing listing = ListFolderStatus(listing_);
      hold.lock();
      madeEntries_ += Size(listing);
      made_.emplace(std::move(listing_), std::move(listing));
      listing_.clear();
      listed_.notify_all();
    }
  }

  // Entries (a folder counting as one) listed and not yet taken: the thread stays this far
  // ahead of the walk at most. Counted in entries, not folders: a walk's next folders are
  // found only as it goes, and a count of folders would fill with small ones far ahead
  // (a year's folders, say) while the walk lists its next folders itself.
  static constexpr size_t kMostAhead = 65536;
  static size_t Size(const Listing& listing) { return 1 + (listing ? listing->size() : 0); }
  size_t madeEntries_ = 0;
  std::mutex lock_;
  std::condition_variable wake_, listed_;
  std::vector<std::string> queue_;
  std::string listing_;  // the folder being listed now
  std::map<std::string, Listing> made_;
  bool stop_ = false;
  std::thread thread_;  // last: it starts with everything above made
};

class Walk {
 public:
  Walk(LibraryIndex& index, const TWalkOptions& options) : index_(index), options_(options) {}

  void Folders(std::vector<Pending> tops) {
    std::vector<Pending> pending;
    for (Pending& top : tops) Push(std::move(top), pending);
    while (!pending.empty() && !Stopped()) {
      Pending next = std::move(pending.back());
      pending.pop_back();
      Folder(next, pending);
      if (!held_.empty() && std::chrono::steady_clock::now() - heldSince_ >= kLongestHold) Write();
      if (options_.Progress) options_.Progress(counts_.Folders, counts_.Added);
    }
    Write();
  }

  // Writes the listings held back.
  void Write() {
    if (held_.empty()) return;
    index_.ApplyListings(held_, Now());
    written_ += heldRows_;
    held_.clear();
    heldRows_ = 0;
  }

  void LooseFiles(const std::vector<std::string>& files);

  bool Stopped() {
    if (options_.Stop && options_.Stop->load()) counts_.Stopped = true;
    return counts_.Stopped;
  }
  TWalkCounts Counts() const { return counts_; }

 private:
  void Folder(const Pending& folder, std::vector<Pending>& pending);
  void Subfolders(const Pending& folder, const std::vector<StatusEntry>& entries, std::vector<TFolderRow> known,
                  std::vector<Pending>& pending);
  // Listings are written together, a batch growing with what the walk has written (the first
  // folder's pictures reach the show at once) up to kLargestBatch rows, and held no longer than
  // kLongestHold.
  void Hold(TFolderListing listing) {
    if (held_.empty()) heldSince_ = std::chrono::steady_clock::now();
    const TFolderChange& c = listing.Change;
    heldRows_ += 1 + static_cast<int64_t>(c.Add.size() + c.Update.size() + c.Remove.size());
    held_.push_back(std::move(listing));
    if (heldRows_ >= std::clamp<int64_t>(written_, 1, kLargestBatch)) Write();
  }
  void Forget(const TFolderRow& row) {
    Write();
    index_.RemoveFolderTree(row);
  }
  void Unreachable(const TFolderRow& row) {
    ++counts_.Unreachable;
    // Said when a folder stops answering, not at every walk while it stays away.
    if (row.Reachable) Log("photo library: ", row.Path, " does not answer: its pictures wait until it does");
    index_.SetReachable(row.Id, false);
  }
  TFolderChange Compare(int64_t folder, const std::vector<StatusEntry>& entries, bool (*wanted)(const StatusEntry&));
  int64_t Now() const { return options_.Now ? options_.Now() : 0; }

  // A folder the walk will list when it comes to it: one never listed, or every one in a
  // full walk.
  bool ListedWhenWalked(const TFolderRow& row) const { return options_.Full || row.Modified == -1 || !row.Reachable; }
  void Push(Pending folder, std::vector<Pending>& pending) {
    if (ListedWhenWalked(folder.Row)) ahead_.Expect(folder.Row.Path);
    pending.push_back(std::move(folder));
  }

  LibraryIndex& index_;
  const TWalkOptions& options_;
  ListingAhead ahead_;
  TWalkCounts counts_;
  std::set<std::pair<uint64_t, uint64_t>> walked_;
  std::set<std::string> walkedPaths_;
  static constexpr int64_t kLargestBatch = 4096;
  static constexpr std::chrono::milliseconds kLongestHold{250};
  std::vector<TFolderListing> held_;
  int64_t heldRows_ = 0, written_ = 0;
  std::chrono::steady_clock::time_point heldSince_;
};

bool IsListedPicture(const StatusEntry& e) { return !e.Status.Folder && !e.Hidden && IsPictureFileName(e.Name); }

TFolderChange Walk::Compare(int64_t folder, const std::vector<StatusEntry>& entries,
                            bool (*wanted)(const StatusEntry&)) {
  std::unordered_map<std::string, TPictureRow> known;
  for (TPictureRow& row : index_.PicturesIn(folder)) known.emplace(row.Name, std::move(row));
  TFolderChange change;
  for (const StatusEntry& e : entries) {
    if (!wanted(e)) continue;
    const auto size = static_cast<int64_t>(e.Status.Size);
    const auto it = known.find(e.Name);
    if (it == known.end()) {
      change.Add.push_back({e.Name, size, e.Status.Modified});
      continue;
    }
    if (it->second.Size != size || it->second.Modified != e.Status.Modified)
      change.Update.push_back(TPictureRow{it->second.Id, e.Name, size, e.Status.Modified});
    known.erase(it);
  }
  for (const auto& [name, row] : known) change.Remove.push_back(row.Id);
  // Within a folder, in name order: the walk order is the pictures' order by identifier.
  std::sort(change.Add.begin(), change.Add.end(),
            [](const TFolderChange::Added& a, const TFolderChange::Added& b) { return a.Name < b.Name; });
  counts_.Added += static_cast<int64_t>(change.Add.size());
  counts_.Updated += static_cast<int64_t>(change.Update.size());
  counts_.Removed += static_cast<int64_t>(change.Remove.size());
  return change;
}

void Walk::Folder(const Pending& folder, std::vector<Pending>& pending) {
  const TFolderRow& row = folder.Row;
  const bool expected = ListedWhenWalked(row);
  // A folder named twice (a top folder inside another) is walked once; it is no loop.
  if (!walkedPaths_.insert(row.Path).second) {
    if (expected) ahead_.Forget(row.Path);
    return;
  }
  ++counts_.Folders;
  const std::optional<FileStatus> status = StatusOf(row.Path);
  const bool loop = status && status->Identity.Node != 0 &&
                    !walked_.emplace(status->Identity.Device, status->Identity.Node).second;
  const bool unchanged = status && !options_.Full && row.Reachable && row.Modified == status->Modified;
  if (expected && (!status || !status->Folder || loop || unchanged)) ahead_.Forget(row.Path);
  if (!status) return Unreachable(row);
  if (!status->Folder || loop) return Forget(row);
  if (options_.Visited) options_.Visited(row.Path);
  std::vector<TFolderRow> known = index_.Subfolders(row.Id);
  if (unchanged) {
    // Unchanged since its last listing: its own pictures are as the index holds them.
    for (TFolderRow& sub : known) Push(Pending{std::move(sub), folder.Depth + 1}, pending);
    return;
  }
  const std::optional<std::vector<StatusEntry>> entries = expected ? ahead_.Take(row.Path) : ListFolderStatus(row.Path);
  if (!entries) return Unreachable(row);
  ++counts_.Listed;
  Hold(TFolderListing{row.Id, status->Modified, Compare(row.Id, *entries, IsListedPicture)});
  Subfolders(folder, *entries, std::move(known), pending);
}

// Subfolders: those listed now are walked (made when new), those gone are forgotten.
void Walk::Subfolders(const Pending& folder, const std::vector<StatusEntry>& entries, std::vector<TFolderRow> known,
                      std::vector<Pending>& pending) {
  const TFolderRow& row = folder.Row;
  std::unordered_map<std::string, TFolderRow> gone;
  for (TFolderRow& sub : known) gone.emplace(sub.Path, std::move(sub));
  std::vector<Pending> found;
  std::vector<std::string> added;
  if (folder.Depth < kDeepestPictureFolder) {
    for (const StatusEntry& e : entries) {
      if (!e.Status.Folder || IsSkippedFolder(e.Name, e.Hidden)) continue;
      std::string path = row.Path + e.Name + "/";
      const auto it = gone.find(path);
      if (it != gone.end()) {
        found.push_back(Pending{std::move(it->second), folder.Depth + 1});
        gone.erase(it);
      } else {
        added.push_back(std::move(path));
      }
    }
  }
  const std::vector<int64_t> ids = added.empty() ? std::vector<int64_t>{} : index_.AddFolders(added, row.Id);
  for (size_t i = 0; i < added.size() && i < ids.size(); ++i)
    if (ids[i] != 0) found.push_back(Pending{TFolderRow{ids[i], added[i], -1, true}, folder.Depth + 1});
  for (const auto& [path, sub] : gone) Forget(sub);
  // Walked in name order: the stack takes the last first.
  std::sort(found.begin(), found.end(), [](const Pending& a, const Pending& b) { return a.Row.Path > b.Row.Path; });
  for (Pending& p : found) Push(std::move(p), pending);
}

void Walk::LooseFiles(const std::vector<std::string>& files) {
  // Files named one by one are kept under one folder row whose path is empty: their names are
  // their whole paths.
  if (files.empty()) {
    if (std::optional<TFolderRow> holder = index_.Folder("")) Forget(*holder);
    return;
  }
  const int64_t holder = index_.AddFolder("", 0);
  std::vector<StatusEntry> entries;
  for (const std::string& file : files)
    if (std::optional<FileStatus> status = StatusOf(file); status && !status->Folder)
      entries.push_back(StatusEntry{file, false, *status});
  Hold(TFolderListing{holder, 0, Compare(holder, entries, [](const StatusEntry&) { return true; })});
  Write();
}

}  // namespace

TWalkCounts WalkLibrary(LibraryIndex& index, const std::vector<TPictureEntry>& entries, const TWalkOptions& options) {
  Walk walk(index, options);
  std::vector<std::string> tops, files;
  for (const TPictureEntry& entry : entries) {
    if (entry.Folder) {
      tops.push_back(FolderKey(entry.Path));
    } else if (std::find(files.begin(), files.end(), entry.Path) == files.end()) {
      files.push_back(entry.Path);
    }
  }
  walk.LooseFiles(files);
  std::vector<Pending> pending;
  for (auto top = tops.rbegin(); top != tops.rend(); ++top) {
    std::optional<TFolderRow> row = index.Folder(*top);
    if (!row) row = TFolderRow{index.AddFolder(*top, 0), *top, -1, true};
    if (row->Id != 0) pending.push_back(Pending{std::move(*row), 0});
  }
  walk.Folders(std::move(pending));
  if (!walk.Stopped()) {
    for (const TFolderRow& top : index.TopFolders())
      if (!top.Path.empty() && std::find(tops.begin(), tops.end(), top.Path) == tops.end()) index.RemoveFolderTree(top);
    index.SetLastWalk(options.Now ? options.Now() : 0);
  }
  return walk.Counts();
}

}  // namespace plume
