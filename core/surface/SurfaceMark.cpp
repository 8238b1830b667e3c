// The pause mark: drawn straight into the frame between transitions, with what it covers kept.
#include <algorithm>
#include <cstdlib>

#include "core/surface/Surface.h"

namespace plume {

bool Surface::ShowMark(Mark mark) {
  HideMark();
  Bitmap& screen = FImage.Frame();
  if (Animating() || FTransition.Drawing() || screen.IsEmpty()) return false;
  const int32_t side = std::clamp(std::min(screen.Width(), screen.Height()) / 12, 8, 96);
  const int32_t margin = side / 3;
  if (screen.Width() < side + 2 * margin || screen.Height() < side + 2 * margin) return false;
  const TRect area{screen.Width() - margin - side, margin, screen.Width() - margin, margin + side};

  FMarkCovered.Resize(side, side);
  for (int32_t y = 0; y < side; ++y)
    std::copy_n(screen.Pixel(area.Left, area.Top + y), kPixelBytes * static_cast<size_t>(side), FMarkCovered.Row(y));
  // A darkened square keeps the white glyph readable over any picture.
  for (int32_t y = 0; y < side; ++y) {
    uint8_t* p = screen.Pixel(area.Left, area.Top + y);
    for (int32_t x = 0; x < side; ++x, p += kPixelBytes)
      for (int32_t c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] / 3);
  }
  const int32_t top = side / 5, bottom = side - side / 5;  // the glyph's rows
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* row = screen.Pixel(area.Left, area.Top + y);
    const auto white = [row](int32_t from, int32_t to) {
      for (int32_t x = from; x < to; ++x) std::fill_n(row + kPixelBytes * x, 3, uint8_t{255});
    };
    if (mark == Mark::Pause) {
      white(side * 6 / 25, side * 11 / 25);
      white(side * 14 / 25, side * 19 / 25);
    } else {
      // A triangle pointing right: widest in the middle row, a point at the top and bottom.
      const int32_t half = (bottom - top) / 2;
      const int32_t fromMiddle = std::abs(y - (top + half));
      const int32_t left = side * 3 / 10;
      white(left, left + (side * 9 / 20) * (half - fromMiddle) / std::max(half, 1));
    }
  }
  FMarkArea = area;
  FImage.FrameChanged();
  FMarkGeneration = FImage.FrameGeneration();
  InvalidatePicture(area);
  return true;
}

void Surface::HideMark() {
  if (FMarkArea.IsEmpty()) return;
  const TRect area = FMarkArea;
  FMarkArea = TRect{};
  Bitmap& screen = FImage.Frame();
  // A frame drawn since (a resize, a cleared screen) holds no mark any more.
  if (FMarkGeneration != FImage.FrameGeneration() || Animating() || FTransition.Drawing() || area.Right > screen.Width() ||
      area.Bottom > screen.Height())
    return;
  for (int32_t y = 0; y < FMarkCovered.Height(); ++y)
    std::copy_n(FMarkCovered.Row(y), kPixelBytes * static_cast<size_t>(FMarkCovered.Width()),
                screen.Pixel(area.Left, area.Top + y));
  FImage.FrameChanged();
  InvalidatePicture(area);
}

}  // namespace plume
