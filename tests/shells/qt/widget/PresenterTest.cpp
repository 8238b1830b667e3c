// The backing-store presenter on its own, and the pixel conversions every presenter shares:
// a frame's damage goes straight into the window's image at the scale the presenter was
// attached for, and is refused, with nothing written, at another.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QWindow>

#include "shells/qt/widget/BackingStorePresenter.h"
#include "shells/qt/widget/WidgetPixels.h"
#include "tests/shells/qt/widget/SurfaceFixture.h"

namespace plume {
namespace {

struct PresentCase {
  const char* Name;
  int Scale;  // the scale the presenter is attached at (the offscreen window's is 1)
  bool Presented;
};

class BackingStorePresenterTest : public testing_support::SurfaceTest,
                                  public ::testing::WithParamInterface<PresentCase>,
                                  private PresenterSite {
 protected:
  QWidget& Widget() override { return *surface; }
  Surface& Frames() override { return *surface; }
  bool Keyed() const override { return false; }
  void Watch(QWindow&) override {}
  PresenterSite& Site() { return *this; }
};

TEST_P(BackingStorePresenterTest, WritesTheDamageIntoTheWindowsImage) {
  host->show();
  ASSERT_TRUE(testing_support::PumpUntil(
      [&] { return host->windowHandle() != nullptr && host->windowHandle()->isExposed(); }));
  RunTo(A);
  testing_support::PumpUntil([] { return false; }, 50);
  auto* store = dynamic_cast<QImage*>(host->backingStore()->paintDevice());
  ASSERT_NE(store, nullptr);
  const QRgb mark = qRgb(1, 2, 3);
  const QRect area(surface->pos(), surface->size());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) store->setPixel(x, y, mark);

  BackingStorePresenter presenter(Site());
  presenter.Attach(*host->windowHandle(), GetParam().Scale);
  const QRect damage(5, 4, 20, 10);  // the surface's device pixels
  EXPECT_EQ(presenter.Present(FrameDamage{QRegion(damage), surface->pos(), *host->windowHandle(),
                                          *host->backingStore()}),
            GetParam().Presented);
  for (int y = 0; y < area.height(); ++y)
    for (int x = 0; x < area.width(); ++x) {
      const QRgb shown = store->pixel(area.x() + x, area.y() + y) & 0xFFFFFFu;
      const TColor c = A.PixelColor(x, y);
      const QRgb frame = qRgb(RedOf(c), GreenOf(c), BlueOf(c)) & 0xFFFFFFu;
      ASSERT_EQ(shown, GetParam().Presented && damage.contains(x, y) ? frame : mark & 0xFFFFFFu)
          << GetParam().Name << " pixel " << x << "," << y;
    }
  surface->Stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, BackingStorePresenterTest,
                         ::testing::Values(PresentCase{"window_scale", 1, true}, PresentCase{"other_scale", 2, false}),
                         [](const auto& i) { return i.param.Name; });

// Device pixels cover every widget pixel they touch, rounding outwards.
TEST(WidgetPixels, DeviceAndWidgetPixelsRoundOutwards) {
  struct Case {
    QRect Device;
    int Scale;
    QRect Logical;
  };
  const Case cases[] = {
      {{3, 5, 7, 9}, 1, {3, 5, 7, 9}},
      {{4, 6, 8, 2}, 2, {2, 3, 4, 1}},
      {{3, 5, 2, 1}, 2, {1, 2, 2, 1}},
      {{1, 1, 1, 1}, 3, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToLogical(c.Device, c.Scale), c.Logical) << c.Scale;
    EXPECT_TRUE((QRegion(c.Device) - ToDevice(QRegion(c.Logical), c.Scale)).isEmpty()) << c.Scale;
  }
}

}  // namespace
}  // namespace plume
