// The saver run by the real XScreenSaver daemon: the daemon hands it a window, starts it on
// activation and ends it with SIGTERM on deactivation.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "tests/core/saver/e2e/TestBed.h"

// After the test framework: X11's macros (None, Bool) would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace plume::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 640, kH = 480;
constexpr Rgb kRed = 0xD02020;
// The daemon refuses to run display modes as root; tests that run as root use this user.
constexpr const char* kTestUser = "plumetest";

bool Near(Rgb a, Rgb b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40) return false;
  return true;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

// Runs argv (as the test user when we are root) with extra environment; returns the pid.
pid_t SpawnAs(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<std::string> full;
  if (geteuid() == 0) full = {"runuser", "-u", kTestUser, "--"};
  full.push_back("env");
  full.insert(full.end(), env.begin(), env.end());
  full.insert(full.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (std::string& a : full) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The window the daemon handed to a process, from its environment; 0 when none.
unsigned long HandedWindowOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
  const std::string prefix = "XSCREENSAVER_WINDOW=";
  for (std::string entry; std::getline(in, entry, '\0');)
    if (entry.rfind(prefix, 0) == 0) return std::stoul(entry.substr(prefix.size()), nullptr, 0);
  return 0;
}

// Mapped top-level windows (children of the root) that carry the pid of one of `pids`,
// other than `handed`: the daemon labels the window it hands over with the saver's pid.
// (The toolkit keeps an unmapped client-leader window; it never shows.)
int TopLevelWindowsOf(Display* display, const std::set<pid_t>& pids, unsigned long handed) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  int ours = 0;
  for (unsigned i = 0; i < count; ++i) {
    if (children[i] == handed) continue;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
      XWindowAttributes attributes{};
      if (items == 1 && pids.count(static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data))) &&
          XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state != IsUnmapped)
        ++ours;
      XFree(data);
    }
  }
  if (children) XFree(children);
  return ours;
}

class DaemonE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SaverRuntime().empty()) GTEST_SKIP() << "the saver has not been built";
    if (!ToolsPresent() || Shell("command -v xscreensaver >/dev/null && command -v xscreensaver-command >/dev/null"))
      GTEST_SKIP() << "Xvfb or the XScreenSaver daemon is missing";
    if (geteuid() == 0 && getpwnam(kTestUser) == nullptr) {
      ASSERT_EQ(Shell(std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") + kTestUser), 0);
    }
    x_ = std::make_unique<XServer>(kW, kH);
    ASSERT_TRUE(x_->Ok()) << "Xvfb did not start";
    folder_ = std::make_unique<SaverFolder>();
    red_ = folder_->AddPicture("red.bmp", 320, 240, kRed);
    folder_->WriteSettings({{"Set", {{"ImageInterval", "30"}, {"PlayMusic", "0"}}}}, {red_});
    home_ = folder_->Dir() + "/home";
    fs::create_directories(home_);
    for (const std::string& d : {folder_->RuntimeDir(), folder_->TempDir(), folder_->ConfigDir()})
      fs::create_directories(d);
    // The runtime directory must be private to its user, as the session's is.
    chmod(folder_->RuntimeDir().c_str(), 0700);
    // The test user gets its own copy of what it runs: the build tree may sit where only
    // we can reach it (a checkout under /root).
    if (geteuid() == 0) folder_->UseOwnRuntime();
    WriteDaemonFile(home_ + "/.xscreensaver");
    if (HasFatalFailure()) return;
    if (geteuid() == 0) {
      ASSERT_EQ(Shell("chown -R " + std::string(kTestUser) + " '" + folder_->Dir() + "'"), 0);
      ASSERT_EQ(Shell("chmod o+x '" + fs::path(folder_->Dir()).parent_path().string() + "'"), 0);
    }
    daemon_ = SpawnAs({"xscreensaver", "-no-splash"}, Environment());
    ASSERT_GT(daemon_, 0);
    ASSERT_TRUE(WaitUntil([&] { return Command("-time") == 0; }, milliseconds(10000))) << "the daemon did not start";
  }

  // The daemon's settings: one display mode, the saver's link, picked at once.
  virtual void WriteDaemonFile(const std::string& file) {
    std::ofstream(file) << kDaemonSettings << "selected: 0\nprograms: \"Picture show\" " << folder_->Program()
                        << " -root \\n\n";
  }
  static constexpr const char* kDaemonSettings =
      "timeout: 0:30:00\nlock: False\nsplash: False\nfade: False\nunfade: False\nmode: one\n";

  // The program the daemon is to start.
  virtual std::string Saver() const { return folder_->Program(); }

  void TearDown() override {
    if (daemon_ > 0) {
      Command("-exit");
      if (!WaitUntil([&] { return waitpid(daemon_, nullptr, WNOHANG) == daemon_; }, milliseconds(3000))) {
        kill(daemon_, SIGKILL);
        waitpid(daemon_, nullptr, 0);
      }
    }
    for (pid_t p : ProcessesOf(folder_ ? Saver() : "")) kill(p, SIGKILL);
  }

  std::vector<std::string> Environment() const {
    return {"HOME=" + home_,
            "DISPLAY=" + x_->Name(),
            "XDG_RUNTIME_DIR=" + folder_->RuntimeDir(),
            "XDG_CONFIG_HOME=" + folder_->ConfigDir(),
            "XDG_STATE_HOME=" + home_ + "/.local/state",
            "XDG_CONFIG_DIRS=" + folder_->ConfigDir() + "/none",
            "TMPDIR=" + folder_->TempDir(),
            "QT_QPA_PLATFORM=xcb"};
  }

  int Command(const std::string& verb) {
    const pid_t pid = SpawnAs({"xscreensaver-command", verb}, Environment());
    return pid > 0 ? Wait(pid) : -1;
  }

  bool CentreShows(Rgb colour, milliseconds limit) {
    return WaitUntil([&] { return Near(x_->Pixel(kW / 2, kH / 2), colour); }, limit);
  }

  std::unique_ptr<XServer> x_;
  std::unique_ptr<SaverFolder> folder_;
  std::string red_, home_;
  pid_t daemon_ = -1;
};

