#include "core/library/IndexedFacts.h"

#include <algorithm>

#include "core/library/PictureFacts.h"
#include "platform/FolderStatus.h"
#include "platform/LocalDate.h"

namespace plume {

namespace {

// A file on a network share is read in a child process: a share that hangs then holds up that
// process, never the saver's end.
constexpr int kShareReadMs = 10000;

bool OnShare(const std::string& path) {
  // Pictures come folder by folder: the folder's answer is asked once.
  thread_local std::string folder;
  thread_local bool share = false;
  const size_t cut = path.find_last_of("/\\");
  const std::string own = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  if (own != folder) {
    folder = own;
    share = !own.empty() && IsNetworkFolder(own);
  }
  return share;
}

}  // namespace

std::optional<TIndexedFacts> ReadIndexedFacts(const std::string& path) {
  const std::optional<TPictureFacts> facts =
      OnShare(path) ? ReadPictureFactsWith([&path](uint64_t offset, std::span<uint8_t> into, size_t& got) {
        const std::optional<std::vector<uint8_t>> bytes = ReadApart(path, offset, into.size(), kShareReadMs);
        if (!bytes) return false;
        got = std::min(bytes->size(), into.size());
        std::copy_n(bytes->begin(), got, into.begin());
        return true;
      })
                    : ReadPictureFactsFile(path);
  if (!facts) return std::nullopt;
  TIndexedFacts indexed;
  indexed.Kind = static_cast<int32_t>(facts->Kind);
  indexed.Width = facts->Width;
  indexed.Height = facts->Height;
  indexed.Orientation = facts->Orientation;
  indexed.Rating = facts->Rating;
  indexed.Taken = facts->Taken;
  if (!indexed.Taken)
    if (const std::optional<FileStatus> status = StatusOf(path))
      indexed.Taken = LocalWallSeconds(status->Modified / 1000000000);
  return indexed;
}

}  // namespace plume
