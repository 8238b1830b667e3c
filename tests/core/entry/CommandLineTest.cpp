/*
 * Checks the program's start-up. ParseCommandLine sets the shared RunMode, ParentHandle and
 * PreviousForegroundWindow from the arguments, and ReadParentHandle reads a window id.
 * ReadHandedWindow sets HandedWindow from an argument or an environment value, and RunEntry drives
 * a run through EntryServices callbacks. The tests swap those callbacks for recorders, so the
 * order of the lock, settings, display, window and foreground calls can be compared whole. Because
 * the results live in shared state, each test parses or runs the entry before reading them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Version.h"
#include "core/entry/Entry.h"
#include "core/entry/RunMode.h"

namespace plume {
namespace {

struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  TRunMode mode;
  uint64_t handle;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, ChoosesRunModeAndHandle) {
  const CommandLineCase& c = GetParam();
  // The callback stands for the current foreground window; its 77 is kept only in rmRun.
  ParseCommandLine(c.args, [] { return uint64_t{77}; });
  EXPECT_EQ(RunMode, c.mode);
  EXPECT_EQ(ParentHandle, c.handle);
  EXPECT_EQ(PreviousForegroundWindow, c.mode == TRunMode::rmRun ? 77u : 0u);
}

// Switch letters ignore case and may follow / or -. /c ignores a :handle suffix, but /p: does not.
// /p and /a need a following handle, read as decimal, 0x hex or $ hex; an unreadable handle gives
// 0 in the same mode. Unknown letters, //p and the daemon flags give rmRun.
const CommandLineCase kCases[] = {
    {"none", {}, TRunMode::rmDefault, 0},
    {"slash_c", {"/c"}, TRunMode::rmConfigure, 0},
    {"upper_c", {"/C"}, TRunMode::rmConfigure, 0},
    {"dash_c", {"-c"}, TRunMode::rmConfigure, 0},
    {"c_with_handle", {"/c:1234"}, TRunMode::rmConfigure, 0},
    {"slash_s", {"/s"}, TRunMode::rmRun, 0},
    {"upper_s", {"/S"}, TRunMode::rmRun, 0},
    {"dash_s", {"-s"}, TRunMode::rmRun, 0},
    {"other_letter", {"/x"}, TRunMode::rmRun, 0},
    {"daemon_root", {"-root"}, TRunMode::rmRun, 0},
    {"daemon_long_root", {"--root"}, TRunMode::rmRun, 0},
    {"daemon_window_id", {"-window-id", "0x400001"}, TRunMode::rmRun, 0},
    {"preview", {"/p", "1234"}, TRunMode::rmPreview, 1234},
    {"preview_hex", {"/p", "0x1A00003"}, TRunMode::rmPreview, 0x1A00003},
    {"preview_dollar_hex", {"/p", "$ff"}, TRunMode::rmPreview, 255},
    {"preview_bad_handle", {"/p", "xyz"}, TRunMode::rmPreview, 0},
    {"lone_p", {"/p"}, TRunMode::rmDefault, 0},
    {"p_colon", {"/p:1234"}, TRunMode::rmDefault, 0},
    {"password", {"/a", "1234"}, TRunMode::rmChangePassword, 1234},
    {"lone_a", {"/a"}, TRunMode::rmDefault, 0},
    {"password_zero", {"/a", "0"}, TRunMode::rmChangePassword, 0},
    {"password_garbage", {"/a", "xyz"}, TRunMode::rmChangePassword, 0},
    {"double_slash", {"//p", "5"}, TRunMode::rmRun, 0},
    {"one_character", {"/"}, TRunMode::rmDefault, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Decimal ids stop at the signed 32-bit limit and hex ids at the unsigned limit. Empty text, a
// bare 0x, trailing letters and a minus sign give 0, while a plus sign is allowed.
TEST(ReadParentHandle, RejectsWhatIsNoWindowId) {
  EXPECT_EQ(ReadParentHandle("2147483647"), 2147483647u);
  EXPECT_EQ(ReadParentHandle("2147483648"), 0u);  // beyond a signed 32-bit handle
  EXPECT_EQ(ReadParentHandle("0xFFFFFFFF"), 0xFFFFFFFFu);
  EXPECT_EQ(ReadParentHandle("0x100000000"), 0u);
  EXPECT_EQ(ReadParentHandle(""), 0u);
  EXPECT_EQ(ReadParentHandle("0x"), 0u);
  EXPECT_EQ(ReadParentHandle("12ab"), 0u);
  EXPECT_EQ(ReadParentHandle("-5"), 0u);
  EXPECT_EQ(ReadParentHandle("+5"), 5u);
  EXPECT_EQ(ReadParentHandle("99999999999999999999999"), 0u);
}

// Records what the entry asked of its services, in order.
struct Recorder {
  // Each service appends one string naming the call and its argument, so a whole run compares as
  // one vector.
  std::vector<std::string> calls;
  // Setting lockFree false makes acquireInstanceLock report the lock as held elsewhere.
  bool lockFree = true;
  EntryServices Services() {
    EntryServices s;
    s.acquireInstanceLock = [this] {
      calls.push_back("lock");
      return lockFree;
    };
    s.loadSettings = [this](const std::string& path) { calls.push_back("load " + path); };
    // Recording ParentHandle here shows that the handle from /a is parsed before changePassword
    // runs.
    s.changePassword = [this] { calls.push_back("password " + std::to_string(ParentHandle)); };
    s.foregroundWindow = [this] {
      calls.push_back("foreground?");
      return uint64_t{42};
    };
    s.setForegroundWindow = [this](uint64_t w) { calls.push_back("foreground " + std::to_string(w)); };
    // The mode is recorded as its number: the tests see 3 for /s, 1 with no arguments and 4 for
    // /p.
    s.runWindow = [this](TRunMode m) {
      calls.push_back("window " + std::to_string(static_cast<int>(m)));
      return 0;
    };
    s.printLine = [this](const std::string& line) { calls.push_back("print " + line); };
    return s;
  }
};

TEST(Entry, SecondInstanceEndsBeforeReadingAnything) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/s"}, {"/c"}, {"/p", "5"}, {"/a", "5"}, {}}) {
    Recorder r;
    r.lockFree = false;
    // A held lock ends every mode with status 0 before settings load.
    EXPECT_EQ(RunEntry(args, "/x/saver", r.Services()), 0);
    EXPECT_EQ(r.calls, std::vector<std::string>{"lock"});
  }
}

TEST(Entry, CopiesADaemonStartedForItsWindowsRunSideBySide) {
  struct Case {
    std::vector<std::string> args;
    const char* environmentWindow;
    bool locks;
  };
  // A daemon's window, from -window-id or the environment, lets a full-screen run skip the lock,
  // even /s. -root with no window, previews and configuration still lock.
  const std::vector<Case> cases = {
      {{"-root"}, "0x600001", false},            // the daemon's window in the environment
      {{"-window-id", "0x600002"}, nullptr, false},
      {{"-root"}, nullptr, true},                 // no window handed over: a show of our own
      {{"/s"}, "0x600001", false},
      {{"/p", "5"}, "0x600001", true},            // a preview is no daemon copy
      {{"/c"}, "0x600001", true}};
  for (const Case& c : cases) {
    Recorder r;
    r.lockFree = false;
    EntryServices s = r.Services();
    s.handedWindowVariable = [&c] { return c.environmentWindow; };
    RunEntry(c.args, "/x/saver", s);
    EXPECT_EQ(!r.calls.empty() && r.calls.front() == "lock", c.locks) << c.args.front();
    // With the lock held, a run that locks stops after one call, so more than one call means the
    // lock was skipped.
    EXPECT_EQ(r.calls.size() > 1, !c.locks) << c.args.front() << ": a copy that runs goes on to its window";
  }
}

// --version answers even while another copy holds the lock, and only as the first argument;
// "-v", "-version" and "--version" after another switch stay run modes as before.
TEST(Entry, VersionIsPrintedBeforeTheLockAndNothingElseHappens) {
  const std::string line = "print plumesaver " + std::string(kVersion);
  // Both lock states give only the print call, so --version is answered before
  // acquireInstanceLock.
  for (const bool lockFree : {true, false}) {
    Recorder r;
    r.lockFree = lockFree;
    EXPECT_EQ(RunEntry({"--version"}, "/x/saver", r.Services()), 0);
    EXPECT_EQ(r.calls, std::vector<std::string>{line});
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-v"}, {"-version"}, {"/s", "--version"}, {"--versions"}}) {
    Recorder r;
    RunEntry(args, "/x/saver", r.Services());
    EXPECT_EQ(r.calls.front(), "lock") << args[0];
    // calls.at(3) is the fourth call, after lock, foreground? and load; window 3 shows that these
    // arguments start an rmRun.
    EXPECT_EQ(r.calls.at(3), "window 3") << args[0];
  }
}

TEST(Version, LineNamesTheProgramAndThePackage) {
  EXPECT_FALSE(kVersion.empty());
  EXPECT_EQ(VersionLine("plumesaver"), "plumesaver " + std::string(kVersion));
  // Another program name puts the package name in brackets before the version.
  EXPECT_EQ(VersionLine("plumesaver-settings"), "plumesaver-settings (plumesaver) " + std::string(kVersion));
}

TEST(Entry, FullScreenRunGivesTheForegroundBack) {
  Recorder r;
  RunEntry({"/s"}, "/x/saver", r.Services());
  // The foreground window is read before settings load and is given back after runWindow returns.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"lock", "foreground?", "load /x/saver", "window 3", "foreground 42"}));
}

TEST(Entry, PasswordChangeOpensNoWindow) {
  Recorder r;
  RunEntry({"/a", "1234"}, "/x/saver", r.Services());
  EXPECT_EQ(r.calls, (std::vector<std::string>{"lock", "load /x/saver", "password 1234"}));

  Recorder zero;
  RunEntry({"/a", "xyz"}, "/x/saver", zero.Services());
  // An unreadable /a handle is 0, and then changePassword is not called.
  EXPECT_EQ(zero.calls, (std::vector<std::string>{"lock", "load /x/saver"}));
}

TEST(Entry, DialogAndPreviewModesRunTheirWindow) {
  Recorder dialog;
  RunEntry({}, "/x/saver", dialog.Services());
  // Neither the dialog nor the preview reads or sets the foreground window.
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"lock", "load /x/saver", "window 1"}));

  Recorder preview;
  RunEntry({"/p", "99"}, "/x/saver", preview.Services());
  EXPECT_EQ(preview.calls, (std::vector<std::string>{"lock", "load /x/saver", "window 4"}));
}

}  // namespace
}  // namespace plume

namespace plume {
namespace {

TEST(HandedWindow, ComesFromTheDaemonOnlyInAFullScreenRun) {
  struct Case {
    std::vector<std::string> args;
    const char* environment;
    uint64_t expected;
  };
  // The argument wins over the environment, even when the argument is unreadable. /c and /p ignore
  // the environment, and a missing or junk value gives 0. 6291464 is 0x600008 in decimal.
  const Case cases[] = {
      {{"-root"}, "0x600008", 0x600008},
      {{"--root"}, "6291464", 6291464},
      {{"-window-id", "0x400001"}, "0x600008", 0x400001},  // the argument wins
      {{"--window-id", "77"}, nullptr, 77},
      {{"-window-id", "junk"}, "0x600008", 0},
      {{"-root"}, nullptr, 0},
      {{"/s"}, "junk", 0},
      {{"/c"}, "0x600008", 0},
      {{"/p", "5"}, "0x600008", 0},
  };
  for (const Case& c : cases) {
    ParseCommandLine(c.args);
    ReadHandedWindow(c.args, c.environment);
    EXPECT_EQ(HandedWindow, c.expected) << c.args[0] << " " << (c.environment ? c.environment : "(none)");
  }
}

TEST(Entry, HandedWindowKeepsTheForegroundAlone) {
  std::vector<std::string> calls;
  EntryServices s;
  s.foregroundWindow = [] { return uint64_t{42}; };
  s.handedWindowVariable = [] { return "0x600008"; };
  s.setForegroundWindow = [&](uint64_t) { calls.push_back("foreground"); };
  s.runWindow = [&](TRunMode) {
    calls.push_back("window " + std::to_string(HandedWindow));
    return 0;
  };
  RunEntry({"-root"}, "/x/saver", s);
  // With a handed window, setForegroundWindow is not called, and runWindow already sees
  // HandedWindow set.
  EXPECT_EQ(calls, std::vector<std::string>{"window 6291464"});
}

}  // namespace
}  // namespace plume

namespace plume {
namespace {

TEST(Entry, EachRunUsesItsDisplaySystemAndOneWithoutItsXServerEndsAtOnce) {
  struct Case {
    std::vector<std::string> args;
    const char* daemonWindow;
    DisplaySystem system;
  };
  // Previews into a window, -window-id, and -root with a daemon window use X11. /s alone tries
  // Wayland first, and /p 0 and /c use the default.
  const Case cases[] = {
      {{"/p", "12345"}, nullptr, DisplaySystem::X11},
      {{"-window-id", "12345"}, nullptr, DisplaySystem::X11},
      {{"-root"}, "12345", DisplaySystem::X11},
      {{"/s"}, nullptr, DisplaySystem::WaylandFirst},
      {{"/p", "0"}, nullptr, DisplaySystem::Default},  // an ordinary window of its own
      {{"/c"}, nullptr, DisplaySystem::Default},
  };
  for (const Case& c : cases) {
    // Each case runs once with an X11 problem and once with an empty string, which useDisplay
    // returns for a working X server.
    for (const std::string problem : {"DISPLAY is not set", ""}) {
      std::vector<std::string> calls, reports;
      EntryServices s;
      s.loadSettings = [&](const std::string&) { calls.push_back("load"); };
      s.handedWindowVariable = [&] { return c.daemonWindow; };
      s.useDisplay = [&](DisplaySystem system) {
        calls.push_back("display " + std::to_string(static_cast<int>(system)));
        // Only X11 requests fail, so runs on other display systems go on without DISPLAY.
        return system == DisplaySystem::X11 ? problem : std::string();
      };
      s.reportFailure = [&](const std::string& line) { reports.push_back(line); };
      s.runWindow = [&](TRunMode) {
        calls.push_back("window");
        return 0;
      };
      const int status = RunEntry(c.args, "/x/saver", s);
      const std::string label = c.args[0] + (problem.empty() ? " with X" : " without X");
      const std::string display = "display " + std::to_string(static_cast<int>(c.system));
      // A missing X server ends the run with status 1 before settings load, with one report naming
      // the window and the problem.
      if (c.system == DisplaySystem::X11 && !problem.empty()) {
        EXPECT_EQ(status, 1) << label;
        EXPECT_EQ(calls, std::vector<std::string>{display}) << label;
        const std::string line = "cannot draw into X11 window 12345: no X server (DISPLAY is not set)";
        EXPECT_EQ(reports, std::vector<std::string>{line}) << label;
      } else {
        EXPECT_EQ(status, 0) << label;
        // Otherwise the display is chosen before settings load.
        EXPECT_EQ(calls, (std::vector<std::string>{display, "load", "window"})) << label;
        EXPECT_TRUE(reports.empty()) << label;
      }
    }
  }
}

}  // namespace
}  // namespace plume
