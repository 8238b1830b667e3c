/*
 * Turns a decoded bitmap into the bitmap the surface shows, in a fixed order: fit to the control
 * unless the decoder already did, compose the background, paint the caption, then pad against the
 * previous picture. Each step replaces `picture` with a new bitmap rather than drawing into it.
 * TPrepareState is written only at the end of PreparePicture, after the last step that could
 * throw. The loading entry points build decode options from the same fields, so a JPEG can be
 * shrunk while decoding and fitting then skipped.
 */
#include "core/loader/Prepare.h"

#include <cstring>

#include "core/engine/Blit.h"
#include "core/loader/BlurFill.h"
#include "core/loader/PictureFile.h"
#include "core/loader/Resample.h"

namespace plume {
namespace {

Bitmap Filled(int32_t width, int32_t height, TColor color) {
  Bitmap b(width, height);
  b.Fill(color);
  return b;
}

bool ControlIsEmpty(const TPrepareFields& f) { return f.Width <= 0 || f.Height <= 0; }

}  // namespace

void TileFill(Bitmap& dst, const Bitmap& tile) {
  if (dst.IsEmpty() || tile.IsEmpty()) return;
  // Each destination row copies tile row y modulo the tile height, repeated across the row, and
  // the last copy is cut short. A 10-pixel row with a 4-pixel tile takes copies at 0, 4 and 8, the
  // last one two pixels wide.
  const size_t tileRow = kPixelBytes * static_cast<size_t>(tile.Width());
  const size_t dstRow = kPixelBytes * static_cast<size_t>(dst.Width());
  for (int32_t y = 0; y < dst.Height(); ++y) {
    const uint8_t* src = tile.Row(y % tile.Height());
    uint8_t* out = dst.Row(y);
    for (size_t x = 0; x < dstRow; x += tileRow) std::memcpy(out + x, src, std::min(tileRow, dstRow - x));
  }
}

void FitPicture(Bitmap& picture, const TPrepareFields& f) {
  const TFitPlan plan = PlanFit(f.ImageSize, picture.Width(), picture.Height(), f.Width, f.Height);
  switch (plan.Action) {
    case FitAction::Keep:
      return;
    case FitAction::Scale:
      // The resample covers the whole result, so no fill with Color shows through.
      picture = Resample(picture, plan.Result.Width, plan.Result.Height);
      return;
    case FitAction::Crop: {
      // The crop starts from a control-coloured bitmap, so any part outside plan.Dest shows
      // f.Color.
      Bitmap cropped = Filled(plan.Result.Width, plan.Result.Height, f.Color);
      StretchCopy(cropped, plan.Dest, picture, plan.Source);
      picture = std::move(cropped);
      return;
    }
  }
}

void ComposeBackground(Bitmap& picture, const TPrepareFields& f, Random& gen) {
  const int32_t pw = picture.Width(), ph = picture.Height();
  const bool bars = pw < f.Width || ph < f.Height;
  const bool random = f.RandomPosition && bars;
  // With a colour background and a fixed position there is nothing to compose, and the picture
  // keeps its own size here.
  if (!random && f.BackMode == TBackMode::Color) return;
  if (ControlIsEmpty(f)) return;

  if (f.BackMode == TBackMode::Blur) {
    // Only the bars are blurred; a picture without any stays as it is.
    if (!bars) return;
    const TPoint at = BackgroundOrigin(random, f.Width, f.Height, pw, ph, gen);
    // The fill paints the bars and the picture covers the rest: every pixel is written.
    Bitmap composed = Bitmap::Unfilled(f.Width, f.Height);
    PaintBlurFill(composed, picture, TRect{at.X, at.Y, at.X + pw, at.Y + ph});
    DrawBitmap(composed, at.X, at.Y, picture);
    picture = std::move(composed);
    return;
  }

  Bitmap composed = Filled(f.Width, f.Height, f.Color);
  // Tiled or Stretched without a non-empty BackPicture keeps the plain colour fill, and so does
  // Color with a random position.
  const bool haveBack = f.BackPicture && !f.BackPicture->IsEmpty();
  if (f.BackMode == TBackMode::Tiled && haveBack) TileFill(composed, *f.BackPicture);
  // Stretching replaces the colour fill entirely, because Resample returns a bitmap of exactly the
  // control's size.
  if (f.BackMode == TBackMode::Stretched && haveBack) composed = Resample(*f.BackPicture, f.Width, f.Height);

  const TPoint at = BackgroundOrigin(random, f.Width, f.Height, pw, ph, gen);
  DrawBitmap(composed, at.X, at.Y, picture);
  picture = std::move(composed);
}

void AddCaption(Bitmap& picture, const TPrepareFields& f, const TRect& imageRect) {
  if (f.Caption.empty() || f.CaptionPosition == TCaptionPosition::None || ControlIsEmpty(f)) return;
  Bitmap canvas = Filled(f.Width, f.Height, f.Color);
  // The picture is centred: a 60x40 picture on a 100x100 control lands at (20, 30).
  DrawBitmap(canvas, (f.Width - picture.Width()) / 2, (f.Height - picture.Height()) / 2, picture);
  PaintCaption(canvas, f, imageRect);
  picture = std::move(canvas);
}

void RememberPicture(const Bitmap& picture, TPrepareState& state) {
  // Only the first picture is remembered; a LastPicture that already exists is left as it is.
  if (!state.LastPicture) state.LastPicture = picture;
}

void PadPicture(Bitmap& picture, const TPrepareFields& f, const TPrepareState& state, TRect& imageRect) {
  if (f.BackMode != TBackMode::Color) return;
  TSize reference{f.Width, f.Height};
  // Outside preview mode, the reference is the previous picture, or this picture itself when there
  // is none yet.
  if (!f.PreviewMode) {
    const Bitmap& last = state.LastPicture ? *state.LastPicture : picture;
    reference = {last.Width(), last.Height()};
  }
  const int32_t pw = picture.Width(), ph = picture.Height();
  const auto plan = PlanPad(reference, pw, ph, f.PreviewMode);
  // When PlanPad gives no plan, both the picture and imageRect stay unchanged.
  if (!plan) return;
  Bitmap padded = Filled(plan->Result.Width, plan->Result.Height, f.Color);
  DrawBitmap(padded, plan->Origin.X, plan->Origin.Y, picture);
  imageRect = {plan->Origin.X, plan->Origin.Y, plan->Origin.X + pw, plan->Origin.Y + ph};
  picture = std::move(padded);
}

void PreparePicture(Bitmap& picture, bool fitted, const TPrepareFields& f, TPrepareState& state, Random& gen) {
  if (!fitted) FitPicture(picture, f);
  TRect imageRect{0, 0, picture.Width(), picture.Height()};
  ComposeBackground(picture, f, gen);
  AddCaption(picture, f, imageRect);

  // The last picture becomes this one before padding (only the first one when the
  // background is a picture); copied now so that nothing can fail after the commit.
  std::optional<Bitmap> remembered;
  // The copy is taken before PadPicture runs, because PadPicture must still see the previous
  // LastPicture as its reference. Assigning it earlier would pad the picture against itself.
  if (f.BackMode == TBackMode::Color || !state.LastPicture) remembered = picture;
  PadPicture(picture, f, state, imageRect);

  if (remembered) state.LastPicture = std::move(remembered);
  state.ImageRect = imageRect;
}

namespace {

// Decoding shrinks JPEGs already when fitting would shrink them.
TDecodeOptions DecodeOptionsFor(const TPrepareFields& f) {
  TDecodeOptions options;
  options.FlattenColor = f.Color;
  options.Upright = f.ApplyOrientation;
  // The lambda captures `f` by reference. This holds because the options are used only inside the
  // LoadAndPrepare or DecodeAndPrepare call that built them.
  options.Shrink = [&f](int32_t pw, int32_t ph) { return ShrinkSize(f.ImageSize, pw, ph, f.Width, f.Height); };
  return options;
}

Bitmap Prepared(TDecoded decoded, const TPrepareFields& f, TPrepareState& state, Random& gen) {
  // A decoder that already delivered the shrink target sets Fitted, and fitting is then skipped so
  // the picture is not resized twice.
  PreparePicture(decoded.Graphic, decoded.Fitted, f, state, gen);
  return std::move(decoded.Graphic);
}

}  // namespace

Bitmap LoadAndPrepare(const std::string& fileName, const TPrepareFields& f, TPrepareState& state, Random& gen) {
  return Prepared(DecodePictureFile(fileName, DecodeOptionsFor(f)), f, state, gen);
}

Bitmap DecodeAndPrepare(ByteSpan bytes, const std::string& fileName, const TPrepareFields& f, TPrepareState& state,
                        Random& gen) {
  return Prepared(DecodePicture(bytes, UpperExtension(fileName), DecodeOptionsFor(f)), f, state, gen);
}

}  // namespace plume
