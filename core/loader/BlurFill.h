#pragma once
// The blurred background behind a picture that leaves bars: the same picture enlarged to
// cover the control (centred, cropped to the control's shape), shrunk to a coarse grid,
// box-blurred there, then enlarged again bilinearly and darkened. Made once per picture
// while it is prepared; the coarse grid keeps it cheap whatever the picture's size.
//
// The pixel work is in small row kernels over the bitmap's 4-byte pixels (blue, green,
// red, opaque), so a change of the frame format touches only them.
#include <cstdint>
#include <vector>

#include "core/engine/Bitmap.h"
#include "core/engine/Rect.h"

namespace plume {

// One sixteenth of the control in each direction: coarse enough that a few small box
// passes blur like a wide kernel, fine enough that colours stay where they were.
constexpr int32_t kBlurGridDivisor = 16;
constexpr int kBlurBoxPasses = 3;
constexpr int32_t kBlurBoxRadius = 2;
// What is left of the brightness: the fill stays behind the picture.
constexpr uint32_t kBlurKeep256 = 140;  // about 55 %

// The coarse, blurred grid: `width` x `height` pixels laid out as the bitmap's, rows packed.
struct TBlurGrid {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;
};

// The part of `picture` that, enlarged evenly, covers a control of width x height
// exactly: all of it along one axis, centred along the other.
TRect CoverSource(int32_t pictureWidth, int32_t pictureHeight, int32_t width, int32_t height);

// The blurred grid for a control of width x height over `picture`.
TBlurGrid BlurGridOf(const Bitmap& picture, int32_t width, int32_t height);

// Writes the grid, enlarged to `canvas` and darkened, into every pixel of `canvas`
// outside `keep` (where the picture itself goes); leaves the pixels inside `keep` alone.
void PaintBlurGrid(Bitmap& canvas, const TBlurGrid& grid, const TRect& keep);

// Both steps: the bars of `canvas` around `keep` filled from `picture`.
void PaintBlurFill(Bitmap& canvas, const Bitmap& picture, const TRect& keep);

}  // namespace plume
