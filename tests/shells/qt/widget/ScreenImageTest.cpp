// What reaches the window is exactly the engine's frame: a transition held at a fixed
// progress, read back from the window's own image (the backing store of the offscreen
// platform), equals the frame the engine composes for it over the colour and background.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QPalette>
#include <QWindow>

#include "tests/shells/qt/widget/HeldFrame.h"

namespace plume {
namespace {

using testing_support::ScreenCase;

class ScreenImageTest : public testing_support::SurfaceTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenImageTest, WindowShowsTheEnginesFrame) {
  host->show();
  ASSERT_TRUE(testing_support::PumpUntil(
      [&] { return host->windowHandle() != nullptr && host->windowHandle()->isExposed(); }));
  const std::vector<QRgb> expected = testing_support::HoldFrame(*host, *surface, rng, GetParam());
  const auto* store = dynamic_cast<const QImage*>(host->backingStore()->paintDevice());
  ASSERT_NE(store, nullptr);
  size_t i = 0;
  for (int y = 0; y < testing_support::kHeldHeight; ++y)
    for (int x = 0; x < testing_support::kHeldWidth; ++x, ++i)
      ASSERT_EQ(store->pixel(surface->x() + x, surface->y() + y) & 0xFFFFFFu, expected[i])
          << GetParam().Name << " pixel " << x << "," << y;
  surface->Stop();
}

// Frames go to the window without Qt's repaint, so a widget stacked over the surface must
// keep its pixels while the surface's own pixels around it move on.
TEST_F(ScreenImageTest, WidgetOverTheSurfaceStaysOnTop) {
  host->show();
  ASSERT_TRUE(testing_support::PumpUntil(
      [&] { return host->windowHandle() != nullptr && host->windowHandle()->isExposed(); }));
  auto* cover = new QWidget(host.get());
  cover->setAutoFillBackground(true);
  QPalette pal = cover->palette();
  const QRgb coverColour = qRgb(1, 250, 3);
  pal.setColor(QPalette::Window, QColor(coverColour));
  cover->setPalette(pal);
  const QRect over(surface->x() + 30, surface->y() + 10, 20, 15);
  cover->setGeometry(over);
  cover->show();
  const testing_support::ScreenCase wipe = testing_support::ScreenCases().front();
  testing_support::HoldFrame(*host, *surface, rng, wipe);
  const auto* store = dynamic_cast<const QImage*>(host->backingStore()->paintDevice());
  ASSERT_NE(store, nullptr);
  const QImage before = store->copy();
  // The next frame, with no event handled in between: only the direct way can show it.
  surface->SetProgress(wipe.Progress + 40);
  int changed = 0;
  for (int y = 0; y < testing_support::kHeldHeight; ++y)
    for (int x = 0; x < testing_support::kHeldWidth; ++x) {
      const QPoint at(surface->x() + x, surface->y() + y);
      if (over.contains(at))
        ASSERT_EQ(store->pixel(at) & 0xFFFFFFu, coverColour & 0xFFFFFFu) << "pixel " << x << "," << y;
      else if (store->pixel(at) != before.pixel(at))
        ++changed;
    }
  EXPECT_GT(changed, 0);
  surface->Stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenImageTest, ::testing::ValuesIn(testing_support::ScreenCases()),
                         [](const auto& i) { return i.param.Name; });

}  // namespace
}  // namespace plume
