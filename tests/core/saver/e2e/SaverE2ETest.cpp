// The saver as a user meets it: started on a private X server with a saver folder of its
// own, watched through screenshots and driven with real input events.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/core/saver/e2e/TestBed.h"

namespace plume::e2e {
namespace {

constexpr int kW = 640, kH = 480;
constexpr Rgb kRed = 0xD02020, kGreen = 0x20C040, kBlue = 0x2040D0, kBlack = 0x000000, kWhite = 0xFFFFFF;

using Sections = std::map<std::string, std::map<std::string, std::string>>;

bool Near(Rgb a, Rgb b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40) return false;
  return true;
}

class SaverE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SaverRuntime().empty()) GTEST_SKIP() << "the saver has not been built";
    if (!ToolsPresent()) GTEST_SKIP() << "Xvfb or xdotool missing";
    x_ = std::make_unique<XServer>(kW, kH);
    ASSERT_TRUE(x_->Ok()) << "Xvfb did not start";
    folder_ = std::make_unique<SaverFolder>();
    ASSERT_FALSE(folder_->Dir().empty());
  }

  // Settings for a quick show: list order, one second between pictures, fastest speed.
  static Sections QuickShow(Sections extra = {}) {
    Sections s{{"Set", {{"RandomImage", "0"}, {"ImageInterval", "1"}, {"EffectSpeed2", "1"}, {"PlayMusic", "0"}}}};
    for (const auto& [section, keys] : extra)
      for (const auto& [k, v] : keys) s[section][k] = v;
    return s;
  }

  std::unique_ptr<SaverProcess> Start(const std::vector<std::string>& args = {"/s"}) {
    return std::make_unique<SaverProcess>(*folder_, *x_, args);
  }

  bool CentreShows(Rgb colour, milliseconds limit) {
    return WaitUntil([&] { return Near(x_->Pixel(kW / 2, kH / 2), colour); }, limit);
  }

  // Starts a full-screen show of one red picture and waits until it is on screen.
  std::unique_ptr<SaverProcess> StartRedShow(Sections settings) {
    const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed);
    folder_->WriteSettings(settings, {red});
    auto saver = Start();
    EXPECT_TRUE(CentreShows(kRed, milliseconds(5000))) << "the first picture never appeared";
    return saver;
  }

  void Key(const std::string& name) { x_->Tool({"xdotool", "key", name}); }
  // Mouse moves spaced out so that the toolkit does not merge them into one.
  void MoveMouse(int moves, int from = 0) {
    for (int i = 0; i < moves; ++i) {
      x_->Tool({"xdotool", "mousemove", std::to_string(100 + 13 * (from + i)), std::to_string(100 + 7 * (from + i))});
      std::this_thread::sleep_for(milliseconds(40));
    }
  }
  void Click(int button) { x_->Tool({"xdotool", "click", std::to_string(button)}); }

  std::unique_ptr<XServer> x_;
  std::unique_ptr<SaverFolder> folder_;
};

TEST_F(SaverE2E, ShowsPicturesInOrderWithTheIntervalBetween) {
  const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed);
  const std::string green = folder_->AddPicture("green.bmp", 200, 150, kGreen);
  folder_->WriteSettings(QuickShow(), {red, green});
  auto saver = Start();
  ASSERT_TRUE(CentreShows(kRed, milliseconds(5000)));
  const auto redShown = Clock::now();
  // The whole screen is the saver's: black around the picture, no frame anywhere.
  EXPECT_TRUE(Near(x_->Pixel(2, 2), kBlack));
  EXPECT_TRUE(Near(x_->Pixel(kW - 3, kH - 3), kBlack));
  ASSERT_TRUE(CentreShows(kGreen, milliseconds(4000)));
  const auto gap = std::chrono::duration_cast<milliseconds>(Clock::now() - redShown).count();
  EXPECT_GE(gap, 800) << "the second picture came before the interval";
  ASSERT_TRUE(CentreShows(kRed, milliseconds(4000))) << "the list starts again after its last entry";
  EXPECT_TRUE(saver->Running());
}