TEST_F(DaemonE2E, ActivationShowsThePicturesAndDeactivationEndsTheSaver) {
  ASSERT_EQ(Command("-activate"), 0);
  std::set<pid_t> saver;
  ASSERT_TRUE(WaitUntil([&] { return !(saver = ProcessesOf(Saver())).empty(); }, milliseconds(10000)))
      << "the daemon did not start the saver";
  ASSERT_TRUE(CentreShows(kRed, milliseconds(8000))) << "the picture never appeared in the daemon's window";

  // Drawing happens inside the daemon's window: no top-level window of ours, ever.
  const unsigned long handed = HandedWindowOf(*saver.begin());
  EXPECT_NE(handed, 0u) << "the daemon handed over no window";
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(TopLevelWindowsOf(x_->Display(), saver, handed), 0);
    std::this_thread::sleep_for(milliseconds(100));
  }
  if (const char* shot = std::getenv("PLUME_XSCREENSAVER_SHOT"))
    x_->Tool({"import", "-window", "root", shot});

  ASSERT_EQ(Command("-deactivate"), 0);
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(Saver()).empty(); }, milliseconds(1000)))
      << "the saver outlived its deactivation by more than a second";
  EXPECT_TRUE(folder_->FilesNamed("tempimagefile").empty());
}

// A saver made by plumesaver-make-saver in folders with spaces in their names, added to a
// daemon file that already lists another mode (run twice: one entry). The daemon starts it
// from the entry the tool wrote.
class DaemonMadeSaverE2E : public DaemonE2E {
 protected:
  void WriteDaemonFile(const std::string& file) override {
    std::ofstream(file) << kDaemonSettings << "selected: 1\n"
                        << "programs:\t\t\t\t\t\t      \\\n- GL: \t\t\t\tsuperquadrics --root\t\t    \\n\\\n\n\n"
                        << "pointerPollTime:    0:00:05\n";
    const std::string command = "HOME='" + home_ + "' PLUME_RUNTIME='" + fs::read_symlink(folder_->Program()).string() +
                                "' sh '" PLUME_SOURCE_DIR "/scripts/make-saver.sh' '" + SaverDir() +
                                "' --title 'Holiday show' --xscreensaver '" + folder_->Dir() + "/pics' >/dev/null";
    for (int run = 0; run < 2; ++run) ASSERT_EQ(Shell(command), 0);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Holiday show"), text.rfind("Holiday show")) << text;
  }
  std::string SaverDir() const { return folder_->Dir() + "/my savers/holiday show"; }
  std::string Saver() const override { return SaverDir() + "/plumesaver"; }
};

TEST_F(DaemonMadeSaverE2E, TheEntryTheToolAddedStartsTheSaverThroughSpaces) {
  ASSERT_EQ(Command("-activate"), 0);
  ASSERT_TRUE(WaitUntil([&] { return !ProcessesOf(Saver()).empty(); }, milliseconds(10000)))
      << "the daemon did not start the saver at " << Saver();
  EXPECT_TRUE(CentreShows(kRed, milliseconds(8000))) << "the picture never appeared in the daemon's window";
}

}  // namespace
}  // namespace plume::e2e
