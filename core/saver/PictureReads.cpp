/*
 * Reads files on detached threads and hands back their results on the caller's thread. All state
 * sits in a Shared block that each thread also holds by shared_ptr, so a thread may finish after
 * its PictureReads is gone. Start appends a ticketed read and launches its thread. The thread's
 * Finish marks the read ended and wakes WaitAny, which takes the oldest ended read.
 * GiveUpStartedBefore and the destructor drop reads still under way and count them in heldUp.
 * Finish takes that count back down when a dropped read's thread finally ends, and Start refuses
 * new reads while the count is at kMostHeldUp.
 */
#include "core/saver/PictureReads.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

#include "core/loader/PictureError.h"
#include "core/log/Log.h"
#include "platform/FolderStatus.h"

namespace plume {

struct PictureReads::Shared {
  struct Read {
    // Unique per read, from nextTicket. Finish matches by ticket because the entry may already
    // have been erased.
    uint64_t Ticket = 0;
    Clock::time_point Started;
    bool Ended = false;
    TReadPicture Result;
  };
  std::mutex lock;
  std::condition_variable ended;
  std::list<Read> reads;  // in the order they were started
  uint64_t nextTicket = 0;
  size_t heldUp = 0;  // reads given up on whose threads still wait on their disks

  // A read's thread: the reads keep only what this holds, so it may outlive them.
  void Finish(uint64_t ticket, std::vector<uint8_t> bytes, std::string error) {
    const std::lock_guard<std::mutex> hold(lock);
    const auto read = std::find_if(reads.begin(), reads.end(), [ticket](const Read& r) { return r.Ticket == ticket; });
    if (read == reads.end()) {
      --heldUp;  // given up on before its disk answered
      return;
    }
    read->Ended = true;
    read->Result.Bytes = std::move(bytes);
    read->Result.Error = std::move(error);
    // Wakes WaitAny; a waiter that finds nothing ended goes back to waiting until its deadline.
    ended.notify_all();
  }
};

bool OnNetworkShare(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  // The folder includes its trailing separator: "//nas/pics/a.jpg" asks about "//nas/pics/". A
  // bare name with no separator counts as local.
  return cut != std::string::npos && IsNetworkFolder(path.substr(0, cut + 1));
}

std::function<std::vector<uint8_t>(const std::string& path)> SharePictureReader(size_t maxBytes, int deadlineMs) {
  return [maxBytes, deadlineMs](const std::string& path) {
    std::string why;
    // One byte more than allowed is requested, so an oversized file shows up as size > maxBytes.
    // The message rounds down to whole MiB: 256 << 20 gives "larger than 256 MB".
    std::optional<std::vector<uint8_t>> bytes = ReadApart(path, 0, maxBytes + 1, deadlineMs, &why);
    if (!bytes) throw PictureLoadError(why);
    if (bytes->size() > maxBytes) throw PictureLoadError("larger than " + std::to_string(maxBytes >> 20) + " MB");
    return std::move(*bytes);
  };
}

PictureReads::PictureReads(ReadFn read) : shared_(std::make_shared<Shared>()), read_(std::move(read)) {}

PictureReads::~PictureReads() {
  // Unended reads move into heldUp before the list is cleared. Their threads then find no ticket
  // in Finish and decrement the count on the Shared block they keep alive.
  const std::lock_guard<std::mutex> hold(shared_->lock);
  for (const Shared::Read& read : shared_->reads)
    if (!read.Ended) ++shared_->heldUp;
  shared_->reads.clear();
}

bool PictureReads::Start(TSourcePicture picture) {
  uint64_t ticket = 0;
  // Copied before `picture` is moved into the read, because the thread needs the path.
  std::string path = picture.File;
  {
    const std::lock_guard<std::mutex> hold(shared_->lock);
    if (shared_->heldUp >= kMostHeldUp) return false;
    ticket = shared_->nextTicket++;
    Shared::Read read;
    read.Ticket = ticket;
    read.Started = Clock::now();
    read.Result.Picture = std::move(picture);
    shared_->reads.push_back(std::move(read));
  }
  try {
    // Captures copies of shared_ and read_, not this, so the thread never touches the PictureReads
    // object itself.
    std::thread([shared = shared_, read = read_, ticket, path = std::move(path)] {
      std::vector<uint8_t> bytes;
      std::string error;
      try {
        bytes = read(path);
      } catch (...) {
        error = CaughtError();
      }
      // The read ran without the lock held; only recording its result takes it.
      shared->Finish(ticket, std::move(bytes), std::move(error));
    }).detach();
  } catch (...) {
    // No thread to read on (the process is out of them): this read ends at once, failed.
    shared_->Finish(ticket, {}, CaughtError());
  }
  return true;
}

std::optional<TReadPicture> PictureReads::WaitAny(Clock::time_point until) {
  std::unique_lock<std::mutex> hold(shared_->lock);
  const auto endedRead = [this] {
    return std::find_if(shared_->reads.begin(), shared_->reads.end(), [](const Shared::Read& r) { return r.Ended; });
  };
  // The predicate makes spurious wakeups harmless. At `until` it returns whether or not a read has
  // ended.
  shared_->ended.wait_until(hold, until, [&] { return endedRead() != shared_->reads.end(); });
  const auto read = endedRead();
  if (read == shared_->reads.end()) return std::nullopt;
  TReadPicture result = std::move(read->Result);
  shared_->reads.erase(read);
  return result;
}

std::vector<TSourcePicture> PictureReads::GiveUpStartedBefore(Clock::time_point startedBefore) {
  std::vector<TSourcePicture> givenUp;
  const std::lock_guard<std::mutex> hold(shared_->lock);
  for (auto read = shared_->reads.begin(); read != shared_->reads.end();) {
    // Ended reads stay, however old they are, for WaitAny to take.
    if (!read->Ended && read->Started < startedBefore) {
      givenUp.push_back(std::move(read->Result.Picture));
      ++shared_->heldUp;
      read = shared_->reads.erase(read);
    } else {
      ++read;
    }
  }
  return givenUp;
}

size_t PictureReads::Pending() const {
  const std::lock_guard<std::mutex> hold(shared_->lock);
  return shared_->reads.size();
}

bool PictureReads::LastUnderWay() const {
  const std::lock_guard<std::mutex> hold(shared_->lock);
  // push_back keeps the most recently started read at the back.
  return !shared_->reads.empty() && !shared_->reads.back().Ended;
}

bool PictureReads::Reading(int32_t index) const {
  const std::lock_guard<std::mutex> hold(shared_->lock);
  // Matches reads still under way and ended ones not yet taken alike.
  return std::any_of(shared_->reads.begin(), shared_->reads.end(),
                     [index](const Shared::Read& r) { return r.Result.Picture.Index == index; });
}

}  // namespace plume
