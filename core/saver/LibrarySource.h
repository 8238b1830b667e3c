#pragma once
// The photo library's index as the show's picture source: the fair shuffle over the index,
// shared by the slide shows of every monitor as TPictureChoice shares a list, and by every
// process drawing from the same index. A picture's place (TSourcePicture::Index) is its
// identifier in the index.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/library/LibraryIndex.h"
#include "core/library/PictureSource.h"
#include "core/saver/ShowMonitors.h"
#include "core/settings/SaverSetting.h"
#include "platform/Random.h"

namespace plume {

// What the "Set" keys of `setting` pick from the library, on the day of `now` (seconds since
// 1970 UTC).
TLibraryFilter LibraryFilterOf(const TSaverSetting& setting, int64_t now);

class LibrarySource final : public PictureSource {
 public:
  // Draws what `filter` picks, pictures added after `addedAfter` (seconds; 0 none) first.
  // `filling` says whether the library's first walk is still going on.
  LibrarySource(std::shared_ptr<LibraryIndex> index, TLibraryFilter filter, TMonitorMode mode, int64_t addedAfter,
                std::function<bool()> filling, Random& rng = ProgramRandom());

  // 1 when the filter picks any picture, else 0: a library is too large to count at every step.
  int32_t Count() override;
  std::optional<TSourcePicture> Next(size_t show, int32_t current) override;
  std::optional<TSourcePicture> Previous(int32_t current) override;
  void Forget(size_t show) override { choice_.Forget(show); }
  bool Filling() const override { return filling_ && filling_(); }

 private:
  std::shared_ptr<LibraryIndex> index_;
  TLibraryFilter filter_;
  TPictureChoice choice_;
  int64_t addedAfter_;
  std::function<bool()> filling_;
  Random& rng_;
  std::unordered_map<int32_t, std::string> drawn_;  // paths of the pictures drawn, until taken
};

}  // namespace plume
