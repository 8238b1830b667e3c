/*
 * Serves the entries of a string list as pictures, keyed by their position in the list. Count
 * first pulls in what a background listing has found, when the filling asks for it. Next leaves
 * the choice of index to TPictureChoice, given the show, the current index and the count, and
 * turns any index outside the list into nullopt. Previous steps one entry back, wrapping to the
 * end.
 */
#include "core/saver/PictureListSource.h"

#include "core/saver/SlideShowRules.h"
#include "core/settings/PictureFolders.h"

namespace plume {

PictureListSource::PictureListSource(const TStringList& list, TMonitorMode mode, bool random, TListFilling filling,
                                     Random& rng)
    : list_(list), choice_(mode), random_(random), filling_(filling), rng_(rng) {}

int32_t PictureListSource::Count() {
  // Pictures a background folder walk has found since the last look join the list.
  if (filling_ == TListFilling::BackgroundListing) PictureListing::Collect();
  return static_cast<int32_t>(list_.size());
}

bool PictureListSource::Filling() const {
  return filling_ == TListFilling::BackgroundListing && PictureListing::Running();
}

TSourcePicture PictureListSource::At(int32_t index) const {
  // No bounds check here: Next and Previous pass only indices in 0..count-1.
  return TSourcePicture{index, list_[static_cast<size_t>(index)]};
}

std::optional<TSourcePicture> PictureListSource::Next(size_t show, int32_t current) {
  const int32_t count = Count();
  if (count < 1) return std::nullopt;
  if (random_) rng_.Randomize();
  const int32_t index = choice_.Next(show, current, count, random_, rng_);
  if (index < 0 || index >= count) return std::nullopt;
  return At(index);
}

std::optional<TSourcePicture> PictureListSource::Previous(int32_t current) {
  const int32_t count = Count();
  if (count < 1) return std::nullopt;
  // An out-of-range or first index wraps to the last. With count 5: current 3 gives 2; current 0,
  // -1 or 7 gives 4.
  return At(current > 0 && current < count ? current - 1 : count - 1);
}

std::unique_ptr<PictureListSource> LonePictures(const TSaverSetting& setting) {
  return std::make_unique<PictureListSource>(setting.PictureList, TMonitorMode::EachOwnPicture, setting.RandomImage,
                                             TListFilling::BackgroundListing);
}

}  // namespace plume
