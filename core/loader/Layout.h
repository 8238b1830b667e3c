#pragma once
// The arithmetic of picture preparation, apart from any pixels: how a picture is fitted
// to the control, where the caption goes, and how a picture is padded. Qt-free.
#include <cstdint>
#include <optional>

#include "core/engine/Rect.h"
#include "core/loader/Decoded.h"

namespace plume {

// Picture-size modes of the surface (the settings' ImageSize). A settings file may hold
// another number: it keeps the picture's size and cuts nothing, as it always did.
enum class TImageSize : uint8_t { ShrinkToFit = 0, OriginalSize = 1, StretchToFit = 2 };

enum class FitAction { Keep, Scale, Crop };

struct TFitPlan {
  FitAction Action = FitAction::Keep;
  TSize Result;  // the prepared bitmap's size
  TRect Source;  // Crop: the part of the picture copied
  TRect Dest;    // Crop: where it lands in the result
};

// Fits a pw x ph picture to a cw x ch control in `mode`. Scaling compares and divides in
// floating point and truncates, so an inexact quotient can leave the result a pixel short.
TFitPlan PlanFit(TImageSize mode, int32_t pw, int32_t ph, int32_t cw, int32_t ch);

// The size a picture is shrunk to, when the plan scales it down; what a decoder that can
// shrink while decoding is asked for.
std::optional<TSize> ShrinkSize(TImageSize mode, int32_t pw, int32_t ph, int32_t cw, int32_t ch);

// Caption placements (the settings' Position); another number places the caption at the
// bottom of the control, as BottomOfControl does.
enum class TCaptionPosition : uint8_t {
  None = 0,
  BelowPicture = 1,
  AbovePicture = 2,
  BottomOfControl = 3,
  TopOfControl = 4,
  At = 5  // at (CaptionX, CaptionY)
};

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

struct TCaptionInput {
  TCaptionPosition Position = TCaptionPosition::None;
  int32_t CaptionX = 0, CaptionY = 0;  // for TCaptionPosition::At
  int32_t Width = 0, Height = 0;       // the control
  int32_t TextWidth = 0, TextHeight = 0;
  int32_t ImageHeight = 0;  // the fitted picture's height
};

// Where the caption's top-left corner goes.
TPoint CaptionOrigin(const TCaptionInput& in);

struct TPadPlan {
  TSize Result;
  TPoint Origin;  // where the picture's top-left corner goes
};

// Padding of a pw x ph picture against the reference size (the previous picture, or the
// control in preview mode); nothing when no padding is needed.
std::optional<TPadPlan> PlanPad(TSize reference, int32_t pw, int32_t ph, bool previewMode);

// The unscaled picture's place on the control-sized background: centred, or when `random`
// at a random offset on each axis where the picture is smaller than the control.
template <class Generator>
TPoint BackgroundOrigin(bool random, int32_t width, int32_t height, int32_t pw, int32_t ph, Generator& gen) {
  if (!random) return {(width - pw) / 2, (height - ph) / 2};
  TPoint p;
  p.X = pw < width ? gen.Next(width - pw) : 0;
  p.Y = ph < height ? gen.Next(height - ph) : 0;
  return p;
}

}  // namespace plume
