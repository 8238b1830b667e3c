#include "core/library/IndexedFacts.h"

#include "core/library/PictureFacts.h"
#include "platform/FolderStatus.h"
#include "platform/LocalDate.h"

namespace plume {

std::optional<TIndexedFacts> ReadIndexedFacts(const std::string& path) {
  const std::optional<TPictureFacts> facts = ReadPictureFactsFile(path);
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
