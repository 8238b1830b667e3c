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

// The frames go to the compositor from the frame's own memory, a buffer on a sub-surface over
// the picture: the window's own surface is not committed for each of them.
TEST_F(WaylandE2E, FramesReachTheOutputFromASubsurfaceOverThePicture) {
  // The cross-fade alone, at the slowest speed: 100 frames a transition.
  Sections show{{"Set", {{"EffectSpeed2", "5"}}}};
  for (int style = 1; style < 128; ++style)
    if (style != 118) show["Transitions"][std::to_string(style * 3)] = "0";
  WriteRedGreenShow(show);
  auto saver = StartSaver({"/s"}, {"WAYLAND_DEBUG=client"});
  ASSERT_TRUE(CentreShows(kRed, milliseconds(8000)).Ok()) << ReadFile(Path("saver.out"));
  const Shot green = CentreShows(kGreen, milliseconds(8000));
  ASSERT_TRUE(green.Ok()) << "the second picture never followed";
  const auto box = green.Bounds([](Rgb c) { return Near(c, kGreen); }, 0, 0, kW, kH);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->x0, (kW - kPicW) / 2);
  EXPECT_EQ(box->y1 - box->y0, kPicH);
  saver.reset();

  // The client's requests as the Wayland library logs them:
  // "-> wl_subcompositor@22.get_subsurface(new id wl_subsurface@35, wl_surface@33, wl_surface@9)".
  const std::string log = ReadFile(Path("saver.out"));
  const size_t made = log.find(".get_subsurface(new id wl_subsurface@");
  ASSERT_NE(made, std::string::npos) << "no sub-surface was made";
  const auto surfaceAfter = [&](size_t from) {
    const size_t at = log.find(", wl_surface@", from);
    const size_t end = log.find_first_not_of("0123456789", at + 13);
    return std::make_pair(log.substr(at + 13, end - (at + 13)), end);
  };
  const auto [ours, next] = surfaceAfter(made);
  const std::string window = surfaceAfter(next).first;
  const auto count = [&](const std::string& text) {
    long n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  };
  const long frames = count("-> wl_surface@" + ours + ".commit()");
  const long windowCommits = count("-> wl_surface@" + window + ".commit()");
  EXPECT_GE(frames, 50) << "frames committed to the sub-surface";
  EXPECT_LT(windowCommits * 4, frames) << "the window's own surface was committed " << windowCommits << " times";
  EXPECT_GT(count("-> wl_surface@" + ours + ".damage_buffer("), 50);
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

// With StepKeys the arrows step at once and the space bar holds the show with a mark that
// goes again; any other key still ends it.
TEST_F(WaylandE2E, StepKeysStepAndPauseAndOtherKeysStillEndTheShow) {
  WriteRedGreenShow({{"Set", {{"StepKeys", "1"}, {"ImageInterval", "60"}}}});
  auto saver = StartSaver();
  ASSERT_TRUE(CentreShows(kRed, milliseconds(8000)).Ok());
  WaitPastStartGrace();
  Type("Right");
  ASSERT_TRUE(CentreShows(kGreen, milliseconds(3000)).Ok()) << "the right arrow did not step";
  Type("Left");
  ASSERT_TRUE(CentreShows(kRed, milliseconds(3000)).Ok()) << "the left arrow did not go back";
  // The pause mark's left bar, in the centred picture's top right corner: a square a twelfth
  // of the picture's height (at least 8 pixels) with a third of that as margin.
  const int side = std::max(std::min(kPicW, kPicH) / 12, 8), margin = side / 3;
  const int markX = (kW + kPicW) / 2 - margin - side + side * 8 / 25, markY = (kH - kPicH) / 2 + margin + side / 2;
  Type("space");
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Shot s = Screenshot();
        return s.Ok() && Near(s.At(markX, markY), 0xFFFFFF);
      },
      milliseconds(1400)))
      << "no pause mark";
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Shot s = Screenshot();
        return s.Ok() && Near(s.At(markX, markY), kRed);
      },
      milliseconds(3000)))
      << "the mark stayed";
  ASSERT_TRUE(saver->Running()) << "a step key ended the show";
  Type("a");
  EXPECT_EQ(saver->WaitExit(milliseconds(3000)), 0) << "another key did not end the show";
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

// An output added during the show gets a window with a slide show of its own.
TEST_F(WaylandTwoOutputs, AnOutputAddedDuringTheShowGetsItsOwnWindow) {
  WriteRedGreenShow({{"Set", {{"ImageInterval", "30"}}}});
  auto saver = StartSaver();
  ASSERT_EQ(OutputCentres({kRed, kGreen}, milliseconds(10000)).size(), 2u);
  EXPECT_EQ(WaylandWindows(), 2);
  ASSERT_EQ(Sway({"create_output"}), 0);  // HEADLESS-3, right of the others
  EXPECT_TRUE(WaitUntil([&] { return WaylandWindows() == 3; }, milliseconds(5000)))
      << "no window came for the new output: " << WaylandWindows() << " windows";
  Shot shot;
  EXPECT_TRUE(WaitUntil(
      [&] {
        shot = Screenshot("HEADLESS-3");
        return shot.Ok() && (Near(shot.At(shot.w / 2, shot.h / 2), kRed) || Near(shot.At(shot.w / 2, shot.h / 2), kGreen));
      },
      milliseconds(8000)))
      << "the new output shows no picture: " << std::hex << (shot.Ok() ? shot.At(shot.w / 2, shot.h / 2) : 0u);
  EXPECT_TRUE(saver->Running());
}

// A caption keeps its size to the eye: on the output at scale 2 it takes twice the pixels.
TEST_F(WaylandTwoOutputs, CaptionsKeepTheirSizeToTheEyeAtScaleTwo) {
  const std::string red = folder_->AddPicture("red.bmp", kPicW, kPicH, kRed);
  folder_->WriteSettings({{"Set", {{"ImageInterval", "30"}, {"PlayMusic", "0"}, {"Monitors", "1"}}},
                          {"Caption", {{"Position", "3"}, {"FontSize", "14"}, {"FontColor", "16777215"}}},
                          {"captions", {{"RED.BMP", "Sunset over the bay"}}}},
                         {red});
  auto saver = StartSaver();
  ASSERT_EQ(OutputCentres({kRed}, milliseconds(10000)).size(), 2u);
  std::vector<int> heights;
  for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
    const Shot shot = Screenshot(output);
    ASSERT_TRUE(shot.Ok());
    const auto picture = shot.Bounds([](Rgb c) { return Near(c, kRed); }, 0, 0, shot.w, shot.h);
    ASSERT_TRUE(picture.has_value()) << output;
    const auto caption = shot.Bounds([](Rgb c) { return !Near(c, kBlack); }, 0, picture->y1, shot.w, shot.h);
    ASSERT_TRUE(caption.has_value()) << "no caption on " << output;
    heights.push_back(caption->y1 - caption->y0);
  }
  EXPECT_NEAR(heights[1], 2 * heights[0], 3) << "caption heights " << heights[0] << " and " << heights[1];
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
