#pragma once
// The picture list of the settings file as a picture source: its entries in list order or in
// shuffled rounds, shared by the slide shows of every monitor (TPictureChoice).
#include <cstdint>
#include <memory>
#include <optional>

#include "core/library/PictureSource.h"
#include "core/saver/ShowMonitors.h"
#include "core/settings/SaverSetting.h"
#include "platform/Random.h"

namespace plume {

// How the list grows while a show runs.
enum class TListFilling {
  Fixed,              // the list stays as it is
  BackgroundListing,  // PictureListing fills PictureList in the background: the list given must be PictureList
};

class PictureListSource final : public PictureSource {
 public:
  // Over `list`, which outlives the source. `random` takes the pictures in shuffled rounds
  // drawn from `rng`, else in list order; `mode` says how several shows share them.
  PictureListSource(const TStringList& list, TMonitorMode mode, bool random,
                    TListFilling filling = TListFilling::Fixed, Random& rng = ProgramRandom());

  // Keeps the shuffled round in `keeper` (see TPictureChoice::KeepRoundIn).
  void KeepRoundIn(TRoundKeeper keeper) { choice_.KeepRoundIn(std::move(keeper)); }

  int32_t Count() override;
  std::optional<TSourcePicture> Next(size_t show, int32_t current) override;
  std::optional<TSourcePicture> Previous(int32_t current) override;
  void Forget(size_t show) override { choice_.Forget(show); }
  bool Filling() const override;

 private:
  TSourcePicture At(int32_t index) const;

  const TStringList& list_;
  TPictureChoice choice_;
  bool random_;
  TListFilling filling_;
  Random& rng_;
};

// The pictures of a show that shares them with no other (a preview): the list of `setting`,
// the record the program loaded, as the background listing fills it, in its order or shuffled.
std::unique_ptr<PictureListSource> LonePictures(const TSaverSetting& setting);

}  // namespace plume