// With the toolkit scaling everything by 2 (as Xft.dpi: 192 or QT_SCALE_FACTOR=2 do), the
// show is drawn at the display's own pixels: 1-pixel checks stay intact.
TEST_F(SaverE2E, OnADisplayAtScaleTwoThePictureKeepsItsPixels) {
  const std::string checks = folder_->Dir() + "/pics/checks.bmp";
  WriteChecksBmp(checks, kW, kH);
  folder_->WriteSettings(QuickShow(), {checks});
  setenv("QT_SCALE_FACTOR", "2", 1);
  auto saver = Start();
  unsetenv("QT_SCALE_FACTOR");
  const auto intact = [&] {
    for (int y = kH / 2 - 20; y < kH / 2 + 20; ++y)
      for (int x = kW / 2 - 20; x < kW / 2 + 20; ++x)
        if (!Near(x_->Pixel(x, y), (x + y) % 2 == 0 ? kWhite : kBlack)) return false;
    return true;
  };
  EXPECT_TRUE(WaitUntil(intact, milliseconds(5000))) << std::hex << x_->Pixel(kW / 2, kH / 2) << " "
                                                     << x_->Pixel(kW / 2 + 1, kH / 2);
}

TEST_F(SaverE2E, IntervalZeroKeepsTheFirstPicture) {
  const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed);
  const std::string green = folder_->AddPicture("green.bmp", 200, 150, kGreen);
  folder_->WriteSettings(QuickShow({{"Set", {{"ImageInterval", "0"}}}}), {red, green});
  auto saver = Start();
  ASSERT_TRUE(CentreShows(kRed, milliseconds(5000)));
  EXPECT_FALSE(CentreShows(kGreen, milliseconds(2000))) << "an interval of 0 still changed the picture";
  EXPECT_TRUE(saver->Running());
}

TEST_F(SaverE2E, SplashComesFirstThenTheList) {
  const std::string splash = folder_->AddPicture("splash.bmp", 200, 150, kBlue);
  const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed);
  folder_->WriteSettings(QuickShow({{"Set", {{"ShowSplash", "1"}, {"SplashImage", splash}}}}), {red});
  auto saver = Start();
  ASSERT_TRUE(CentreShows(kBlue, milliseconds(5000))) << "no splash";
  ASSERT_TRUE(CentreShows(kRed, milliseconds(4000))) << "the list did not follow the splash";
}

TEST_F(SaverE2E, AnUnusableFirstPictureDoesNotStopTheShow) {
  // The first entry exists but is no picture: nothing can be shown for it, and the show
  // goes on with the next entry instead of staying black.
  const std::string broken = folder_->Dir() + "/pics/broken.bmp";
  std::ofstream(broken) << "BM this is not a bitmap";
  const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed);
  folder_->WriteSettings(QuickShow(), {broken, red});
  auto saver = Start();
  EXPECT_TRUE(CentreShows(kRed, milliseconds(4000)));
}

TEST_F(SaverE2E, CaptionSitsCentredAtTheBottom) {
  const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed);
  const std::string green = folder_->AddPicture("Quiet.bmp", 200, 150, kGreen);
  // Position 3: centred at the bottom of the screen; an empty table line hides a caption.
  folder_->WriteSettings(QuickShow({{"Caption", {{"Position", "3"}, {"FontSize", "20"}, {"FontColor", "16777215"}}},
                                    {"captions", {{"RED.BMP", "Sunset over the bay"}, {"quiet.bmp", ""}}}}),
                         {red, green});
  auto saver = Start();
  ASSERT_TRUE(CentreShows(kRed, milliseconds(5000)));
  std::optional<XServer::Box> caption;
  ASSERT_TRUE(WaitUntil([&] { return (caption = x_->BoundsNotOf(kBlack, 0, kH / 2 + 80, kW, kH)).has_value(); },
                        milliseconds(2000)))
      << "no caption below the picture";
  EXPECT_GE(caption->y0, kH - 80) << "the caption is not at the bottom";
  EXPECT_LE(caption->y1, kH - 5);
  EXPECT_NEAR((caption->x0 + caption->x1) / 2, kW / 2, 12) << "the caption is not centred";
  EXPECT_GT(caption->x1 - caption->x0, 100) << "too narrow for the caption text";
  EXPECT_TRUE(Near(x_->Pixel((caption->x0 + caption->x1) / 2, kH / 2), kRed));

  ASSERT_TRUE(CentreShows(kGreen, milliseconds(4000)));
  EXPECT_FALSE(x_->BoundsNotOf(kBlack, 0, kH / 2 + 80, kW, kH).has_value()) << "an empty caption line was shown";
}

