// The same frames on a real X server: the window's pixels, read back from the server, are
// exactly the engine's (through Qt's xcb backing store and its shared-memory transfer).
#include <gtest/gtest.h>

#include <QWindow>
#include <cstdlib>

#include "tests/core/saver/e2e/TestBed.h"
#include "tests/shells/qt/widget/HeldFrame.h"
// Last: Xlib's macros would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plume {
namespace {

using testing_support::ScreenCase;

class XcbScreenTest : public testing_support::SurfaceTest, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // One private X server for the run; the application object is made on it.
  static void SetUpTestSuite() {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
    server = new e2e::XServer(400, 300);
    if (!server->Ok()) return;
    setenv("DISPLAY", server->Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  // The application object goes first: it holds a connection to the server.
  static void TearDownTestSuite() {
    delete QCoreApplication::instance();
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (server == nullptr || !server->Ok()) GTEST_SKIP() << "no Xvfb";
    SurfaceTest::SetUp();
  }
  static inline e2e::XServer* server = nullptr;
};

TEST_P(XcbScreenTest, ServerShowsTheEnginesFrame) {
  host->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  host->setGeometry(0, 0, 200, 150);
  host->show();
  ASSERT_TRUE(testing_support::PumpUntil(
      [&] { return host->windowHandle() != nullptr && host->windowHandle()->isExposed(); }));
  const std::vector<QRgb> expected = testing_support::HoldFrame(*host, *surface, rng, GetParam());
  const QPoint at = surface->mapToGlobal(QPoint(0, 0));
  std::vector<QRgb> shown;
  // The server draws what Qt sent once it has handled it; pump until it matches (bounded).
  testing_support::PumpUntil(
      [&] {
        XImage* image = XGetImage(server->Display(), DefaultRootWindow(server->Display()), at.x(), at.y(),
                                  testing_support::kHeldWidth, testing_support::kHeldHeight, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        shown.clear();
        for (int y = 0; y < testing_support::kHeldHeight; ++y)
          for (int x = 0; x < testing_support::kHeldWidth; ++x) shown.push_back(XGetPixel(image, x, y) & 0xFFFFFFu);
        XDestroyImage(image);
        return shown == expected;
      },
      3000);
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i)
    ASSERT_EQ(shown[i], expected[i]) << GetParam().Name << " pixel " << i % testing_support::kHeldWidth << ","
                                     << i / testing_support::kHeldWidth;
  surface->Stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, XcbScreenTest, ::testing::ValuesIn(testing_support::ScreenCases()),
                         [](const auto& i) { return i.param.Name; });

}  // namespace
}  // namespace plume
