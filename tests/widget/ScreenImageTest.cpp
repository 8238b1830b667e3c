// What reaches the window is exactly the engine's frame: a transition held at a fixed
// progress, read back from the window's own image (the backing store of the offscreen
// platform), equals the frame the engine composes for it over the colour and background.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QWindow>

#include "tests/widget/HeldFrame.h"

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

INSTANTIATE_TEST_SUITE_P(Cases, ScreenImageTest, ::testing::ValuesIn(testing_support::ScreenCases()),
                         [](const auto& i) { return i.param.Name; });

}  // namespace
}  // namespace plume