TEST_F(SaverE2E, DefaultSettingsKeyEndsButMouseMovesDoNot) {
  auto saver = StartRedShow(QuickShow());
  MoveMouse(12);
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(saver->Running()) << "mouse moves ended the saver";
  Key("a");
  EXPECT_EQ(saver->WaitExit(milliseconds(3000)), 0) << "a key did not end the saver";
}

// With StepKeys the arrows step through the list at once, the space bar holds the show with a
// mark that goes again, and any other key still ends it.
TEST_F(SaverE2E, StepKeysStepAndPauseAndOtherKeysStillEndTheShow) {
  const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed);
  const std::string green = folder_->AddPicture("green.bmp", 200, 150, kGreen);
  const std::string blue = folder_->AddPicture("blue.bmp", 200, 150, kBlue);
  folder_->WriteSettings(QuickShow({{"Set", {{"StepKeys", "1"}, {"ImageInterval", "60"}}}}), {red, green, blue});
  auto saver = Start();
  ASSERT_TRUE(CentreShows(kRed, milliseconds(5000)));
  Key("Right");
  ASSERT_TRUE(CentreShows(kGreen, milliseconds(3000))) << "the right arrow did not step";
  Key("Left");
  ASSERT_TRUE(CentreShows(kRed, milliseconds(3000))) << "the left arrow did not go back";
  // The pause mark: two white bars in the picture's top right corner (the picture is centred,
  // its mark a twelfth of its height with a third of that as margin).
  const int markX = (kW + 200) / 2 - 4 - 12 + 3, markY = (kH - 150) / 2 + 4 + 6;
  Key("space");
  EXPECT_TRUE(WaitUntil([&] { return Near(x_->Pixel(markX, markY), kWhite); }, milliseconds(1400))) << "no pause mark";
  EXPECT_TRUE(WaitUntil([&] { return Near(x_->Pixel(markX, markY), kRed); }, milliseconds(3000))) << "the mark stayed";
  ASSERT_TRUE(saver->Running()) << "a step key ended the show";
  Key("Right");
  ASSERT_TRUE(CentreShows(kGreen, milliseconds(3000))) << "no step while paused";
  Key("a");
  EXPECT_EQ(saver->WaitExit(milliseconds(3000)), 0) << "another key did not end the saver";
}

TEST_F(SaverE2E, DefaultSettingsClickEndsTheSaver) {
  for (int button : {1, 3}) {
    SCOPED_TRACE(button);
    auto saver = StartRedShow(QuickShow());
    Click(2);  // the middle button never ends it
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_TRUE(saver->Running());
    Click(button);
    EXPECT_EQ(saver->WaitExit(milliseconds(3000)), 0);
  }
}

TEST_F(SaverE2E, WithMouseMoveTheSeventhMoveEndsTheSaverAndSixDoNot) {
  auto saver = StartRedShow(QuickShow({{"Set", {{"MouseMove", "1"}}}}));
  MoveMouse(6);
  std::this_thread::sleep_for(milliseconds(2200));  // the allowance is reset every 2 s
  ASSERT_TRUE(saver->Running()) << "six moves ended the saver";
  // Seven moves in one allowance period; a reset falling inside the burst spares the
  // saver, so a second burst is allowed.
  bool ended = false;
  for (int burst = 0; burst < 2 && !ended; ++burst) {
    MoveMouse(7, 10 * (burst + 1));
    ended = saver->WaitExit(milliseconds(1000)).has_value();
  }
  EXPECT_TRUE(ended) << "seven moves within two seconds did not end the saver";
}

TEST_F(SaverE2E, OnlyEscEndsTheSaverWhenSoSet) {
  auto saver = StartRedShow(QuickShow({{"Set", {{"OnlyEscKeyExit", "1"}, {"MouseMove", "1"}, {"MousePress", "1"}}}}));
  Key("a");
  Key("Return");
  Click(1);
  Click(3);
  MoveMouse(10);
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(saver->Running()) << "an input other than ESC ended the saver";
  Key("Escape");
  EXPECT_EQ(saver->WaitExit(milliseconds(3000)), 0);
}

TEST_F(SaverE2E, SecondCopyEndsAtOnce) {
  auto first = StartRedShow(QuickShow());
  auto second = Start();
  EXPECT_EQ(second->WaitExit(milliseconds(2000)), 0) << "the second copy kept running";
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(Near(x_->Pixel(kW / 2, kH / 2), kRed));
}

