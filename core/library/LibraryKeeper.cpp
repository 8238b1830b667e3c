#include "core/library/LibraryKeeper.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/library/LibraryWalker.h"
#include "core/log/Log.h"
#include "platform/FolderStatus.h"
#include "platform/FolderWatch.h"
#include "platform/ThreadPriority.h"

namespace plume {

struct LibraryKeeper::Shared {
  std::shared_ptr<LibraryIndex> index;
  TKeeperSettings settings;
  std::atomic<bool> stop{false};
  std::atomic<bool> walked{false};
  std::atomic<bool> settled{false};
  FolderWatch watch;
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;

  int64_t Now() const { return settings.Now ? settings.Now() : 0; }
  // Waits up to `seconds`, or until a watched folder changes; false when asked to stop.
  bool Rest(int64_t seconds) {
    if (!watch.Wait(static_cast<int>(seconds * 1000))) return !stop;
    // A copy of many pictures comes as many changes: let it settle before the walk.
    while (!stop && watch.Wait(kSettleMs)) {
    }
    return !stop;
  }
  static constexpr int kSettleMs = 1000;
  void ReadFacts();
  void Run();
};

void LibraryKeeper::Shared::ReadFacts() {
  if (!settings.ReadFacts) return;
  while (!stop) {
    const std::vector<TDrawnPicture> batch = index->Unread(64);
    if (batch.empty()) return;
    std::vector<std::pair<int64_t, std::optional<TIndexedFacts>>> facts;
    for (const TDrawnPicture& picture : batch) {
      if (stop) break;
      facts.emplace_back(picture.Id, settings.ReadFacts(picture.Path));
    }
    index->SetFacts(facts);
  }
}

void LibraryKeeper::Shared::Run() {
  bool network = false;
  for (const TPictureEntry& entry : settings.Entries) network = network || (entry.Folder && IsNetworkFolder(entry.Path));
  const int64_t interval = network ? int64_t{settings.RefreshMinutes} * 60 : settings.LocalSeconds;
  while (!stop) {
    TWalkOptions options;
    options.Stop = &stop;
    options.Now = settings.Now;
    // Local folders are watched; a share's changes wait for its interval, so that it can sleep.
    if (!network) options.Visited = [this](const std::string& folder) { watch.Add(folder); };
    const int64_t lastFull = index->Value("last_full_walk").value_or(0);
    options.Full = Now() - lastFull >= int64_t{settings.FullWalkHours} * 3600;
    const TWalkCounts counts = WalkLibrary(*index, settings.Entries, options);
    if (!counts.Stopped && options.Full) index->SetValue("last_full_walk", Now());
    walked = true;
    ReadFacts();
    settled = true;
    if (!Rest(interval)) break;
  }
  std::lock_guard<std::mutex> hold(lock);
  done = true;
  ended.notify_all();
}

LibraryKeeper::LibraryKeeper(std::shared_ptr<LibraryIndex> index, TKeeperSettings settings)
    : shared_(std::make_shared<Shared>()) {
  shared_->index = std::move(index);
  shared_->settings = std::move(settings);
  std::thread thread([shared = shared_] { shared->Run(); });
  SetIdlePriority(thread);
  thread.detach();
}

LibraryKeeper::~LibraryKeeper() {
  shared_->stop = true;
  shared_->watch.Interrupt();
  // The thread holds what it uses (shared_): one held up by a stalled disk ends with the process.
  std::unique_lock<std::mutex> hold(shared_->lock);
  shared_->ended.wait_for(hold, std::chrono::milliseconds(kStopWaitMs), [this] { return shared_->done; });
}

bool LibraryKeeper::Walked() const { return shared_->walked; }
bool LibraryKeeper::Settled() const { return shared_->settled; }

}  // namespace plume
