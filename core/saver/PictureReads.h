#pragma once
// The show's pictures on network shares, read off the main thread. A share that has stalled (a
// NAS waking up, a mount that hangs) then holds up neither the next picture nor the exit: each
// read runs on a thread of its own, the show waits for it only a moment at a time, and a read
// that is given up on is left to end whenever the share answers. Nothing waits for it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/library/PictureSource.h"

namespace plume {

// A picture whose read has ended: its bytes, or why there are none.
struct TReadPicture {
  TSourcePicture Picture;
  std::vector<uint8_t> Bytes;
  std::string Error;  // empty when Bytes holds the file
};

// Reads a picture file on a share whole, refusing one larger than `maxBytes`, in a child process
// given up after `deadlineMs` (ReadApart): a read held up in a network file system could not
// be outlived by the saver's own process.
std::function<std::vector<uint8_t>(const std::string& path)> SharePictureReader(size_t maxBytes, int deadlineMs);

// Whether `path` lies in a folder on a network share.
bool OnNetworkShare(const std::string& path);

class PictureReads {
 public:
  using Clock = std::chrono::steady_clock;
  // Reads a file whole; throws with the reason when it cannot.
  using ReadFn = std::function<std::vector<uint8_t>(const std::string& path)>;
  // Whether a file lies where reads may hang (a network share).
  using ShareFn = std::function<bool(const std::string& path)>;

  // Reads with `read` (SharePictureReader, or a test's disk).
  explicit PictureReads(ReadFn read);
  // Gives up every read under way; waits for none.
  ~PictureReads();
  PictureReads(const PictureReads&) = delete;
  PictureReads& operator=(const PictureReads&) = delete;

  // Starts reading `picture`'s file. False when too many earlier reads are still held up by
  // their disks to start another (kMostHeldUp): the show then waits for those.
  bool Start(TSourcePicture picture);
  // The first read, in the order they were started, that has ended by `until`, taken out of
  // the reads; nullopt when none has by then.
  std::optional<TReadPicture> WaitAny(Clock::time_point until);
  // Gives up the reads started before `startedBefore` that have not ended, and names them.
  std::vector<TSourcePicture> GiveUpStartedBefore(Clock::time_point startedBefore);
  // Reads started and neither taken nor given up.
  size_t Pending() const;
  // Whether the read started last is still under way: beside it another picture is worth
  // reading.
  bool LastUnderWay() const;
  // Whether the picture at `index` is among them.
  bool Reading(int32_t index) const;

  // Reads given up on that a disk still holds: at most this many threads wait on disks.
  static constexpr size_t kMostHeldUp = 16;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  ReadFn read_;
};

}  // namespace plume