TEST_F(SaverE2E, PreviewDrawsInsideItsParentOnlyAndEndsWithIt) {
  const std::string red = folder_->AddPicture("red.bmp", 400, 300, kRed);
  folder_->WriteSettings(QuickShow({{"Caption", {{"Position", "3"}, {"FontSize", "20"}}}}), {red});
  const int px = 100, py = 80, pw = 240, ph = 180;
  const unsigned long parent = x_->CreateWindow(px, py, pw, ph, kBlue);
  ASSERT_TRUE(Near(x_->Pixel(px + pw / 2, py + ph / 2), kBlue));
  auto saver = Start({"/p", std::to_string(parent)});
  ASSERT_TRUE(WaitUntil([&] { return Near(x_->Pixel(px + pw / 2, py + ph / 2), kRed); }, milliseconds(5000)))
      << "the preview never drew in its window";
  std::this_thread::sleep_for(milliseconds(300));
  // The picture fills the parent; the frame and caption bar lie outside it, and nothing
  // is drawn beyond the parent.
  EXPECT_FALSE(x_->BoundsNotOf(kRed, px + 4, py + 4, px + pw - 4, py + ph - 4, 40).has_value())
      << "the preview does not cover its parent with the picture";
  EXPECT_FALSE(x_->BoundsNotOf(kBlack, 0, 0, kW, py).has_value()) << "drawn above the parent";
  EXPECT_FALSE(x_->BoundsNotOf(kBlack, 0, py + ph, kW, kH).has_value()) << "drawn below the parent";
  EXPECT_FALSE(x_->BoundsNotOf(kBlack, 0, py, px, py + ph).has_value()) << "drawn left of the parent";
  EXPECT_FALSE(x_->BoundsNotOf(kBlack, px + pw, py, kW, py + ph).has_value()) << "drawn right of the parent";

  Key("a");
  Click(1);
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(saver->Running()) << "input ended the preview";

  x_->DestroyWindow(parent);
  EXPECT_TRUE(saver->WaitExit(milliseconds(3000)).has_value()) << "the preview outlived its parent";
}

TEST_F(SaverE2E, ShowInAWindowHandedOverByADaemon) {
  // A screen-saver daemon hands the show its own window and keeps input to itself.
  const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed);
  folder_->WriteSettings(QuickShow(), {red});
  const int wx = 60, wy = 40, ww = 400, wh = 300;
  const unsigned long handed = x_->CreateWindow(wx, wy, ww, wh, kBlue);
  auto saver = Start({"-window-id", std::to_string(handed)});
  ASSERT_TRUE(WaitUntil([&] { return Near(x_->Pixel(wx + ww / 2, wy + wh / 2), kRed); }, milliseconds(5000)));
  EXPECT_TRUE(Near(x_->Pixel(wx + 5, wy + 5), kBlack)) << "the window is not covered in the show's black";
  EXPECT_FALSE(x_->BoundsNotOf(kBlack, 0, wy + wh, kW, kH).has_value()) << "drawn outside the window";
  Key("a");
  Click(1);
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(saver->Running()) << "input is the daemon's, not the show's";
  x_->DestroyWindow(handed);
  EXPECT_TRUE(saver->WaitExit(milliseconds(3000)).has_value()) << "the show outlived its window";
}

TEST_F(SaverE2E, EveryMonitorIsCoveredAsTheSettingsSay) {
  // Two X screens, of different sizes: a monitor each.
  XServer two(kW, kH, 480, 360);
  ASSERT_TRUE(two.Ok());
  const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed);
  const std::string green = folder_->AddPicture("green.bmp", 200, 150, kGreen);
  struct Case {
    const char* monitors;
    Rgb first, second;
  };
  // Pictures in list order, the next ones not before 30 s; the background colour blue.
  for (const Case& c : {Case{"0", kRed, kGreen}, Case{"1", kRed, kRed}, Case{"2", kRed, kBlue}}) {
    SCOPED_TRACE(std::string("Monitors=") + c.monitors);
    folder_->WriteSettings(QuickShow({{"Set", {{"Monitors", c.monitors}, {"ImageInterval", "30"}, {"BackgroundColor", "13647904"}}}}),
                           {red, green});
    SaverProcess saver(*folder_, two, {"/s"});
    // Which monitor's slide show asks first for a picture is the timers' affair.
    const auto shows = [&](Rgb first, Rgb second) {
      return Near(two.Pixel(kW / 2, kH / 2, 0), first) && Near(two.Pixel(240, 180, 1), second);
    };
    EXPECT_TRUE(WaitUntil([&] { return shows(c.first, c.second) || shows(c.second, c.first); }, milliseconds(5000)))
        << "first monitor " << std::hex << two.Pixel(kW / 2, kH / 2, 0) << ", second " << two.Pixel(240, 180, 1);
    two.Tool({"xdotool", "key", "Escape"});
    EXPECT_EQ(saver.WaitExit(milliseconds(3000)), 0) << "a key ends the show on every monitor";
  }
}

