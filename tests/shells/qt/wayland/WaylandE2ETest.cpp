// The full-screen show as a Wayland client, and the idle services that start it, on a
// headless sway (tests/shells/qt/wayland/SwayBed.h).
#include "tests/shells/qt/wayland/SwayBed.h"

namespace plume::e2e {
namespace {

using WaylandE2E = SwayTest;


TEST_F(WaylandE2E, ShowCoversTheOutputInListOrderWithItsCaptionAndAKeyEndsIt) {
  WriteRedGreenShow({{"Caption", {{"Position", "3"}, {"FontSize", "20"}, {"FontColor", "16777215"}}},
                     {"captions", {{"RED.BMP", "Sunset over the bay"}}}});
  const auto started = Clock::now();
  auto saver = StartSaver();
  const Shot first = CentreShows(kRed, milliseconds(8000));
  ASSERT_TRUE(first.Ok()) << "the first picture never showed (is qt6-wayland installed?):\n"
                          << ReadFile(Path("saver.out"));
  std::cout << "start to first picture on the headless compositor: "
            << std::chrono::duration_cast<milliseconds>(Clock::now() - started).count() << " ms\n";

  // The first picture already sits in the middle of the whole output, at its own size: the
  // surface had the output's size from its first frame.
  const auto red = first.Bounds([](Rgb c) { return Near(c, kRed); }, 0, 0, kW, kH);
  ASSERT_TRUE(red.has_value());
  EXPECT_EQ(red->x0, (kW - kPicW) / 2);
  EXPECT_EQ(red->y0, (kH - kPicH) / 2);
  EXPECT_EQ(red->x1 - red->x0, kPicW);
  EXPECT_EQ(red->y1 - red->y0, kPicH);
  // Black everywhere else but the caption: the desktop shows nowhere.
  const int below = (kH + kPicH) / 2;
  EXPECT_FALSE(first.Bounds([](Rgb c) { return !Near(c, kBlack) && !Near(c, kRed); }, 0, 0, kW, below).has_value())
      << "something other than the show is on the output";
  const auto caption = first.Bounds([](Rgb c) { return !Near(c, kBlack); }, 0, below, kW, kH);
  ASSERT_TRUE(caption.has_value()) << "no caption below the picture";
  EXPECT_NEAR((caption->x0 + caption->x1) / 2, kW / 2, 12) << "the caption is not centred";
  EXPECT_GT(caption->x1 - caption->x0, 100) << "too narrow for the caption text";
  for (int x : {0, kW - 1})
    for (int y : {0, kH - 1}) EXPECT_TRUE(Near(first.At(x, y), kBlack)) << "corner " << x << "," << y;

  ASSERT_TRUE(CentreShows(kGreen, milliseconds(4000)).Ok()) << "the second picture never followed";

  // One copy only: a second start ends at once and leaves the first running.
  auto second = StartSaver();
  EXPECT_EQ(second->WaitExit(milliseconds(3000)), 0);
  EXPECT_TRUE(saver->Running());

  Type("a");
  EXPECT_EQ(saver->WaitExit(milliseconds(3000)), 0) << "a key did not end the show";
}

TEST_F(WaylandE2E, EscOnlyModeKeepsRunningOnOtherKeysAndEndsOnEsc) {
  WriteRedGreenShow({{"Set", {{"OnlyEscKeyExit", "1"}}}});
  auto saver = StartSaver();
  ASSERT_TRUE(CentreShows(kRed, milliseconds(8000)).Ok());
  WaitPastStartGrace();
  Type("a");
  Type("Return");
  std::this_thread::sleep_for(milliseconds(500));
  ASSERT_TRUE(saver->Running()) << "a key other than ESC ended the show";
  Type("Escape");
  EXPECT_EQ(saver->WaitExit(milliseconds(3000)), 0) << "ESC did not end the show";
}

TEST_F(WaylandE2E, SwayidleStartsTheShowAfterTwoIdleSeconds) {
  ASSERT_TRUE(Present("swayidle")) << "swayidle is missing (scripts/setup.sh installs it)";
  WriteRedGreenShow();
  const auto started = Clock::now();
  Program idle({"swayidle", "-w", "timeout", "2", folder_->Program() + " /s"}, Session());
  ASSERT_TRUE(CentreShows(kRed, milliseconds(8000)).Ok()) << "swayidle did not start the show";
  EXPECT_GE(std::chrono::duration_cast<milliseconds>(Clock::now() - started).count(), 1900)
      << "started before two idle seconds had passed";
  WaitPastStartGrace();
  Type("a");
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(folder_->Program()).empty(); }, milliseconds(3000)))
      << "a key did not end the show";
  EXPECT_TRUE(idle.Running());
}

