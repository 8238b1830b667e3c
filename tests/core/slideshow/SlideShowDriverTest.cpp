// The slide-show driver over a window and a timer of our own: which picture each tick
// shows, and when the next tick is armed, including after pictures that cannot be shown.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/saver/PictureListSource.h"
#include "core/saver/RunPlumescreen.h"
#include "core/saver/SlideShowWindow.h"
#include "core/engine/Bitmap.h"
#include "core/surface/PictureSurface.h"
#include "platform/MainThreadCallQueue.h"
#include "core/settings/PictureFolders.h"
#include "core/settings/SaverSetting.h"
#include "tests/core/log/LogCapture.h"
#include "tests/core/slideshow/FakeShow.h"

namespace plume {
namespace {

class SlideShowDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setting_.RandomImage = false;
    setting_.ImageInterval = 2;
    setting_.EnabledStyles.reset();  // style 0: each picture replaces the last at once
    std::random_device seed;
    folder_ = std::filesystem::temp_directory_path() / ("plume-slideshow-" + std::to_string(seed()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    driver_.reset();
    PictureListing::Cancel();
    PictureList.clear();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // A solid GIF picture (a format every build decodes itself), its bytes complemented
  // when `scrambled`.
  std::string Picture(const std::string& name, TColor colour, bool scrambled = false) {
    const std::string path = (folder_ / name).generic_string();
    WriteSolidGif(path, colour);
    if (scrambled) {
      std::ifstream in(path, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      for (char& c : bytes) c = static_cast<char>(~c);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    return path;
  }
  static void WriteSolidGif(const std::string& path, TColor colour) {
    constexpr int kWidth = 32, kHeight = 24;
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr) << error;
    const GifColorType palette[2] = {{static_cast<GifByteType>(colour & 0xFF), static_cast<GifByteType>((colour >> 8) & 0xFF),
                                      static_cast<GifByteType>((colour >> 16) & 0xFF)},
                                     {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, palette);
    std::vector<GifPixelType> row(kWidth, 0);
    bool ok = EGifPutScreenDesc(gif, kWidth, kHeight, 1, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < kHeight; ++y) ok = EGifPutLine(gif, row.data(), kWidth) == GIF_OK;
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    ASSERT_TRUE(ok) << error;
  }
  std::string Junk(const std::string& name) {
    const std::string path = (folder_ / name).generic_string();
    std::ofstream(path, std::ios::binary) << "not a picture at all";
    return path;
  }

  // The first timer a driver makes is its tick; any later one (the pause mark's) is kept apart.
  // The driver reads setting_ and takes its pictures from `pictures`, by default the
  // record's list in its order.
  void Start(bool preview = false, std::unique_ptr<PictureSource> pictures = nullptr) {
    driver_.reset();
    timer_ = markTimer_ = panTimer_ = nullptr;
    pictures_ = pictures ? std::move(pictures)
                         : std::make_unique<PictureListSource>(setting_.PictureList, TMonitorMode::EachOwnPicture,
                                                               setting_.RandomImage);
    // The slide and mark timers are single-shot; the pan and zoom's frames come from a
    // repeating one.
    const auto makeTimer = [this](std::function<void()> fn, bool singleShot) -> std::unique_ptr<MainThreadTimer> {
      auto timer = std::make_unique<FakeTimer>(std::move(fn), !singleShot);
      if (!singleShot)
        panTimer_ = timer.get();
      else
        (timer_ ? markTimer_ : timer_) = timer.get();
      return timer;
    };
    driver_ = std::make_unique<TRunPlumescreen>(window_, setting_, *pictures_, SlideShowPictureOptions(setting_, preview),
                                                makeTimer);
  }
  // A sum over every pixel the surface shows.
  uint64_t ScreenSum() const {
    const Bitmap& screen = driver_->FSurface->Screen();
    uint64_t sum = 0;
    for (int32_t y = 0; y < screen.Height(); ++y)
      for (int32_t x = 0; x < screen.Width(); ++x) sum = sum * 31 + screen.PixelColor(x, y);
    return sum;
  }
  // The colour in the middle of what the surface shows (0 when it shows nothing).
  TColor Shown() const {
    const Bitmap& screen = driver_->FSurface->Screen();
    return screen.IsEmpty() ? 0 : screen.PixelColor(screen.Width() / 2, screen.Height() / 2);
  }

  std::filesystem::path folder_;
  TSaverSetting setting_;
  FakeWindow window_;
  FakeTimer* timer_ = nullptr;
  FakeTimer* markTimer_ = nullptr;
  FakeTimer* panTimer_ = nullptr;
  std::unique_ptr<PictureSource> pictures_;
  std::unique_ptr<TRunPlumescreen> driver_;
};

constexpr TColor kRed = RGB(200, 0, 0), kGreen = RGB(0, 200, 0), kBlue = RGB(0, 0, 200);

TEST_F(SlideShowDriverTest, ShowsTheListInOrderEachIntervalAfterTheLastTransition) {
  setting_.PictureList = {Picture("a.gif", kRed), Picture("b.gif", kGreen), Picture("c.gif", kBlue)};
  Start();
  ASSERT_NE(driver_->FSurface, nullptr);
  EXPECT_EQ(window_.shows, 1);
  EXPECT_EQ(timer_->ArmedMs(), 100);
  for (const TColor expected : {kRed, kGreen, kBlue, kRed}) {
    timer_->Fire();
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(timer_->ArmedMs(), 2000);
  }
  EXPECT_EQ(driver_->FCurrentIndex, 0);
}

// The keys that step: forward now, back through what was shown (then forward through it
// again before anything new), and a pause that holds the tick and shows its mark for a moment.
TEST_F(SlideShowDriverTest, StepsGoForwardAndBackAndThePauseHoldsTheTick) {
  setting_.PictureList = {Picture("a.gif", kRed), Picture("b.gif", kGreen), Picture("c.gif", kBlue)};
  Start();
  timer_->Fire();
  EXPECT_EQ(Shown(), kRed);
  driver_->StepForward();
  EXPECT_EQ(Shown(), kGreen);
  EXPECT_EQ(timer_->ArmedMs(), 2000) << "the interval starts again after a step";
  driver_->StepBack();
  EXPECT_EQ(Shown(), kRed);
  driver_->StepBack();
  EXPECT_EQ(Shown(), kRed) << "nothing was shown before the first picture";
  timer_->Fire();
  EXPECT_EQ(Shown(), kGreen) << "forward again through what was shown";
  driver_->StepForward();
  EXPECT_EQ(Shown(), kBlue);

  const uint64_t plain = ScreenSum();
  driver_->TogglePause();
  EXPECT_TRUE(driver_->Paused());
  EXPECT_EQ(timer_->ArmedMs(), 0) << "paused: no tick";
  ASSERT_NE(markTimer_, nullptr);
  EXPECT_EQ(markTimer_->ArmedMs(), TRunPlumescreen::kMarkMs);
  EXPECT_NE(ScreenSum(), plain) << "the pause mark is on screen";
  markTimer_->Fire();
  EXPECT_EQ(ScreenSum(), plain) << "the mark leaves the picture as it was";
  driver_->StepForward();
  EXPECT_EQ(Shown(), kRed);
  EXPECT_EQ(timer_->ArmedMs(), 0) << "a step keeps the pause";
  driver_->TogglePause();
  EXPECT_EQ(timer_->ArmedMs(), 2000);
  markTimer_->Fire();
  timer_->Fire();
  EXPECT_EQ(Shown(), kGreen);
}

// Whatever a tick finds, the show goes on: a tick that shows nothing arms the next one,
// soon while the screen is still empty; only an interval of 0 keeps a picture for good.
TEST_F(SlideShowDriverTest, EveryTickArmsTheNextUnlessThePictureStaysForGood) {
  struct Case {
    const char* name;
    int32_t interval;
    std::vector<std::string> list;  // "red", "junk" or "missing"
    std::vector<int> armedAfterEachTick;
    TColor shownAtEnd;
  };
  const std::vector<Case> cases = {
      {"missing first", 2, {"missing", "red"}, {100, 2000}, kRed},
      {"junk first", 2, {"junk", "red"}, {100, 2000}, kRed},
      {"junk after a picture", 2, {"red", "junk"}, {2000, 2000, 2000}, kRed},
      {"nothing usable", 5, {"junk", "missing"}, {100, 100, 100}, 0},
      {"interval 0", 0, {"red", "junk"}, {0}, kRed},
      {"negative interval", -3, {"red"}, {0}, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setting_.ImageInterval = c.interval;
    setting_.PictureList.clear();
    for (const std::string& entry : c.list) {
      if (entry == "red") setting_.PictureList.push_back(Picture("red.gif", kRed));
      if (entry == "junk") setting_.PictureList.push_back(Junk("junk.jpg"));
      if (entry == "missing") setting_.PictureList.push_back((folder_ / "gone.bmp").generic_string());
    }
    Start();
    for (const int armed : c.armedAfterEachTick) {
      timer_->Fire();
      EXPECT_EQ(timer_->ArmedMs(), armed);
    }
    EXPECT_EQ(Shown(), c.shownAtEnd);
    driver_.reset();
  }
}

// With PanZoom on, the picture shown moves on the second timer at the transition pace until
// the next tick, which ends it and shows the next picture; a picture kept for good stays still.
TEST_F(SlideShowDriverTest, PanZoomMovesTheHeldPictureBetweenTicks) {
  setting_.PanZoom = true;
  setting_.PictureList = {Picture("a.gif", kRed), Picture("b.gif", kGreen)};
  Start();
  ASSERT_NE(panTimer_, nullptr);
  EXPECT_EQ(panTimer_->ArmedMs(), 0) << "nothing shown yet";
  timer_->Fire();
  EXPECT_EQ(Shown(), kRed);
  EXPECT_TRUE(driver_->FSurface->PanZooming());
  EXPECT_EQ(panTimer_->ArmedMs(), PanZoomFrameMs(driver_->FSurface->Delay()));
  panTimer_->Fire();
  panTimer_->Fire();
  EXPECT_EQ(driver_->FSurface->PanZoomFramesDrawn(), 2u);
  EXPECT_EQ(Shown(), kRed);
  timer_->Fire();
  EXPECT_EQ(Shown(), kGreen);
  EXPECT_EQ(driver_->FSurface->PanZoomFramesDrawn(), 2u) << "the tick ended the last one";
  EXPECT_TRUE(driver_->FSurface->PanZooming()) << "and the next picture moves in turn";
  driver_->Stop();
  EXPECT_EQ(panTimer_->ArmedMs(), 0);
  EXPECT_FALSE(driver_->FSurface->PanZooming());

  driver_.reset();
  setting_.ImageInterval = 0;
  Start();
  timer_->Fire();
  EXPECT_EQ(Shown(), kRed);
  EXPECT_EQ(panTimer_->ArmedMs(), 0);
  EXPECT_FALSE(driver_->FSurface->PanZooming());
}

TEST_F(SlideShowDriverTest, SplashComesFirstAndOnlyOnce) {
  setting_.ShowSplash = true;
  setting_.SplashImage = Picture("splash.gif", kBlue);
  setting_.PictureList = {Picture("a.gif", kRed), Picture("b.gif", kGreen)};
  Start();
  for (const TColor expected : {kBlue, kRed, kGreen, kRed}) {
    timer_->Fire();
    EXPECT_EQ(Shown(), expected);
  }
}

// A picture tree listed in the background: the show starts with what has been found (never
// waiting for the whole tree) and goes on through the list as it grows, in its order.
TEST_F(SlideShowDriverTest, PicturesOfAFolderTreeListedInTheBackgroundAreShownAsTheyAreFound) {
  std::filesystem::create_directories(folder_ / "tree/sub");
  Picture("tree/a.gif", kRed);
  Picture("tree/sub/b.gif", kGreen);
  PictureList.clear();
  PictureListing::Start({TPictureEntry{(folder_ / "tree").generic_string() + "/", true}});
  // The list the listing fills, the program's own.
  Start(false, std::make_unique<PictureListSource>(PictureList, TMonitorMode::EachOwnPicture, false,
                                                   TListFilling::BackgroundListing));
  // Until the first picture is found each tick looks again soon; then the usual interval.
  int ticks = 0;
  while (Shown() != kRed && ticks++ < 500) {
    timer_->Fire();
    if (Shown() != kRed) {
      EXPECT_EQ(timer_->ArmedMs(), 100);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ASSERT_EQ(Shown(), kRed);
  EXPECT_EQ(timer_->ArmedMs(), 2000);
  PictureListing::Finish();
  timer_->Fire();
  EXPECT_EQ(Shown(), kGreen);
  EXPECT_EQ(PictureList.size(), 2u);
}

TEST_F(SlideShowDriverTest, ScrambledPicturesAreShownInTheClear) {
  setting_.ImageEncrypt = true;
  setting_.PictureList = {Picture("a.gif", kRed, true), Picture("b.gif", kGreen, true)};
  Start();
  timer_->Fire();
  EXPECT_EQ(Shown(), kRed);
  timer_->Fire();
  EXPECT_EQ(Shown(), kGreen);
}

// A disk that holds the reads of chosen files until the test lets them go. What the reads
// use is held by the reads themselves: one let go after its show has ended finds it there.
struct StallingDisk {
  std::mutex lock;
  std::condition_variable opened;
  bool open = false;

  static PictureReads::ReadFn Reader(const std::shared_ptr<StallingDisk>& disk) {
    return [disk](const std::string& path) {
      if (path.find("stall") != std::string::npos) {
        std::unique_lock<std::mutex> hold(disk->lock);
        disk->opened.wait(hold, [&] { return disk->open; });
      }
      std::ifstream in(path, std::ios::binary);
      if (!in) throw std::runtime_error("cannot open");
      return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
  }
  // Its folder "share" is a network share to the show (asked once per folder).
  static bool OnShare(const std::string& path) { return path.find("/share/") != std::string::npos; }
  void Open() {
    const std::lock_guard<std::mutex> hold(lock);
    open = true;
    opened.notify_all();
  }
};

// A picture on a share that does not answer holds up neither the next picture nor the show:
// the tick shows another picture read beside it, gives the held one up after ReadSeconds (the
// round skips it), and while nothing can be read it ticks again soon with the screen as it is.
TEST_F(SlideShowDriverTest, APictureOnAStalledDiskIsPassedOverAndGivenUpAfterItsDeadline) {
  const auto disk = std::make_shared<StallingDisk>();
  test::LogCapture log;
  setting_.ReadSeconds = 1;
  std::filesystem::create_directories(folder_ / "share");
  setting_.PictureList = {Picture("a.gif", kRed), Picture("share/stall-b.gif", kGreen), Picture("c.gif", kBlue)};
  Start();
  driver_->ReadPicturesWith(StallingDisk::Reader(disk), StallingDisk::OnShare);
  timer_->Fire();
  EXPECT_EQ(Shown(), kRed);
  timer_->Fire();
  EXPECT_EQ(Shown(), kBlue) << "c was read beside the stalled b";
  EXPECT_EQ(driver_->FCurrentIndex, 2);
  EXPECT_EQ(timer_->ArmedMs(), 2000);

  // Past the deadline the held read is given up, with a line that names it.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  timer_->Fire();
  EXPECT_EQ(Shown(), kRed);
  const std::vector<std::string> messages = log.Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "picture skipped: " + setting_.PictureList[1] + ": not read within 1 s"),
            messages.end());

  // Only stalled pictures: the screen stays as it is and the tick comes again soon.
  driver_.reset();
  setting_.PictureList = {Picture("share/stall-only.gif", kGreen)};
  Start();
  driver_->ReadPicturesWith(StallingDisk::Reader(disk), StallingDisk::OnShare);
  timer_->Fire();
  EXPECT_EQ(Shown(), 0u);
  EXPECT_EQ(timer_->ArmedMs(), TRunPlumescreen::kReadPollMs);
  disk->Open();
  for (int polls = 0; Shown() == 0u && polls < 100; ++polls) timer_->Fire();
  EXPECT_EQ(Shown(), kGreen) << "the read that came back late is shown";
  driver_.reset();

  driver_.reset();
}

}  // namespace
}  // namespace plume