TEST_F(SaverE2E, ADaemonsCopiesForTwoMonitorsRunSideBySide) {
  // A daemon with two monitors starts one copy for each of its windows.
  const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed);
  folder_->WriteSettings(QuickShow(), {red});
  const int w = 200, h = 150, y = 40, left = 20, right = 300;
  const unsigned long first = x_->CreateWindow(left, y, w, h, kBlue);
  const unsigned long second = x_->CreateWindow(right, y, w, h, kBlue);
  auto one = Start({"-window-id", std::to_string(first)});
  auto two = Start({"-window-id", std::to_string(second)});
  EXPECT_TRUE(WaitUntil([&] { return Near(x_->Pixel(left + w / 2, y + h / 2), kRed); }, milliseconds(5000)));
  EXPECT_TRUE(WaitUntil([&] { return Near(x_->Pixel(right + w / 2, y + h / 2), kRed); }, milliseconds(5000)))
      << "the second copy did not draw";
  EXPECT_TRUE(one->Running());
  EXPECT_TRUE(two->Running());
  x_->DestroyWindow(first);
  x_->DestroyWindow(second);
  EXPECT_TRUE(one->WaitExit(milliseconds(3000)).has_value());
  EXPECT_TRUE(two->WaitExit(milliseconds(3000)).has_value());
}

TEST_F(SaverE2E, PreviewWithoutAParentIsAnOrdinaryWindow) {
  const std::string red = folder_->AddPicture("red.bmp", 400, 300, kRed);
  folder_->WriteSettings(QuickShow(), {red});
  auto saver = Start({"/p", "0"});
  // The design place and size: 517 x 392 at (235, 129); no window manager moves it here.
  ASSERT_TRUE(WaitUntil([&] { return Near(x_->Pixel(235 + 517 / 2, 129 + 392 / 2), kRed); }, milliseconds(5000)));
  const auto box = x_->BoundsNotOf(kBlack, 0, 0, kW, kH);
  ASSERT_TRUE(box.has_value());
  EXPECT_GE(box->x0, 235);
  EXPECT_GE(box->y0, 129);
  EXPECT_LE(box->x1, std::min(kW, 235 + 517));
  EXPECT_LE(box->y1, std::min(kH, 129 + 392));
  EXPECT_TRUE(saver->Running());
}

TEST_F(SaverE2E, PreviewOfAWindowThatDoesNotExistEnds) {
  const std::string red = folder_->AddPicture("red.bmp", 400, 300, kRed);
  folder_->WriteSettings(QuickShow(), {red});
  const unsigned long gone = x_->CreateWindow(10, 10, 50, 50, kBlue);
  x_->DestroyWindow(gone);
  auto saver = Start({"/p", std::to_string(gone)});
  EXPECT_TRUE(saver->WaitExit(milliseconds(4000)).has_value());
  EXPECT_FALSE(x_->BoundsNotOf(kBlack, 0, 0, kW, kH).has_value()) << "drew although it had no window to draw in";
}

TEST_F(SaverE2E, ByteComplementedPicturesShowWithoutAClearCopyOnDisk) {
  const std::string red = folder_->AddPicture("red.bmp", 200, 150, kRed, true);
  const std::string green = folder_->AddPicture("green.bmp", 200, 150, kGreen, true);
  folder_->WriteSettings(QuickShow({{"Set", {{"ImageEncrypt", "1"}}}}), {red, green});
  auto saver = Start();
  bool clearCopySeen = false;
  const auto watchDisk = [&] {
    if (!folder_->FilesNamed("tempimagefile").empty()) clearCopySeen = true;
    return false;
  };
  ASSERT_TRUE(WaitUntil([&] { watchDisk(); return Near(x_->Pixel(kW / 2, kH / 2), kRed); }, milliseconds(5000)));
  ASSERT_TRUE(WaitUntil([&] { watchDisk(); return Near(x_->Pixel(kW / 2, kH / 2), kGreen); }, milliseconds(4000)));
  EXPECT_FALSE(clearCopySeen) << "a descrambled copy was written to disk";
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::is_empty(folder_->TempDir(), ec)) << "files left in the temporary directory";
}