TEST_F(WaylandE2E, PlumesaverIdleStartsTheShowWhenGnomesIdleWatchFires) {
  ASSERT_TRUE(Present("dbus-daemon") && Present("dbus-send"))
      << "dbus-daemon is missing (scripts/setup.sh installs it)";
  WriteRedGreenShow();
  Program bus({"dbus-daemon", "--session", "--nofork", "--print-address"}, Session(), Path("bus.txt"));
  std::string address;
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::istringstream in(ReadFile(Path("bus.txt")));
        return std::getline(in, address) && address.rfind("unix:", 0) == 0 && in.good();
      },
      milliseconds(5000)))
      << "no private session bus";
  const std::vector<std::string> busEnv{"DBUS_SESSION_BUS_ADDRESS=" + address};
  Program monitor({Path("bin/idle_monitor_stand_in"), "300"}, Session(busEnv), Path("monitor.log"));
  ASSERT_TRUE(
      WaitUntil([&] { return ReadFile(Path("monitor.log")).find("ready") != std::string::npos; }, milliseconds(5000)))
      << ReadFile(Path("monitor.log"));

  Program starter({Path("bin/plumesaver-idle"), "2", folder_->Program()}, Session(busEnv), Path("idle.log"));
  ASSERT_TRUE(CentreShows(kRed, milliseconds(8000)).Ok()) << "the show did not start when the watch fired:\n"
                                                          << ReadFile(Path("idle.log"));
  EXPECT_NE(ReadFile(Path("monitor.log")).find("AddIdleWatch 120000\n"), std::string::npos)
      << "two minutes were not asked for:\n"
      << ReadFile(Path("monitor.log"));
  WaitPastStartGrace();
  Type("a");
  ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(folder_->Program()).empty(); }, milliseconds(3000)))
      << "a key did not end the show";
  ASSERT_TRUE(starter.Running()) << "plumesaver-idle ended with the show";

  // The user came back and leaves again: the same watch fires again and the show returns.
  ASSERT_EQ(RunToEnd({"dbus-send", "--session", "--type=method_call", "--dest=org.gnome.Mutter.IdleMonitor",
                      "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor.ResetIdletime"},
                     busEnv),
            0);
  EXPECT_TRUE(CentreShows(kRed, milliseconds(8000)).Ok()) << "the show did not start after the next idle period";
  EXPECT_EQ(ProcessesOf(folder_->Program()).size(), 1u);
}

TEST_F(WaylandE2E, WindowModesWithoutAnXServerEndAtOnceAndSayWhy) {
  WriteRedGreenShow();
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* reason;
  };
  const Case cases[] = {
      {{"/p", "12345"}, {}, "DISPLAY is not set"},
      {{"-window-id", "12345"}, {}, "DISPLAY is not set"},
      {{"-root"}, {"XSCREENSAVER_WINDOW=12345"}, "DISPLAY is not set"},
      {{"/p", "12345"}, {"DISPLAY=:987"}, "cannot open display :987"},
  };
  for (const Case& c : cases) {
    const std::string output = Path("saver.log");
    auto saver = StartSaver(c.args, c.env, output);
    EXPECT_EQ(saver->WaitExit(milliseconds(3000)), 1) << c.args[0];
    const std::string message = ReadFile(output);
    EXPECT_EQ(message, "TestShow: cannot draw into X11 window 12345: no X server (" + std::string(c.reason) + ")\n")
        << c.args[0];
  }
}

// Each output its own picture: as a Wayland client, and as an X11 client through Xwayland,
// which shows the compositor's outputs as monitors of one X screen.
using WaylandTwoOutputs = TwoOutputTest;

TEST_F(WaylandTwoOutputs, EveryOutputShowsItsOwnPicture) {
  WriteRedGreenShow({{"Set", {{"ImageInterval", "30"}}}});
  const std::string xDisplay = XDisplay();
  ASSERT_FALSE(xDisplay.empty()) << "the compositor named no X display";
  struct Client {
    const char* name;
    std::vector<std::string> env;
  };
  for (const Client& client : {Client{"Wayland", {}}, Client{"X11 on Xwayland", {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + xDisplay}}}) {
    SCOPED_TRACE(client.name);
    auto saver = StartSaver({"/s"}, client.env);
    const std::vector<Rgb> centres = OutputCentres({kRed, kGreen}, milliseconds(10000));
    ASSERT_EQ(centres.size(), 2u);
    EXPECT_TRUE((Near(centres[0], kRed) && Near(centres[1], kGreen)) || (Near(centres[0], kGreen) && Near(centres[1], kRed)))
        << std::hex << centres[0] << " " << centres[1] << "\n" << ReadFile(Path("saver.out"));
    saver.reset();
    ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(folder_->Program()).empty(); }, milliseconds(5000)));
  }
}

