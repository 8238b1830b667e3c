// Loading a picture file into the surface: the decoding and preparation live in the
// loader library; this glue copies the surface's fields in and commits the result only
// when every step succeeded, so a file that fails leaves Picture as it was.
#include <new>
#include <optional>
#include <utility>

#include "Plumescreen/loader/PictureError.h"
#include "Plumescreen/loader/PictureFile.h"
#include "Plumescreen/loader/Prepare.h"
#include "Plumescreen/widget/Plumescreen.h"

namespace plume {
namespace {

TPrepareFields PreparationFieldsOf(const TCustomPlumescreen& s, int32_t width, int32_t height) {
  TPrepareFields f;
  f.Width = width;
  f.Height = height;
  f.Color = s.Color();
  f.ImageSize = s.FImageSize;
  f.PreviewMode = s.FPreviewMode;
  f.Caption = s.FCaption;
  f.CaptionFont = s.FCaptionFont;
  f.CaptionColor = s.FCaptionColor;
  f.CaptionPosition = s.FCaptionPosition;
  f.CaptionX = s.FCaptionX;
  f.CaptionY = s.FCaptionY;
  f.RandomPosition = s.FRandomPosition;
  f.BackMode = s.FBackMode;
  f.BackPicture = s.FBackPicture ? &s.FBackPicture->Graphic() : nullptr;
  return f;
}

}  // namespace

void TCustomPlumescreen::LoadFromFile(const std::string& FileName) {
  try {
    if (!FPrepareOnLoad) {
      LoadPictureFile(FPicture, FileName, FColor);
      return;
    }
    const TPrepareFields fields = PreparationFieldsOf(*this, width(), height());
    // The last picture moves into the preparation state and back, so it is never copied.
    TPrepareState state;
    state.ImageRect = FImageRect;
    if (FLastPicture && FLastPicture->HasGraphic()) state.LastPicture = std::move(FLastPicture->MutableGraphic());
    Random& generator = FRandom ? *FRandom : ProgramRandom();
    std::optional<Bitmap> prepared;
    try {
      prepared = LoadAndPrepare(FileName, fields, state, generator);
    } catch (...) {
      if (state.LastPicture) FLastPicture->MutableGraphic() = std::move(*state.LastPicture);
      throw;
    }
    FImageRect = state.ImageRect;
    if (!FLastPicture) FLastPicture = std::make_unique<TPicture>();
    FLastPicture->MutableGraphic() = std::move(*state.LastPicture);
    FPicture.Assign(std::move(*prepared));
  } catch (const PictureLoadError&) {
    // Not a picture we can show: the previous one stays.
  } catch (const std::bad_alloc&) {
    // Too large for the memory left: the same.
  } catch (const std::exception&) {
    // Anything else a decoder or Qt raised: the same.
  }
}

}  // namespace plume
