// The same frames on a real X server: the window's pixels, read back from the server, are
// exactly the engine's (through Qt's xcb backing store and its shared-memory transfer).
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QWindow>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>

#include "core/engine/BmpFile.h"
#include "core/loader/Prepare.h"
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
  // The host as a frameless top-level window at the screen's corner, once the server shows it.
  bool ShowHost() {
    host->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    host->setGeometry(0, 0, 200, 150);
    host->show();
    return testing_support::PumpUntil(
        [&] { return host->windowHandle() != nullptr && host->windowHandle()->isExposed(); });
  }
  static inline e2e::XServer* server = nullptr;
};

// The surface's pixels as the server shows them (0x00RRGGBB), once they equal `expected`,
// or as last read after a bounded wait.
std::vector<QRgb> ShownOnServer(Display* display, QPoint at, int w, int h, const std::vector<QRgb>& expected) {
  std::vector<QRgb> shown;
  testing_support::PumpUntil(
      [&] {
        XImage* image = XGetImage(display, DefaultRootWindow(display), at.x(), at.y(), w, h, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        shown.clear();
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) shown.push_back(XGetPixel(image, x, y) & 0xFFFFFFu);
        XDestroyImage(image);
        return shown == expected;
      },
      3000);
  return shown;
}

std::vector<QRgb> PixelsOf(const Bitmap& b) {
  std::vector<QRgb> pixels;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) {
      const TColor c = b.PixelColor(x, y);
      pixels.push_back(qRgb(RedOf(c), GreenOf(c), BlueOf(c)) & 0xFFFFFFu);
    }
  return pixels;
}

TEST_P(XcbScreenTest, ServerShowsTheEnginesFrame) {
  ASSERT_TRUE(ShowHost());
  const std::vector<QRgb> expected = testing_support::HoldFrame(*host, *surface, rng, GetParam());
  const QPoint at = surface->mapToGlobal(QPoint(0, 0));
  // The server draws what Qt sent once it has handled it; pump until it matches (bounded).
  const std::vector<QRgb> shown =
      ShownOnServer(server->Display(), at, testing_support::kHeldWidth, testing_support::kHeldHeight, expected);
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i)
    ASSERT_EQ(shown[i], expected[i]) << GetParam().Name << " pixel " << i % testing_support::kHeldWidth << ","
                                     << i / testing_support::kHeldWidth;
  surface->Stop();
}

// The frame lives in memory shared with the server and goes to the window from there, past
// Qt's image of the window; an expose, which Qt answers from that image, still shows it.
TEST_F(XcbScreenTest, SharedFrameReachesTheServerAndOutlivesAnExpose) {
  ASSERT_TRUE(ShowHost());
  const testing_support::ScreenCase wipe = testing_support::ScreenCases().front();
  const std::vector<QRgb> expected = testing_support::HoldFrame(*host, *surface, rng, wipe);
  ASSERT_NE(surface->Screen().Memory(), nullptr) << "the frame is in the server's shared memory";
  const QPoint at = surface->mapToGlobal(QPoint(0, 0));
  const int w = testing_support::kHeldWidth, h = testing_support::kHeldHeight;
  ASSERT_TRUE(ShownOnServer(server->Display(), at, w, h, expected) == expected);
  // Qt's image still holds the frame before: the new one did not go through it.
  const auto* store = dynamic_cast<const QImage*>(host->backingStore()->paintDevice());
  ASSERT_NE(store, nullptr);
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((store->pixel(surface->x() + x, surface->y() + y) & 0xFFFFFFu) != expected[static_cast<size_t>(y * w + x)])
        ++differing;
  EXPECT_GT(differing, 0);

  // The server clears the window to its background and asks for it again.
  XClearArea(server->Display(), static_cast<Window>(host->windowHandle()->winId()), 0, 0, 0, 0, True);
  XSync(server->Display(), False);
  testing_support::PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ShownOnServer(server->Display(), at, w, h, expected) == expected);
  surface->Stop();
}

// A portrait prepared with the blurred fill of its bars, held on screen after its transition:
// the server shows exactly the preparation's output; then a frame of the pan and zoom over it.
using XcbHeldPictureTest = XcbScreenTest;

TEST_F(XcbHeldPictureTest, ServerShowsTheBlurredFillAndThePanZoom) {
  constexpr int32_t kWidth = 160, kHeight = 90;
  ASSERT_TRUE(ShowHost());
  const std::string path =
      (std::filesystem::temp_directory_path() / ("xcb-blur-fill-" + std::to_string(::getpid()) + ".bmp")).string();
  std::string error;
  ASSERT_TRUE(WriteBmpFile(path, MakeSamplePicture(40, 90, 1), error)) << error;

  surface->resize(kWidth, kHeight);
  surface->SetCenter(true);
  TPictureOptions options = surface->PictureOptions();
  options.BackMode = TBackMode::Blur;
  surface->SetPictureOptions(options);
  surface->LoadFromFile(path);
  TPrepareFields fields;
  fields.Width = kWidth;
  fields.Height = kHeight;
  fields.Color = surface->Color();
  fields.BackMode = TBackMode::Blur;
  TPrepareState state;
  Random gen(1);
  const Bitmap prepared = LoadAndPrepare(path, fields, state, gen);
  std::filesystem::remove(path);
  ASSERT_EQ(prepared.Width(), kWidth);
  ASSERT_TRUE(surface->Picture().Graphic() == prepared);

  surface->SetStyle(5);
  surface->Execute();  // on this thread, to its end
  const QPoint at = surface->mapToGlobal(QPoint(0, 0));
  EXPECT_TRUE(ShownOnServer(server->Display(), at, kWidth, kHeight, PixelsOf(prepared)) == PixelsOf(prepared))
      << "the held frame is the preparation's output";

  ASSERT_TRUE(surface->BeginPanZoom(TPanCorner::TopRight));
  surface->PanZoomFrame(kPanZoomOne * 3 / 4);
  Bitmap moved(kWidth, kHeight);
  TPanZoomScratch scratch;
  DrawPanZoom(moved, prepared, PanZoomViewAt(kWidth, kHeight, TPanCorner::TopRight, kPanZoomOne * 3 / 4), scratch);
  EXPECT_TRUE(ShownOnServer(server->Display(), at, kWidth, kHeight, PixelsOf(moved)) == PixelsOf(moved))
      << "the pan and zoom frame";
  surface->EndPanZoom();
}

INSTANTIATE_TEST_SUITE_P(Cases, XcbScreenTest, ::testing::ValuesIn(testing_support::ScreenCases()),
                         [](const auto& i) { return i.param.Name; });

}  // namespace
}  // namespace plume