// 1-pixel black and white checks, as a 24-bit BMP: any resampling turns them grey.
void WriteChecksBmp(const std::string& path, int w, int h) {
  const int stride = (w * 3 + 3) & ~3;
  std::string out = "BM";
  const auto le = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  le(54 + static_cast<uint32_t>(stride * h), 4), le(0, 4), le(54, 4);
  le(40, 4), le(static_cast<uint32_t>(w), 4), le(static_cast<uint32_t>(h), 4), le(1, 2), le(24, 2);
  le(0, 4), le(static_cast<uint32_t>(stride * h), 4), le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
  for (int y = h - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < w; ++x)
      if ((x + y) % 2 == 0) row.replace(static_cast<size_t>(3 * x), 3, 3, '\xFF');
    out += row;
  }
  std::ofstream(path, std::ios::binary) << out;
}

TEST_F(WaylandTwoOutputs, TheOutputAtScaleTwoShowsThePictureAtItsOwnPixels) {
  // 800x600: the whole of the scaled output's pixels, which is 400x300 of the layout.
  const std::string checks = folder_->Dir() + "/pics/checks.bmp";
  WriteChecksBmp(checks, 800, 600);
  folder_->WriteSettings({{"Set", {{"RandomImage", "0"}, {"ImageInterval", "30"}, {"PlayMusic", "0"}}}}, {checks});
  auto saver = StartSaver();
  Shot shot;
  const auto intact = [&] {
    for (int y = 250; y < 350; ++y)
      for (int x = 350; x < 450; ++x)
        if (!Near(shot.At(x, y), (x + y) % 2 == 0 ? 0xFFFFFF : 0x000000)) return false;
    return true;
  };
  EXPECT_TRUE(WaitUntil([&] { return (shot = Screenshot("HEADLESS-2")).Ok() && shot.w == 800 && intact(); },
                        milliseconds(10000)))
      << "the checks are not intact at the scaled output's centre: " << std::hex << shot.At(400, 300) << " "
      << shot.At(401, 300) << "\n" << ReadFile(Path("saver.out"));
}

// The XScreenSaver daemon on the compositor's Xwayland starts a copy of the display mode for
// each output, each with a window of its own: both copies run and both outputs show the show.
TEST_F(WaylandTwoOutputs, TheDaemonOnXwaylandRunsACopyOnEachOutput) {
  if (!Present("xscreensaver") || !Present("xscreensaver-command")) GTEST_SKIP() << "the XScreenSaver daemon is missing";
  const std::string red = folder_->AddPicture("red.bmp", kPicW, kPicH, kRed);
  folder_->WriteSettings({{"Set", {{"ImageInterval", "30"}, {"PlayMusic", "0"}}}}, {red});
  std::ofstream(Path(".xscreensaver")) << "timeout: 0:30:00\nlock: False\nsplash: False\nfade: False\nunfade: False\n"
                                          "mode: one\nselected: 0\nprograms: \"Picture show\" "
                                       << folder_->Program() << " -root \\n\n";
  const std::string xDisplay = XDisplay();
  ASSERT_FALSE(xDisplay.empty()) << "the compositor named no X display";
  // An X11 session's environment: the daemon wants no Wayland display.
  const std::vector<std::string> env{"HOME=" + folder_->Dir(), "XDG_RUNTIME_DIR=" + folder_->RuntimeDir(),
                                     "DISPLAY=" + xDisplay, "XDG_CONFIG_HOME=" + folder_->ConfigDir(),
                                     "XDG_CONFIG_DIRS=" + folder_->ConfigDir() + "/none",
                                     "TMPDIR=" + folder_->TempDir(), "QT_QPA_PLATFORM=xcb"};
  Program daemon({"xscreensaver", "-no-splash"}, env);
  const auto command = [&](const std::string& verb) {
    Program p({"xscreensaver-command", verb}, env);
    return p.WaitExit(milliseconds(5000)).value_or(-1);
  };
  ASSERT_TRUE(WaitUntil([&] { return command("-time") == 0; }, milliseconds(10000))) << "the daemon did not start";
  ASSERT_EQ(command("-activate"), 0);
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(folder_->Program()).size() == 2; }, milliseconds(10000)))
      << ProcessesOf(folder_->Program()).size() << " copies run";
  const std::vector<Rgb> centres = OutputCentres({kRed}, milliseconds(10000));
  ASSERT_EQ(centres.size(), 2u);
  EXPECT_TRUE(Near(centres[0], kRed) && Near(centres[1], kRed)) << std::hex << centres[0] << " " << centres[1];
  EXPECT_EQ(ProcessesOf(folder_->Program()).size(), 2u) << "a copy ended";
  command("-exit");
}

}  // namespace
}  // namespace plume::e2e
