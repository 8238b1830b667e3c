#pragma once
// Preparing a decoded picture for the surface: fit it to the control, put it on the
// background, paint the caption into it, and pad it to cover the picture shown before.
// Each step works on the picture bitmap; PreparePicture runs them in order and changes
// the carried state (last picture, image rectangle) only when every step succeeded.
#include <optional>
#include <string>

#include "core/engine/Bitmap.h"
#include "core/loader/Layout.h"
#include "core/loader/PictureFile.h"
#include "core/loader/TextPainter.h"
#include "platform/Random.h"

namespace plume {

// What lies behind a picture that does not cover the control (the settings' background
// choice): the colour, BackPicture tiled or stretched, or a blurred, darkened copy of the
// picture itself enlarged to cover the control (a picture that covers it is left as it is).
enum class TBackMode : uint8_t { Color = 0, Tiled = 1, Stretched = 2, Blur = 3 };

// The surface's fields that preparation reads.
struct TPrepareFields {
  int32_t Width = 100;  // the control
  int32_t Height = 100;
  TColor Color = 0;
  TImageSize ImageSize = TImageSize::ShrinkToFit;
  bool PreviewMode = false;
  std::string Caption;
  FontDescription CaptionFont;
  TColor CaptionColor = 0;
  TCaptionPosition CaptionPosition = TCaptionPosition::None;
  int32_t CaptionX = 0;
  int32_t CaptionY = 0;
  bool RandomPosition = false;
  bool ApplyOrientation = true;  // turn photos upright by their orientation tag before fitting
  TBackMode BackMode = TBackMode::Color;
  const Bitmap* BackPicture = nullptr;
};

// What one preparation leaves for the next.
struct TPrepareState {
  TRect ImageRect;                   // the picture proper inside the prepared bitmap
  std::optional<Bitmap> LastPicture; // the previous picture before padding
};

void FitPicture(Bitmap& picture, const TPrepareFields& f);
void ComposeBackground(Bitmap& picture, const TPrepareFields& f, Random& gen);
void AddCaption(Bitmap& picture, const TPrepareFields& f, const TRect& imageRect);
// Draws the caption onto `canvas` (the control's size) through the shell's text painter;
// draws nothing where the shell has none.
void PaintCaption(Bitmap& canvas, const TPrepareFields& f, const TRect& imageRect);
void RememberPicture(const Bitmap& picture, TPrepareState& state);
// Pads `picture` against the state's last picture (or the control in preview mode),
// updating `imageRect`; leaves LastPicture alone (PreparePicture replaces it).
void PadPicture(Bitmap& picture, const TPrepareFields& f, const TPrepareState& state, TRect& imageRect);

// All steps. `fitted` skips fitting when the decoder already delivered the fitted size.
void PreparePicture(Bitmap& picture, bool fitted, const TPrepareFields& f, TPrepareState& state, Random& gen);

// Decodes `fileName` (shrinking JPEGs while decoding when fitting would shrink them) and
// prepares it. Throws PictureLoadError (or bad_alloc) with `state` unchanged.
Bitmap LoadAndPrepare(const std::string& fileName, const TPrepareFields& f, TPrepareState& state, Random& gen);
// The same for a picture already in memory, decoded by the extension of `fileName`.
Bitmap DecodeAndPrepare(ByteSpan bytes, const std::string& fileName, const TPrepareFields& f, TPrepareState& state,
                        Random& gen);

// Fills `dst` with `tile` repeated, aligned to dst's top-left corner.
void TileFill(Bitmap& dst, const Bitmap& tile);

}  // namespace plume
