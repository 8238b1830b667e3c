#pragma once
// A transition held at a fixed progress on a shown surface, and the control image the
// engine composes for it: the window must show exactly that, whatever it paints into.
#include <QCoreApplication>
#include <QPalette>
#include <QWidget>
#include <vector>

#include "core/engine/DrawFrame.h"
#include "core/engine/SurfaceBuffer.h"
#include "tests/shells/qt/widget/SurfaceFixture.h"

namespace plume::testing_support {

struct ScreenCase {
  const char* Name;
  int Style, Progress;
  int PictureWidth, PictureHeight;
  bool TiledBackground;  // a background picture around a smaller, centred picture
  bool Transparent;      // the surface colour is keyed out: the host shows through
};

inline const std::vector<ScreenCase>& ScreenCases() {
  static const std::vector<ScreenCase> cases = {
      {"wipe", 5, 37, 97, 61, false, false},
      {"region", 60, 52, 97, 61, false, false},
      {"cross_fade", 118, 41, 97, 61, false, false},
      {"turn", 119, 66, 97, 61, false, false},
      {"smaller_on_colour", 7, 45, 51, 33, false, false},
      {"smaller_on_tiles", 60, 70, 51, 33, true, false},
      {"transparent_colour", 5, 58, 51, 33, false, true},
  };
  return cases;
}

constexpr QRgb kHostColour = qRgb(200, 100, 50);
constexpr int32_t kHeldWidth = 97, kHeldHeight = 61;  // odd: rows end mid-vector

// Shows `host` with `surface` in it (set up as SurfaceTest does), holds the case's frame
// and returns the expected colour of every surface pixel (0x00RRGGBB).
inline std::vector<QRgb> HoldFrame(QWidget& host, TPlumescreen& surface, Random& rng, const ScreenCase& c) {
  host.setAutoFillBackground(true);
  QPalette pal = host.palette();
  pal.setColor(QPalette::Window, QColor(kHostColour));
  host.setPalette(pal);
  surface.resize(kHeldWidth, kHeldHeight);
  surface.SetCenter(true);
  surface.SetStep(3);
  const Bitmap tile = MakeSamplePicture(13, 11, 2);
  if (c.TiledBackground) {
    const TPicture bg = PictureOf(tile);
    surface.SetBgPicture(&bg);
  }
  TPictureOptions options = surface.PictureOptions();
  options.TransparentMode = c.Transparent;
  options.TransparentColor = surface.Color();
  surface.SetPictureOptions(options);
  const Bitmap picture = MakeSamplePicture(c.PictureWidth, c.PictureHeight, 1);
  surface.SetManual(true);
  const TPicture p = PictureOf(picture);
  surface.SetPicture(&p);
  surface.SetStyle(static_cast<TShowStyle>(c.Style));
  surface.Execute();
  const Bitmap snapshot = surface.OldScreen() ? *surface.OldScreen() : Bitmap();
  // Whatever the set-up asked to repaint is painted first, so what the frame changed
  // reaches the window by the frame's own way.
  // (Qt paints what was marked on a timer of its own; painting now leaves nothing marked.)
  host.repaint();
  rng = Random(11);
  surface.SetProgress(c.Progress);
  QCoreApplication::processEvents();

  // The engine's own frame, from the same snapshot and random numbers, over the colour and
  // background around it.
  Bitmap frame = snapshot;
  Random r(11);
  plume::DrawFrame(frame, snapshot, picture, c.Style, c.Progress, 3, r);
  SurfaceLook look;
  look.Color = surface.Color();
  look.BgPicture = c.TiledBackground ? &tile : nullptr;
  look.BgMode = TBackgroundMode::bmTiled;
  look.Screen = &frame;
  look.Layout.PicRect = surface.PicRect();
  look.Layout.Client = Rect(0, 0, kHeldWidth, kHeldHeight);
  Bitmap expected;
  ComposeSurfaceBuffer(expected, look);
  std::vector<QRgb> pixels;
  for (int32_t y = 0; y < kHeldHeight; ++y)
    for (int32_t x = 0; x < kHeldWidth; ++x) {
      const TColor want = expected.PixelColor(x, y);
      pixels.push_back(c.Transparent && want == surface.Color() ? kHostColour & 0xFFFFFFu
                                                                : qRgb(RedOf(want), GreenOf(want), BlueOf(want)) & 0xFFFFFFu);
    }
  return pixels;
}

}  // namespace plume::testing_support
