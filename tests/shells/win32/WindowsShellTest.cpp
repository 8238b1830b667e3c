// The Windows saver as a user meets it, under 64-bit Wine on a private X server: a renamed
// copy of the .scr beside its own settings file, watched through screenshots and driven
// with real input events; the preview through the window tree of a host program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "core/Version.h"
#include "tests/core/music/support/SoundFixtures.h"
#include "tests/core/music/support/SoundServer.h"
#include "tests/core/saver/e2e/TestBed.h"
#include "tests/shells/win32/WineBed.h"
// Last: its macros (None, Bool...) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plume::wine {
namespace {

namespace fs = std::filesystem;
using e2e::Rgb;
using e2e::WaitUntil;
using e2e::XServer;

constexpr int kW = 640, kH = 480;
constexpr Rgb kRed = 0xD02020, kGreen = 0x20C040, kBlue = 0x2040D0, kBlack = 0x000000, kWhite = 0xFFFFFF;
// Wine's first start of a program in a session is slow.
constexpr milliseconds kFirstPicture{20000};

using Sections = std::map<std::string, std::map<std::string, std::string>>;

bool Near(Rgb a, Rgb b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40) return false;
  return true;
}

// What `file` says of a program.
std::string FileType(const std::string& path) {
  std::string out;
  if (FILE* p = popen(("file -b '" + path + "'").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// A picture whose every pixel differs from its neighbours and from black: (x, y) holds this.
Rgb PatternPixel(int x, int y) {
  return static_cast<Rgb>(0x400000 | ((x * 5) & 0x3F) << 18 | ((y * 7) & 0xFF) << 8 | ((x + 3 * y) & 0xFF));
}

class WindowsShell : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (SaverScr().empty() || !WinePresent() || !e2e::ToolsPresent()) return;
    x_ = new XServer(kW, kH);
    if (!x_->Ok()) return;
    session_ = new WineSession(Win64BuildDir() + "/wine-shell", x_->Name());
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
    delete x_;
    x_ = nullptr;
  }

  void SetUp() override {
    if (SaverScr().empty()) GTEST_SKIP() << "build-win64/bin/plumesaver.scr has not been built";
    if (!WinePresent() || !e2e::ToolsPresent()) GTEST_SKIP() << "wine64, Xvfb or xdotool missing";
    ASSERT_TRUE(x_ && x_->Ok()) << "Xvfb did not start";
    ASSERT_TRUE(session_ && session_->Ok()) << "the Wine prefix could not be made";
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = Win64BuildDir() + "/shell-test/" + test->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/pics");
    // A saver is a renamed copy of the runtime with its settings file beside it.
    fs::copy_file(SaverScr(), Scr());
  }

  std::string Scr() const { return dir_ + "/Holiday Show.scr"; }

  // A quick show of the pictures folder (list order, one second apart, immediate changes)
  // with `extra` settings on top.
  void WriteSettings(Sections extra = {}) {
    Sections s{{"Set", {{"RandomImage", "0"}, {"ImageInterval", "1"}, {"EffectSpeed2", "1"}, {"PlayMusic", "0"}}}};
    for (const auto& [section, keys] : extra)
      for (const auto& [k, v] : keys) s[section][k] = v;
    std::ofstream out(dir_ + "/Holiday Show.002");
    for (const auto& [section, keys] : s) {
      out << "[" << section << "]\r\n";
      for (const auto& [k, v] : keys) out << k << "=" << v << "\r\n";
    }
    out << "[Transitions]\r\n";  // every style off but the immediate change (style s: key 3s)
    for (int style = 1; style < 128; ++style) out << 3 * style << "=0\r\n";
    out << "[Pictures]\r\n" << WindowsPath(dir_ + "/pics/") << "=1\r\n";
  }

  void AddPicture(const std::string& name, Rgb colour) { e2e::WriteSolidBmp(dir_ + "/pics/" + name, 200, 150, colour); }

  std::unique_ptr<WineProcess> Start(const std::vector<std::string>& args = {"/s"}) {
    std::vector<std::string> argv{Scr()};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<WineProcess>(*session_, argv);
  }

  bool CentreShows(Rgb colour, milliseconds limit) {
    return WaitUntil([&] { return Near(x_->Pixel(kW / 2, kH / 2), colour); }, limit);
  }

  // A show of one red picture, on screen.
  std::unique_ptr<WineProcess> StartRedShow(Sections extra = {}) {
    AddPicture("red.bmp", kRed);
    WriteSettings(std::move(extra));
    auto saver = Start();
    EXPECT_TRUE(CentreShows(kRed, kFirstPicture)) << "the picture never appeared";
    return saver;
  }

  void Key(const std::string& name) { x_->Tool({"xdotool", "key", name}); }
  void MoveMouse(int moves) {
    for (int i = 0; i < moves; ++i) {
      x_->Tool({"xdotool", "mousemove", std::to_string(100 + 13 * i), std::to_string(100 + 7 * i)});
      std::this_thread::sleep_for(milliseconds(40));
    }
  }
  void Click(int button) { x_->Tool({"xdotool", "click", std::to_string(button)}); }

  static XServer* x_;
  static WineSession* session_;
  std::string dir_;
};

XServer* WindowsShell::x_ = nullptr;
WineSession* WindowsShell::session_ = nullptr;

TEST_F(WindowsShell, ShowsTheFolderOfItsSettingsFileInListOrder) {
  AddPicture("b-green.bmp", kGreen);
  AddPicture("a-red.bmp", kRed);
  WriteSettings();
  auto saver = Start();
  ASSERT_TRUE(CentreShows(kRed, kFirstPicture)) << "the first picture never appeared";
  // The whole screen is the saver's: black around the picture, no frame anywhere.
  EXPECT_TRUE(Near(x_->Pixel(2, 2), kBlack));
  EXPECT_TRUE(Near(x_->Pixel(kW - 3, kH - 3), kBlack));
  ASSERT_TRUE(CentreShows(kGreen, milliseconds(5000))) << "the second picture never came";
  ASSERT_TRUE(CentreShows(kRed, milliseconds(5000))) << "the list did not start again";
  EXPECT_TRUE(saver->Running());
}

TEST_F(WindowsShell, PicturePixelsReachTheScreenUnchanged) {
  // An odd width pads every source row: a wrong row length, a flipped or shifted copy of
  // the engine's rows shows here.
  constexpr int w = 203, h = 151;
  e2e::WriteBmp(dir_ + "/pics/pattern.bmp", w, h, PatternPixel);
  WriteSettings();
  auto saver = Start();
  std::optional<XServer::Box> box;
  ASSERT_TRUE(WaitUntil(
      [&] { return (box = x_->BoundsNotOf(kBlack, 0, 0, kW, kH, 8)) && box->x1 - box->x0 == w && box->y1 - box->y0 == h; },
      kFirstPicture))
      << "no picture of its own size on screen";
  EXPECT_NEAR((box->x0 + box->x1) / 2, kW / 2, 1) << "not centred";
  XImage* image = XGetImage(x_->Display(), DefaultRootWindow(x_->Display()), box->x0, box->y0, w, h, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((XGetPixel(image, x, y) & 0xFFFFFF) != PatternPixel(x, y) && ++wrong <= 3)
        ADD_FAILURE() << "pixel " << x << "," << y << " differs";
  XDestroyImage(image);
  EXPECT_EQ(wrong, 0);
}

TEST_F(WindowsShell, KeyEndsItButMouseMovesUnderTheAllowanceDoNot) {
  auto saver = StartRedShow({{"Set", {{"MouseMove", "1"}}}});
  MoveMouse(4);
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(saver->Running()) << "mouse moves under the allowance ended the saver";
  Key("a");
  EXPECT_EQ(saver->WaitExit(milliseconds(5000)), 0) << "a key did not end the saver";
}

// With StepKeys the arrows step at once, the space bar holds the show with a mark that goes
// again, and any other key still ends it.
TEST_F(WindowsShell, StepKeysStepAndPauseAndOtherKeysStillEndIt) {
  AddPicture("a-red.bmp", kRed);
  AddPicture("b-green.bmp", kGreen);
  AddPicture("c-blue.bmp", kBlue);
  WriteSettings({{"Set", {{"StepKeys", "1"}, {"ImageInterval", "60"}}}});
  auto saver = Start();
  ASSERT_TRUE(CentreShows(kRed, kFirstPicture)) << "the first picture never appeared";
  Key("Right");
  ASSERT_TRUE(CentreShows(kGreen, milliseconds(4000))) << "the right arrow did not step";
  Key("Left");
  ASSERT_TRUE(CentreShows(kRed, milliseconds(4000))) << "the left arrow did not go back";
  // The pause mark's bars in the centred picture's top right corner.
  const int markX = (kW + 200) / 2 - 4 - 12 + 3, markY = (kH - 150) / 2 + 4 + 6;
  Key("space");
  EXPECT_TRUE(WaitUntil([&] { return Near(x_->Pixel(markX, markY), kWhite); }, milliseconds(1400)))
      << "no pause mark";
  EXPECT_TRUE(WaitUntil([&] { return Near(x_->Pixel(markX, markY), kRed); }, milliseconds(4000))) << "the mark stayed";
  ASSERT_TRUE(saver->Running()) << "a step key ended the saver";
  Key("a");
  EXPECT_EQ(saver->WaitExit(milliseconds(5000)), 0) << "another key did not end the saver";
}

TEST_F(WindowsShell, OnlyEscEndsItWhenSoSet) {
  auto saver = StartRedShow({{"Set", {{"OnlyEscKeyExit", "1"}, {"MouseMove", "1"}, {"MousePress", "1"}}}});
  Key("a");
  Click(1);
  MoveMouse(10);
  std::this_thread::sleep_for(milliseconds(300));
  ASSERT_TRUE(saver->Running()) << "an input other than ESC ended the saver";
  Key("Escape");
  EXPECT_EQ(saver->WaitExit(milliseconds(5000)), 0);
}

TEST_F(WindowsShell, SecondCopyEndsAtOnce) {
  auto first = StartRedShow();
  auto second = Start();
  EXPECT_EQ(second->WaitExit(milliseconds(10000)), 0) << "the second copy kept running";
  EXPECT_TRUE(first->Running());
  EXPECT_TRUE(Near(x_->Pixel(kW / 2, kH / 2), kRed));
}

// --version answers on standard output even while a show holds the single-instance mutex,
// and leaves the show running.
TEST_F(WindowsShell, VersionIsPrintedWhileAShowRuns) {
  auto show = StartRedShow();
  std::string output;
  EXPECT_EQ(session_->Run({Scr(), "--version"}, milliseconds(20000), &output), 0);
  EXPECT_EQ(output, "plumesaver " + std::string(plume::kVersion) + "\r\n");
  EXPECT_TRUE(show->Running());
}

TEST_F(WindowsShell, ConfigurationModesShowTheSettingsDialog) {
  // The dialog's own behaviour has its tests (tests/shells/win32/dialog); here the command lines
  // that lead to it.
  WriteSettings();
  const std::string settings = dir_ + "/Holiday Show.002";
  const auto before = fs::last_write_time(settings);
  const auto dialogShown = [&] { return x_->Tool({"xdotool", "search", "--name", "Image Saver Setting"}) == 0; };
  const std::vector<std::vector<std::string>> commandLines = {{}, {"/c"}, {"/c:1234"}, {"/p"}};
  for (const auto& args : commandLines) {
    SCOPED_TRACE(args.empty() ? std::string("no argument") : args[0]);
    {
      auto saver = Start(args);
      EXPECT_TRUE(WaitUntil(dialogShown, kFirstPicture)) << "no settings dialog";
      EXPECT_TRUE(saver->Running());
    }
    ASSERT_TRUE(WaitUntil([&] { return !dialogShown(); }, milliseconds(5000)));
  }
  EXPECT_EQ(fs::last_write_time(settings), before) << "the settings file was written without OK";
}

TEST_F(WindowsShell, PasswordChangeEndsWithoutAWindow) {
  // Windows NT and later have no password change of the saver's own: with a window or with
  // an unusable one, the run ends at once and shows nothing.
  WriteSettings();
  for (const char* window : {"0", "1234"}) {
    SCOPED_TRACE(window);
    auto saver = Start({"/a", window});
    EXPECT_EQ(saver->WaitExit(milliseconds(10000)), 0);
  }
}

TEST_F(WindowsShell, PreviewIsAChildOfTheGivenWindowAndEndsWithIt) {
  const std::string host = Win64BuildDir() + "/tests/plume-preview-host.exe";
  if (!fs::exists(host)) GTEST_SKIP() << "the preview host program has not been built";
  AddPicture("red.bmp", kRed);
  WriteSettings();
  std::string output;
  const auto status = session_->Run({host, WindowsPath(Scr())}, milliseconds(60000), &output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("OK"), std::string::npos) << output;
}

TEST_F(WindowsShell, PlaysItsMusicListWhileTheShowRuns) {
  // The saver's own music list: an MP3 through mpegdll.dll beside it, then a WAV file through
  // the system's media service, both into a private sound server that Wine's driver reaches.
  const std::string dll = Win64BuildDir() + "/bin/mpegdll.dll";
  if (!fs::exists(dll)) GTEST_SKIP() << "mpegdll.dll has not been built";
  soundtest::SoundServer sound;
  if (!sound.Ok()) GTEST_SKIP() << "no PulseAudio server could be started";
  constexpr double kMp3Tone = 440.0, kWavTone = 880.0;
  fs::copy_file(dll, dir_ + "/mpegdll.dll");
  ASSERT_TRUE(soundtest::MakeToneMp3(dir_ + "/first.mp3", soundtest::kRecordRate, 1, kMp3Tone, 1.5));
  ASSERT_TRUE(soundtest::WriteWav(dir_ + "/second.wav", soundtest::Tone(soundtest::kRecordRate, 1, kWavTone, 1.5)));
  ASSERT_TRUE(sound.StartRecording());
  // The recorder connects on its own time; the show's first track starts within a second.
  std::this_thread::sleep_for(milliseconds(500));
  auto saver = StartRedShow({{"Set", {{"PlayMusic", "1"}, {"RandomMusic", "0"}, {"LoopMusic", "0"}}},
                             {"Music", {{WindowsPath(dir_ + "/first.mp3"), "1"}, {WindowsPath(dir_ + "/second.wav"), "1"}}}});
  // Both tracks take three seconds, plus the MP3's end being noticed and the WAV opened.
  std::this_thread::sleep_for(milliseconds(6000));
  EXPECT_TRUE(saver->Running()) << "the saver ended by itself";
  Key("a");
  EXPECT_EQ(saver->WaitExit(milliseconds(10000)), 0) << "a key did not end the saver";
  const soundtest::ToneBlocks blocks = soundtest::ClassifyBlocks(sound.StopRecording(), kMp3Tone, kWavTone);
  std::printf("blocks of the MP3 tone: %zu, of the WAV tone: %zu of %zu\n", blocks.first.size(),
              blocks.second.size(), static_cast<size_t>(blocks.blocks));
  // Each tone fills about 30 blocks; a warm Wine can start the MP3 before the recorder has
  // caught up, so a third of that is proof enough that a track arrived.
  EXPECT_GE(blocks.first.size(), 10u) << "the MP3 track did not arrive";
  EXPECT_GE(blocks.second.size(), 10u) << "the WAV track did not arrive";
  if (!blocks.first.empty() && !blocks.second.empty()) {
    EXPECT_LT(blocks.first.back(), blocks.second.front());
  }
}

TEST(WindowsPrograms, AreGuiProgramsForTheirArchitecture) {
  const struct {
    std::string path;
    std::string type;
  } programs[] = {
      {Win64BuildDir() + "/bin/plumesaver.scr", "PE32+ executable (GUI) x86-64"},
      {Win64BuildDir() + "/../build-win32/bin/plumesaver.scr", "PE32 executable (GUI) Intel 80386"},
  };
  int checked = 0;
  for (const auto& p : programs) {
    if (!fs::exists(p.path)) continue;
    ++checked;
    EXPECT_NE(FileType(p.path).find(p.type), std::string::npos) << p.path << ": " << FileType(p.path);
  }
  if (checked == 0) GTEST_SKIP() << "no Windows build";
}

}  // namespace
}  // namespace plume::wine