// Shuffled folders come from the photo library's index, which the show walks and watches: a
// picture copied into the folder during the show reaches it, and the index's command sees it.
TEST_F(SaverE2E, APictureCopiedIntoTheLibraryDuringTheShowIsShownAndIndexed) {
  folder_->AddPicture("red.bmp", 200, 150, kRed);
  folder_->WriteSettings(QuickShow({{"Set", {{"RandomImage", "1"}, {"AllPictureFolders", "1"}}}}),
                         {folder_->Dir() + "/pics/"});
  auto saver = Start();
  ASSERT_TRUE(CentreShows(kRed, milliseconds(5000)));
  // Written beside the folder, then moved in whole, as a copy from a phone lands.
  const std::string green = folder_->AddPicture("green.bmp", 200, 150, kGreen);
  std::filesystem::create_directories(folder_->Dir() + "/pics/new");
  std::filesystem::rename(green, folder_->Dir() + "/pics/new/green.bmp");
  EXPECT_TRUE(CentreShows(kGreen, milliseconds(30000))) << "the new picture never came";
  EXPECT_TRUE(saver->Running());

  const std::string command = "XDG_CACHE_HOME='" + folder_->CacheDir() + "' '" + PLUME_BIN_DIR +
                              "/plumesaver-library' '" + folder_->SettingsFile() + "' status --json";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string out;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_NE(out.find("\"pictures\": 2,"), std::string::npos) << out;
  EXPECT_NE(out.find("\"unreachable\": 0,"), std::string::npos) << out;
}

// A share whose reads hang (its server asleep) holds up neither the show nor its end: the
// pictures on the local disk are shown, the stalled ones never, and the saver ends at once.
TEST_F(SaverE2E, AShareWhoseReadsHangHoldsUpNeitherTheShowNorItsEnd) {
  const std::string source = folder_->Dir() + "/share-files";
  std::filesystem::create_directories(source);
  for (int i = 0; i < 4; ++i)
    std::filesystem::rename(folder_->AddPicture("stall" + std::to_string(i) + ".bmp", 200, 150, kGreen),
                            source + "/stall" + std::to_string(i) + ".bmp");
  StallingShare share(source, folder_->Dir() + "/pics/share");
  if (!share.Ok()) GTEST_SKIP() << share.Why();
  std::filesystem::create_directories(folder_->Dir() + "/pics/local");
  for (const auto& [name, colour] : {std::pair{"red.bmp", kRed}, std::pair{"blue.bmp", kBlue}})
    std::filesystem::rename(folder_->AddPicture(name, 200, 150, colour), folder_->Dir() + "/pics/local/" + name);
  folder_->WriteSettings(
      QuickShow({{"Set", {{"RandomImage", "1"}, {"AllPictureFolders", "1"}, {"ReadSeconds", "1"}}}}),
      {folder_->Dir() + "/pics/"});
  auto saver = Start();
  ASSERT_TRUE(WaitUntil([&] { return Near(x_->Pixel(kW / 2, kH / 2), kRed) || Near(x_->Pixel(kW / 2, kH / 2), kBlue); },
                        milliseconds(5000)))
      << "no picture came while the share stalled";
  // Both local pictures come round, again and again, and a stalled one never shows.
  bool red = false, blue = false, green = false;
  WaitUntil(
      [&] {
        const Rgb centre = x_->Pixel(kW / 2, kH / 2);
        red = red || Near(centre, kRed);
        blue = blue || Near(centre, kBlue);
        green = green || Near(centre, kGreen);
        return false;
      },
      milliseconds(6000));
  EXPECT_TRUE(red && blue) << "red " << red << ", blue " << blue;
  EXPECT_FALSE(green) << "a picture whose read hangs was shown";
  ASSERT_TRUE(saver->Running());

  // Reads still hang in the share's threads; the saver ends without them.
  const auto asked = Clock::now();
  Key("a");
  const std::optional<int> status = saver->WaitExit(milliseconds(5000));
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - asked).count();
  ASSERT_TRUE(status) << "the saver did not end while reads hung";
  EXPECT_EQ(*status, 0);
  RecordProperty("exit_ms", static_cast<int>(took));
  EXPECT_LT(took, 3000) << "the end waited on the stalled reads";
}

}  // namespace
}  // namespace plume::e2e
