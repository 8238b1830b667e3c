// Properties, painting and placement of the picture surface.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QWindow>

#include "tests/shells/qt/widget/SurfaceFixture.h"

namespace plume {
namespace {

using SurfacePaintTest = testing_support::SurfaceTest;

// Converts an engine colour to Qt's opaque form, so it can be compared directly with the raw
// QImage::pixel values of a host grab.
QRgb ToQRgb(TColor c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }

// Reads a grabbed pixel back as an engine colour and drops alpha, so expectations can compare
// against kColor or Bitmap::PixelColor without converting.
TColor At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
}

// Plain TESTs must create the application object themselves before building any widget; the
// fixture tests get it from SetUp.
TEST(SurfacePropertiesTest, StartsWithItsInitialValues) {
  testing_support::App();
  TPlumescreen s;
  EXPECT_EQ(s.Step(), 4);
  EXPECT_EQ(s.Delay(), 30);
  EXPECT_EQ(s.Style(), 101);
  EXPECT_FALSE(s.Reverse());
  EXPECT_FALSE(s.Center());
  EXPECT_FALSE(s.Stretch());
  EXPECT_FALSE(s.StretchFine());
  EXPECT_TRUE(s.AutoSize());
  EXPECT_TRUE(s.Threaded());
  EXPECT_EQ(s.ThreadPriority(), tpNormal);
  EXPECT_FALSE(s.Manual());
  EXPECT_EQ(s.Progress(), 0);
  EXPECT_FALSE(s.Animating());
  EXPECT_EQ(s.BgMode(), TBackgroundMode::bmTiled);
  EXPECT_EQ(s.width(), 100);
  EXPECT_EQ(s.height(), 100);
  EXPECT_TRUE(s.Screen().IsEmpty());
  EXPECT_TRUE(s.FPrepareOnLoad);
  EXPECT_FALSE(s.PictureOptions().PreviewMode);
  EXPECT_EQ(s.PictureOptions().ImageSize, TImageSize::ShrinkToFit);
  EXPECT_EQ(s.PictureOptions().CaptionPosition, TCaptionPosition::None);
  EXPECT_FALSE(s.PictureOptions().TransparentMode);
  EXPECT_TRUE(s.testAttribute(Qt::WA_NativeWindow) == false);
}

TEST(SurfacePropertiesTest, StepIsBroughtIntoRange) {
  testing_support::App();
  TPlumescreen s;
  // Each pair is input then expected value: 0 is raised to 1 and 250 is lowered to 100, while
  // values from 1 to 100 are kept.
  const std::pair<uint16_t, uint16_t> cases[] = {{0, 1}, {1, 1}, {57, 57}, {100, 100}, {250, 100}};
  for (auto [in, out] : cases) {
    s.SetStep(in);
    EXPECT_EQ(s.Step(), out) << in;
  }
}

TEST(SurfacePropertiesTest, AutoSizeFollowsThePicture) {
  testing_support::App();
  TPlumescreen s;
  int changes = 0;
  // OnChange fires once for each SetPicture, including the nullptr that clears the picture, which
  // gives the counts 1 and then 2.
  s.OnChange = [&](TCustomPlumescreen*) { ++changes; };
  const TPicture p = testing_support::PictureOf(MakeSamplePicture(64, 48, 0));
  s.SetPicture(&p);
  EXPECT_EQ(s.size(), QSize(64, 48));
  EXPECT_EQ(changes, 1);
  s.SetPicture(nullptr);
  EXPECT_FALSE(s.Picture().HasGraphic());
  EXPECT_EQ(changes, 2);
}

// The slide show sets the alignment through the core surface, which knows no widget.
TEST(SurfacePropertiesTest, ClientAlignmentSetOnTheCoreCoversTheParentAndFollowsIt) {
  testing_support::App();
  QWidget parent;
  parent.resize(300, 200);
  auto* widget = new TPlumescreen(&parent);
  // Geometry follows at once on SetAlign, but following a later parent resize needs events, hence
  // the show and PumpUntil below.
  PictureSurface& core = *widget;
  core.SetAlign(TAlign::alClient);
  EXPECT_EQ(widget->geometry(), QRect(0, 0, 300, 200));
  parent.show();
  parent.resize(320, 240);
  EXPECT_TRUE(testing_support::PumpUntil([&] { return widget->geometry() == QRect(0, 0, 320, 240); }));
}

// No Execute has run, so the picture is only pending; a 3 x 3 grid that includes the corners must
// all show kColor.
TEST_F(SurfacePaintTest, FreshSurfacePaintsItsColourAndIgnoresANewPicture) {
  Show(B);
  const QImage image = surface->grab().toImage();
  ASSERT_EQ(image.size(), QSize(40, 30));
  for (int y : {0, 15, 29})
    for (int x : {0, 20, 39}) EXPECT_EQ(At(image, x, y), kColor);
}

// Tiles are 64 x 64 from the origin, so (40, 29) falls in the first tile at the same coordinates,
// and (99, 99) falls in the second tile at 99 - 64 = 35.
TEST_F(SurfacePaintTest, PaintsBackgroundTilesAndTheFrame) {
  surface->resize(100, 100);
  const Bitmap tile = MakeSamplePicture(64, 64, 0);
  const TPicture bg = testing_support::PictureOf(tile);
  surface->SetBgPicture(&bg);
  RunTo(B);  // 40 x 30 at the top-left
  const QImage image = surface->grab().toImage();
  EXPECT_EQ(At(image, 39, 29), B.PixelColor(39, 29));
  EXPECT_EQ(At(image, 40, 29), tile.PixelColor(40, 29));
  EXPECT_EQ(At(image, 99, 99), tile.PixelColor(35, 35)) << "outer tiles are cut";
}

// Stretch is set after the run, so the grab repaints the held frame scaled: 400 x 300 to width
// 1000 is a factor of 2.5, giving height 750. That leaves (1000 - 750) / 2 = 125 rows of colour
// above and below, so rows 125 to 874 are picture.
TEST_F(SurfacePaintTest, StretchFineDrawsTheFrameProportionally) {
  surface->resize(1000, 1000);
  const Bitmap big = MakeSamplePicture(400, 300, 1);
  RunTo(big);
  surface->SetStretch(true);
  surface->SetStretchFine(true);
  const QImage image = surface->grab().toImage();
  EXPECT_EQ(At(image, 500, 124), kColor);
  EXPECT_EQ(At(image, 0, 125), big.PixelColor(0, 0));
  EXPECT_EQ(At(image, 999, 874), big.PixelColor(399, 299));
  EXPECT_EQ(At(image, 500, 875), kColor);
}

// The excess of 3 splits as 1 on the left and top and 2 on the right and bottom. PicRect (left,
// top, right, bottom) therefore starts at -1, so screen pixel 0 shows picture pixel 1 and pixel 39
// shows picture pixel 40.
TEST_F(SurfacePaintTest, CenteredLargerPictureIsCutEvenlyWithTheOddPixelOnTheRight) {
  surface->SetCenter(true);
  const Bitmap big = MakeSamplePicture(43, 33, 1);  // 3 wider, 3 taller than 40 x 30
  RunTo(big);
  EXPECT_EQ(surface->PicRect(), Rect(-1, -1, 42, 32));
  const QImage image = surface->grab().toImage();
  EXPECT_EQ(At(image, 0, 0), big.PixelColor(1, 1));
  EXPECT_EQ(At(image, 39, 29), big.PixelColor(40, 30));
}

// The transparent colour equals the surface colour, so columns 40 to 59 are not painted. The host
// grab starts at the surface's position (10, 20), so image coordinates equal surface coordinates.
TEST_F(SurfacePaintTest, TransparentColourLetsTheParentShowThrough) {
  host->setAutoFillBackground(true);
  QPalette pal = host->palette();
  pal.setColor(QPalette::Window, QColor(200, 100, 50));
  host->setPalette(pal);
  TPictureOptions options = surface->PictureOptions();
  options.TransparentMode = true;
  options.TransparentColor = kColor;
  surface->SetPictureOptions(options);
  surface->resize(60, 30);
  RunTo(B);  // 40 x 30: the right 20 columns are background colour
  const QImage image = host->grab(QRect(10, 20, 60, 30)).toImage();
  EXPECT_EQ(image.pixel(50, 10), qRgb(200, 100, 50)) << "background colour not drawn";
  EXPECT_EQ(image.pixel(5, 10), ToQRgb(B.PixelColor(5, 10)));
}

// In manual mode Execute only starts the run; SetProgress advances it. At 50 style 5 has changed
// the left 200 of 400 columns, which offset by the surface position (10, 20) gives the single
// Rect(10, 20, 210, 320).
TEST_F(SurfacePaintTest, InvalidatesOnlyWhatAFrameChangedInParentCoordinates) {
  surface->resize(400, 300);
  testing_support::InvalidationLog invalidations(*surface);
  surface->SetManual(true);
  Show(MakeSamplePicture(400, 300, 1));
  surface->SetStyle(5);
  surface->Execute();
  surface->SetProgress(50);
  EXPECT_EQ(invalidations.rects, (std::vector<TRect>{Rect(10, 20, 210, 320)}));
  surface->Stop();
}

// A Clear during a running transition leaves the frame untouched; only after Stop does Clear empty
// it.
TEST_F(SurfacePaintTest, ClearWaitsForTheTransitionToEnd) {
  RunTo(A);
  surface->SetManual(true);
  Show(B);
  surface->Execute();
  surface->SetProgress(50);
  const Bitmap shown = surface->Screen();
  surface->Clear();
  EXPECT_TRUE(surface->Screen() == shown);
  surface->Stop();
  surface->Clear();
  EXPECT_TRUE(surface->Screen().IsEmpty());
}

// OldScreen is the snapshot taken at Execute. The first run starts from nothing shown, so it is a
// kColor fill; turning manual off finishes that run at A. The second run snapshots A, with B as
// NewPicture.
TEST_F(SurfacePaintTest, SnapshotIsWhatWasOnDisplay) {
  surface->SetManual(true);
  Show(A);
  surface->Execute();
  Bitmap colourOnly(40, 30);
  colourOnly.Fill(kColor);
  EXPECT_TRUE(*surface->OldScreen() == colourOnly) << "nothing shown yet: the surface colour";
  surface->SetManual(false);
  EXPECT_TRUE(surface->Screen() == A);
  surface->SetManual(true);
  Show(B);
  surface->Execute();
  EXPECT_TRUE(*surface->OldScreen() == A);
  EXPECT_TRUE(*surface->NewPicture() == B);
  surface->Stop();
}

// The held picture's pan and zoom draws into the frame on display, reaches the window, and
// the next transition starts from the frame it left; a new picture ends it.
TEST_F(SurfacePaintTest, PanZoomFramesAreShownAndTheNextTransitionStartsFromThem) {
  host->show();
  RunTo(A);
  ASSERT_TRUE(surface->Screen() == A);
  ASSERT_TRUE(surface->BeginPanZoom(TPanCorner::BottomLeft));
  surface->PanZoomFrame(kPanZoomOne / 3);
  Bitmap expected(40, 30);
  TPanZoomScratch scratch;
  DrawPanZoom(expected, A, PanZoomViewAt(40, 30, TPanCorner::BottomLeft, kPanZoomOne / 3), scratch);
  EXPECT_FALSE(expected == A);
  EXPECT_TRUE(surface->Screen() == expected);
  const QImage shown = surface->grab().toImage();
  for (int y : {0, 14, 29})
    for (int x : {0, 21, 39}) EXPECT_EQ(At(shown, x, y), expected.PixelColor(x, y)) << x << "," << y;
  EXPECT_EQ(surface->PanZoomFramesDrawn(), 1u);

  // Showing B ends the pan and zoom, so later frames are ignored, and the next Execute snapshots
  // the last pan and zoom frame instead of A.
  surface->SetManual(true);
  Show(B);
  EXPECT_FALSE(surface->PanZooming()) << "a new picture ends it";
  surface->PanZoomFrame(kPanZoomOne);
  EXPECT_TRUE(surface->Screen() == expected) << "no frame after its end";
  surface->Execute();
  EXPECT_TRUE(*surface->OldScreen() == expected);
  EXPECT_FALSE(surface->BeginPanZoom(TPanCorner::TopLeft)) << "not while a transition runs";
  surface->Stop();
}

TEST_F(SurfacePaintTest, OnScreenImageFollowsEveryFrameThroughPartialRepaints) {
  host->show();
  // Waits for the window to be exposed before frames are checked against its backing store.
  ASSERT_TRUE(testing_support::PumpUntil(
      [&] { return host->windowHandle() != nullptr && host->windowHandle()->isExposed(); }));
  surface->resize(60, 50);
  surface->SetCenter(true);
  surface->SetStep(7);
  // Odd styles run to A and even styles to B. With Center on, the 40 x 30 picture sits at (10, 10)
  // in the 60 x 50 surface, and the store read adds both that offset and the surface position.
  for (int style : {5, 12, 57, 60, 118}) {
    std::vector<Bitmap> frames;
    std::vector<Bitmap> buffers;
    surface->OnAfterNewFrame = [&](TCustomPlumescreen*, const Bitmap&, Bitmap&) {};
    surface->OnProgress = [&](TCustomPlumescreen* s) {
      // After the frame's immediate repaint, the frame area of the window's image must
      // equal the frame just drawn.
      const auto* store = dynamic_cast<const QImage*>(host->backingStore()->paintDevice());
      // An ASSERT inside this void lambda returns from the lambda only, but the failure is still
      // recorded for the test.
      ASSERT_NE(store, nullptr);
      const TRect pic = s->PicRect();
      Bitmap shown(pic.Width(), pic.Height());
      for (int32_t y = 0; y < pic.Height(); ++y)
        for (int32_t x = 0; x < pic.Width(); ++x)
          shown.SetPixelColor(x, y, At(*store, s->x() + x + pic.Left, s->y() + y + pic.Top));
      // Frames and buffers are pushed in pairs, so index i matches each drawn frame to the window
      // pixels read right after it.
      frames.push_back(s->Screen());
      buffers.push_back(std::move(shown));
    };
    RunTo(style % 2 ? A : B, style);
    ASSERT_FALSE(frames.empty()) << style;
    for (size_t i = 0; i < frames.size(); ++i)
      ASSERT_TRUE(frames[i] == buffers[i]) << "style " << style << " frame " << i;
  }
  host->hide();
}

}  // namespace
}  // namespace plume
