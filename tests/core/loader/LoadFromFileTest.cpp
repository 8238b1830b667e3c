// The surface's LoadFromFile: a prepared picture replaces Picture, and a file that cannot
// be loaded leaves Picture, the image rectangle and the remembered picture as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "shells/qt/widget/Plumescreen.h"
#include "tests/core/loader/PictureFixtures.h"
#include "tests/core/log/LogCapture.h"

namespace plume {
namespace {

// Each test writes into its own temporary directory with a random suffix, removed in TearDown. The
// 1024x768 surface has a blue background and counts OnChange calls.
class LoadFromFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("loader-surface-test-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    surface_.resize(1024, 768);
    surface_.SetColor(RGB(0, 0, 255));
    surface_.OnChange = [this](TCustomPlumescreen*) { ++changes_; };
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const fixtures::Bytes& bytes) {
    const std::string path = (dir_ / name).string();
    fixtures::WriteFile(path, bytes);
    return path;
  }

  std::filesystem::path dir_;
  TPlumescreen surface_;
  int changes_ = 0;
};

TEST_F(LoadFromFileTest, BrokenFilesKeepThePreviousPicture) {
  const std::string big = Write("big.bmp", fixtures::EncodeWithQt(fixtures::Solid(800, 600, RGB(255, 0, 0)), "bmp"));
  const auto jpeg = fixtures::EncodeJpeg(fixtures::Solid(300, 200, RGB(0, 255, 0)));
  // Half a JPEG keeps its header but loses the rest of its data.
  const std::string broken = Write("broken.jpg", fixtures::Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
  const std::string notGif = Write("fake.gif", fixtures::Bytes(100, 0x47));

  surface_.LoadFromFile(big);
  ASSERT_EQ(surface_.Picture().Width(), 800);
  // A copy of the bitmap, so that later loads can be compared against what was shown.
  const Bitmap shown = surface_.Picture().Graphic();
  const int changesAfterFirst = changes_;
  // Each is passed over with one log line naming the file and why.
  struct Row {
    std::string path;
    std::string reason;
  };
  const Row rows[] = {{broken, "JPEG data is corrupt"},
                      {notGif, "not a GIF file or no image in it"},
                      {(dir_ / "missing.png").string(), "cannot open file"},
                      {dir_.string(), "not a regular file"}};
  for (const Row& row : rows) {
    // The capture lives for one row only, so each load must log exactly one line of its own.
    const test::LogCapture log;
    surface_.LoadFromFile(row.path);
    EXPECT_EQ(surface_.Picture().Graphic(), shown) << row.path;
    EXPECT_EQ(surface_.FImageRect, Rect(0, 0, 800, 600)) << row.path;
    ASSERT_NE(surface_.FLastPicture, nullptr);
    EXPECT_EQ(surface_.FLastPicture->Width(), 800) << row.path;
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"picture skipped: " + row.path + ": " + row.reason});
  }
  // Failed loads trigger no change notification.
  EXPECT_EQ(changes_, changesAfterFirst);
}

TEST_F(LoadFromFileTest, SecondSmallerPictureIsPadded) {
  surface_.LoadFromFile(Write("a.gif", [] {
    fixtures::GifSpec spec;
    spec.Width = 800;
    spec.Height = 600;
    spec.Palette = {RGB(1, 2, 3), RGB(4, 5, 6)};
    spec.Indices.assign(800 * 600, 1);
    return fixtures::EncodeGif(spec);
  }()));
  surface_.LoadFromFile(Write("b.JPG", fixtures::EncodeJpeg(fixtures::Solid(640, 480, RGB(0, 255, 0)))));
  // The 640x480 picture follows an 800x600 one, so it is padded to 803x603 and placed at 82,62; 82
  // + 640 = 722 and 62 + 480 = 542. The corner pixel shows the padding in the surface's blue.
  EXPECT_EQ(surface_.Picture().Width(), 803);
  EXPECT_EQ(surface_.Picture().Height(), 603);
  EXPECT_EQ(surface_.FImageRect, Rect(82, 62, 722, 542));
  EXPECT_EQ(surface_.Picture().Graphic().PixelColor(0, 0), RGB(0, 0, 255));
}

TEST_F(LoadFromFileTest, WithoutPreparationThePictureIsTakenAsDecoded) {
  // Without preparation, the 2000x500 picture is not cropped to the 1024x768 surface.
  surface_.FPrepareOnLoad = false;
  surface_.LoadFromFile(Write("wide.png", fixtures::EncodeWithQt(fixtures::Solid(2000, 500, RGB(9, 9, 9)), "png")));
  EXPECT_EQ(surface_.Picture().Width(), 2000);
  EXPECT_EQ(surface_.Picture().Height(), 500);
}

}  // namespace
}  // namespace plume
