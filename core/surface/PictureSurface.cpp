// Loading a picture file into the surface: the decoding and preparation live in the
// loader library; this glue copies the surface's options in and commits the result only
// when every step succeeded, so a file that fails leaves Picture as it was.
#include "core/surface/PictureSurface.h"

#include <new>
#include <optional>
#include <string>
#include <utility>

#include "core/loader/PictureFile.h"
#include "core/loader/Prepare.h"
#include "core/log/Log.h"

namespace plume {
namespace {

TPrepareFields PreparationFieldsOf(const PictureSurface& s, const TPictureLoad& load) {
  const TPictureOptions& o = s.PictureOptions();
  TPrepareFields f;
  const TRect client = s.ClientArea();
  f.Width = client.Width();
  f.Height = client.Height();
  f.Color = s.Color();
  f.ImageSize = o.ImageSize;
  f.PreviewMode = o.PreviewMode;
  f.Caption = load.Caption;
  f.CaptionFont = o.CaptionFont;
  f.CaptionFont.Dpi = s.HostPixelsPerInch();
  f.CaptionColor = o.CaptionColor;
  f.CaptionPosition = o.CaptionPosition;
  f.CaptionX = o.CaptionX;
  f.CaptionY = o.CaptionY;
  f.RandomPosition = load.RandomPosition;
  f.ApplyOrientation = o.ApplyOrientation;
  f.BackMode = o.BackMode;
  f.BackPicture = o.BackPicture ? &o.BackPicture->Graphic() : nullptr;
  return f;
}

// Runs `prepare` with the surface's options and commits its picture, the image rectangle and
// the last picture only when it succeeded; any failure leaves all three as they were, and
// the log says why `fileName` was passed over.
template <typename Prepare>
void LoadPrepared(PictureSurface& s, const std::string& fileName, const TPictureLoad& load, Random& generator,
                  Prepare&& prepare) {
  try {
    const TPrepareFields fields = PreparationFieldsOf(s, load);
    // The last picture moves into the preparation state and back, so it is never copied.
    TPrepareState state;
    state.ImageRect = s.FImageRect;
    if (s.FLastPicture && s.FLastPicture->HasGraphic()) state.LastPicture = std::move(s.FLastPicture->MutableGraphic());
    std::optional<Bitmap> prepared;
    try {
      prepared = prepare(fields, state, generator);
    } catch (...) {
      if (state.LastPicture) s.FLastPicture->MutableGraphic() = std::move(*state.LastPicture);
      throw;
    }
    s.FImageRect = state.ImageRect;
    if (!s.FLastPicture) s.FLastPicture = std::make_unique<TPicture>();
    s.FLastPicture->MutableGraphic() = std::move(*state.LastPicture);
    s.Picture().Assign(std::move(*prepared));
  } catch (const std::bad_alloc&) {
    // Too large for the memory left: the previous picture stays, as for any failure.
    Log("picture skipped: ", fileName, ": not enough memory");
  } catch (const std::exception& e) {
    // Not a picture we can show, or anything else a decoder raised.
    Log("picture skipped: ", fileName, ": ", e.what());
  }
}

}  // namespace

void PictureSurface::LoadFromFile(const std::string& FileName, const TPictureLoad& Load) {
  if (!FPrepareOnLoad) {
    try {
      LoadPictureFile(Picture(), FileName, Color());
    } catch (const std::exception& e) {
      // Not loaded: the previous picture stays.
      Log("picture skipped: ", FileName, ": ", e.what());
    }
    return;
  }
  LoadPrepared(*this, FileName, Load, RandomSource(), [&](const TPrepareFields& f, TPrepareState& state, Random& gen) {
    return LoadAndPrepare(FileName, f, state, gen);
  });
}

void PictureSurface::LoadFromBytes(const std::vector<uint8_t>& Bytes, const std::string& FileName,
                                   const TPictureLoad& Load) {
  const ByteSpan bytes(Bytes.data(), Bytes.size());
  if (!FPrepareOnLoad) {
    try {
      TDecodeOptions options;
      options.FlattenColor = Color();
      options.Upright = options_.ApplyOrientation;
      Picture().Assign(std::move(DecodePicture(bytes, UpperExtension(FileName), options).Graphic));
    } catch (const std::exception& e) {
      // Not loaded: the previous picture stays.
      Log("picture skipped: ", FileName, ": ", e.what());
    }
    return;
  }
  LoadPrepared(*this, FileName, Load, RandomSource(), [&](const TPrepareFields& f, TPrepareState& state, Random& gen) {
    return DecodeAndPrepare(bytes, FileName, f, state, gen);
  });
}

}  // namespace plume
