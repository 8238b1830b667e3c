// Loading a picture file into the surface: the decoding and preparation live in the
// loader library; this glue copies the surface's fields in and commits the result only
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

TPrepareFields PreparationFieldsOf(const PictureSurface& s) {
  TPrepareFields f;
  const TRect client = s.ClientArea();
  f.Width = client.Width();
  f.Height = client.Height();
  f.Color = s.Color();
  f.ImageSize = s.FImageSize;
  f.PreviewMode = s.FPreviewMode;
  f.Caption = s.FCaption;
  f.CaptionFont = s.FCaptionFont;
  f.CaptionFont.Dpi = s.HostPixelsPerInch();
  f.CaptionColor = s.FCaptionColor;
  f.CaptionPosition = s.FCaptionPosition;
  f.CaptionX = s.FCaptionX;
  f.CaptionY = s.FCaptionY;
  f.RandomPosition = s.FRandomPosition;
  f.ApplyOrientation = s.FApplyOrientation;
  f.BackMode = s.FBackMode;
  f.BackPicture = s.FBackPicture ? &s.FBackPicture->Graphic() : nullptr;
  return f;
}

// Runs `prepare` with the surface's fields and commits its picture, the image rectangle and
// the last picture only when it succeeded; any failure leaves all three as they were, and
// the log says why `fileName` was passed over.
template <typename Prepare>
void LoadPrepared(PictureSurface& s, const std::string& fileName, Random& generator, Prepare&& prepare) {
  try {
    const TPrepareFields fields = PreparationFieldsOf(s);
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

void PictureSurface::SetPictureOptions(const TPictureOptions& options) {
  FImageSize = options.ImageSize;
  FApplyOrientation = options.ApplyOrientation;
  FCaptionPosition = options.CaptionPosition;
  FCaptionX = options.CaptionX;
  FCaptionY = options.CaptionY;
  FCaptionFont = options.CaptionFont;
  FCaptionColor = options.CaptionColor;
  FBackMode = options.BackMode;
  FTransparentMode = options.TransparentMode;
  FTransparentColor = options.TransparentColor;
}

void PictureSurface::LoadFromFile(const std::string& FileName) {
  if (!FPrepareOnLoad) {
    try {
      LoadPictureFile(Picture(), FileName, Color());
    } catch (const std::exception& e) {
      // Not loaded: the previous picture stays.
      Log("picture skipped: ", FileName, ": ", e.what());
    }
    return;
  }
  LoadPrepared(*this, FileName, RandomSource(), [&](const TPrepareFields& f, TPrepareState& state, Random& gen) {
    return LoadAndPrepare(FileName, f, state, gen);
  });
}

void PictureSurface::LoadFromBytes(const std::vector<uint8_t>& Bytes, const std::string& FileName) {
  const ByteSpan bytes(Bytes.data(), Bytes.size());
  if (!FPrepareOnLoad) {
    try {
      TDecodeOptions options;
      options.FlattenColor = Color();
      options.Upright = FApplyOrientation;
      Picture().Assign(std::move(DecodePicture(bytes, UpperExtension(FileName), options).Graphic));
    } catch (const std::exception& e) {
      // Not loaded: the previous picture stays.
      Log("picture skipped: ", FileName, ": ", e.what());
    }
    return;
  }
  LoadPrepared(*this, FileName, RandomSource(), [&](const TPrepareFields& f, TPrepareState& state, Random& gen) {
    return DecodeAndPrepare(bytes, FileName, f, state, gen);
  });
}

}  // namespace plume
