/*
 * Adapts the library index to the picture-source interface the show draws from. LibraryFilterOf
 * turns the settings into a filter with day bounds in local wall seconds. The constructor gives
 * the shared TPictureChoice a draw callback, which asks the index for a picture avoiding those on
 * screen and parks its path in drawn_. Next takes a parked path once, and looks up the index for
 * an id drawn earlier.
 */
#include "core/saver/LibrarySource.h"

#include <chrono>
#include <limits>

#include "core/library/FolderPattern.h"
#include "core/settings/DateText.h"
#include "platform/LocalDate.h"

namespace plume {

namespace {

TTakenSeconds DayStart(const std::chrono::year_month_day& date) {
  // Days since 1970 times 86400: 1970-01-02 gives 86400.
  return static_cast<TTakenSeconds>(std::chrono::sys_days(date).time_since_epoch().count()) * 86400;
}

}  // namespace

TLibraryFilter LibraryFilterOf(const TSaverSetting& setting, int64_t now) {
  TLibraryFilter filter;
  const int64_t wall = LocalWallSeconds(now);
  // Floors to local midnight, negatives included: wall = -1 gives -1 - 86399 = -86400.
  filter.Today = wall - ((wall % 86400) + 86400) % 86400;
  filter.MinRating = setting.MinRating;
  if (const auto from = ParseDateText(setting.TakenFrom)) filter.TakenFrom = DayStart(*from);
  // "Taken on or before" a day: before the next day begins.
  if (const auto to = ParseDateText(setting.TakenTo)) filter.TakenBefore = DayStart(*to) + 86400;
  filter.OnThisDay = setting.OnThisDay;
  filter.ExcludeFolders = SplitFolderPatterns(setting.ExcludeFolders);
  return filter;
}

LibrarySource::LibrarySource(std::shared_ptr<LibraryIndex> index, TLibraryFilter filter, TMonitorMode mode,
                             int64_t addedAfter, std::function<bool()> filling, Random& rng)
    : index_(std::move(index)),
      filter_(std::move(filter)),
      choice_(mode),
      addedAfter_(addedAfter),
      filling_(std::move(filling)),
      rng_(rng) {
  choice_.DrawWith([this](const std::vector<int32_t>& onScreen) -> int32_t {
    // The ids on screen become the exclusion list of the draw.
    const std::vector<int64_t> avoid(onScreen.begin(), onScreen.end());
    const std::optional<TDrawnPicture> drawn = index_->Draw(filter_, avoid, rng_.NextU64(), addedAfter_);
    // No picture, or an id too large for int32, reports -1.
    if (!drawn || drawn->Id > std::numeric_limits<int32_t>::max()) return -1;
    const auto id = static_cast<int32_t>(drawn->Id);
    // Kept only until Next takes it, so that the choice can hand back an id and its path can be
    // found.
    drawn_[id] = drawn->Path;
    return id;
  });
}

int32_t LibrarySource::Count() { return index_->AnyPicked(filter_) ? 1 : 0; }

std::optional<TSourcePicture> LibrarySource::Next(size_t show, int32_t current) {
  rng_.Randomize();
  const int32_t id = choice_.Next(show, current, std::numeric_limits<int32_t>::max(), true, rng_);
  if (id < 0) return std::nullopt;
  if (const auto it = drawn_.find(id); it != drawn_.end()) {
    // Each parked path is moved out and erased, so it is handed out once.
    TSourcePicture picture{id, std::move(it->second)};
    drawn_.erase(it);
    return picture;
  }
  // The same picture on another monitor (SamePicture), drawn before.
  if (const std::optional<TDrawnPicture> picture = index_->Picture(id)) return TSourcePicture{id, picture->Path};
  return std::nullopt;
}

std::optional<TSourcePicture> LibrarySource::Previous(int32_t current) {
  const std::optional<TDrawnPicture> picture = index_->Before(current);
  // An id that int32 cannot hold is treated as no previous picture.
  if (!picture || picture->Id > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return TSourcePicture{static_cast<int32_t>(picture->Id), picture->Path};
}

}  // namespace plume
