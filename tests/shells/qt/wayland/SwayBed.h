#pragma once
// A headless sway for end-to-end tests of the show as a Wayland client (and, with Xwayland,
// as an X11 client): started by the test, screenshots taken with grim, keys typed with
// wtype. Sway refuses to run as root, so a test run by root runs the compositor and every
// client as an unprivileged user, on copies of the programs in a folder that user can reach
// wherever the checkout lives.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/saver/e2e/TestBed.h"

namespace plume::e2e {
namespace {

namespace fs = std::filesystem;
using Sections = std::map<std::string, std::map<std::string, std::string>>;

// Not 640x480, the toolkit's size for a window it knows no size for yet.
constexpr int kW = 800, kH = 600;
constexpr int kPicW = 400, kPicH = 300;
constexpr Rgb kRed = 0xD02020, kGreen = 0x20C040, kBlack = 0x000000;
constexpr const char* kTestUser = "plumetest";

bool Near(Rgb a, Rgb b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40) return false;
  return true;
}

bool Present(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A screenshot of the output, as grim writes it (binary PPM).
struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;

  static Shot Read(const std::string& path) {
    Shot s;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> s.w >> s.h >> maxValue) || magic != "P6" || maxValue != 255) return {};
    in.get();
    s.rgb.resize(static_cast<size_t>(s.w) * static_cast<size_t>(s.h) * 3);
    if (!in.read(reinterpret_cast<char*>(s.rgb.data()), static_cast<std::streamsize>(s.rgb.size()))) return {};
    return s;
  }
  bool Ok() const { return w > 0; }
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    return (Rgb{rgb[i]} << 16) | (Rgb{rgb[i + 1]} << 8) | Rgb{rgb[i + 2]};
  }
  // The box of pixels within (x0, y0, x1, y1) that match `keep(colour)`; nullopt when none.
  std::optional<XServer::Box> Bounds(const std::function<bool(Rgb)>& keep, int x0, int y0, int x1, int y1) const {
    std::optional<XServer::Box> box;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        if (!keep(At(x, y))) continue;
        if (!box) box = XServer::Box{x, y, x + 1, y + 1};
        box->x0 = std::min(box->x0, x);
        box->y0 = std::min(box->y0, y);
        box->x1 = std::max(box->x1, x + 1);
        box->y1 = std::max(box->y1, y + 1);
      }
    return box;
  }
};

// A program run as the test user (when the test runs as root), in a process group of its
// own, with exactly the environment given; its output goes to `output` or nowhere.
class Program {
 public:
  Program(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& output = {}) {
    const passwd* user = geteuid() == 0 ? getpwnam(kTestUser) : nullptr;
    std::vector<std::string> envText = env;
    envText.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    const bool verbose = std::getenv("PLUME_E2E_VERBOSE") != nullptr;
    const std::string sink = !output.empty() ? output : verbose ? std::string() : "/dev/null";
    const uid_t uid = user ? user->pw_uid : 0;
    const gid_t gid = user ? user->pw_gid : 0;

    pid_ = fork();
    if (pid_ != 0) return;
    // Child: only async-signal-safe calls from here on.
    setpgid(0, 0);
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    if (!sink.empty()) {
      const int out = open(sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
      }
    }
    for (int fd = 3; fd < 256; ++fd) close(fd);
    if (user && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  ~Program() {
    if (status_ || pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    if (!WaitExit(milliseconds(2000))) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Running() {
    if (!status_) status_ = EndedStatus(pid_);
    return !status_;
  }
  std::optional<int> WaitExit(milliseconds limit) {
    WaitUntil([this] { return !Running(); }, limit);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SwayTest : public ::testing::Test {
 protected:
  // The compositor's outputs and whether it runs an X server (Xwayland) for X11 clients.
  virtual int Outputs() const { return 1; }
  virtual std::string SwayConfig() const {
    return "output * mode " + std::to_string(kW) + "x" + std::to_string(kH) + "\nxwayland disable\n";
  }

  // Files the test's user needs in the folder, put there before it is handed over.
  virtual void AddFiles() {}

  void SetUp() override {
    if (SaverRuntime().empty()) GTEST_SKIP() << "the saver has not been built";
    for (const char* tool : {"sway", "grim", "wtype"})
      if (!Present(tool)) GTEST_SKIP() << tool << " is missing (scripts/setup.sh installs it)";
    if (geteuid() == 0 && getpwnam(kTestUser) == nullptr) {
      const std::string add = std::string("useradd --system --no-create-home --shell /usr/sbin/nologin ") + kTestUser;
      ASSERT_EQ(std::system(add.c_str()), 0);
    }

    folder_ = std::make_unique<SaverFolder>();
    ASSERT_FALSE(folder_->Dir().empty());
    // The user runs copies kept in the test's own folder: the build may sit where it cannot go.
    const fs::path bin = fs::path(folder_->Dir()) / "bin";
    fs::create_directories(bin);
    std::vector<std::string> programs{std::string(PLUME_BIN_DIR) + "/plumesaver",
                                      std::string(PLUME_BIN_DIR) + "/libmpegdll.so",
                                      std::string(PLUME_BIN_DIR) + "/plumesaver-idle"};
#ifdef PLUME_IDLE_MONITOR_STAND_IN
    programs.push_back(PLUME_IDLE_MONITOR_STAND_IN);
#endif
    for (const std::string& file : programs)
      fs::copy_file(file, bin / fs::path(file).filename(), fs::copy_options::overwrite_existing);
    fs::remove(folder_->Program());
    fs::create_symlink(bin / "plumesaver", folder_->Program());
    std::ofstream(Path("sway.conf")) << SwayConfig();
    AddFiles();

    fs::permissions(folder_->Dir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    if (geteuid() == 0) {
      const passwd* user = getpwnam(kTestUser);
      ASSERT_NE(user, nullptr);
      for (const auto& entry : fs::recursive_directory_iterator(folder_->Dir()))
        ASSERT_EQ(lchown(entry.path().c_str(), user->pw_uid, user->pw_gid), 0) << entry.path();
      ASSERT_EQ(lchown(folder_->Dir().c_str(), user->pw_uid, user->pw_gid), 0);
    }

    sway_ = std::make_unique<Program>(
        std::vector<std::string>{"sway", "-c", Path("sway.conf")},
        std::vector<std::string>{"HOME=" + folder_->Dir(), "XDG_RUNTIME_DIR=" + folder_->RuntimeDir(),
                                 "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                                 "WLR_HEADLESS_OUTPUTS=" + std::to_string(Outputs())},
        Path("sway.log"));
    ASSERT_TRUE(WaitUntil(
        [&] {
          std::error_code ec;
          for (const auto& entry : fs::directory_iterator(folder_->RuntimeDir(), ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos) display_ = name;
          }
          return !display_.empty() && Screenshot().Ok();
        },
        milliseconds(10000)))
        << "sway did not start:\n"
        << ReadFile(Path("sway.log"));
  }

  void TearDown() override {
    if (folder_)
      for (pid_t p : ProcessesOf(folder_->Program())) kill(p, SIGKILL);
  }

  std::string Path(const std::string& name) const { return folder_->Dir() + "/" + name; }

  // The environment of a client of the compositor.
  std::vector<std::string> Session(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> env{"HOME=" + folder_->Dir(),
                                 "XDG_RUNTIME_DIR=" + folder_->RuntimeDir(),
                                 "WAYLAND_DISPLAY=" + display_,
                                 "XDG_CONFIG_HOME=" + folder_->ConfigDir(),
                                 "XDG_CONFIG_DIRS=" + folder_->ConfigDir() + "/none",
                                 "TMPDIR=" + folder_->TempDir()};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }

  int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {}) {
    Program p(argv, Session(extraEnv));
    return p.WaitExit(milliseconds(5000)).value_or(-1);
  }

  // The whole layout, or one output of it by name.
  Shot Screenshot(const std::string& output = {}) {
    const std::string path = Path("shot.ppm");
    std::error_code ec;
    fs::remove(path, ec);
    std::vector<std::string> argv{"grim", "-t", "ppm"};
    if (!output.empty()) argv.insert(argv.end(), {"-o", output});
    argv.push_back(path);
    if (RunToEnd(argv) != 0) return {};
    return Shot::Read(path);
  }

  // Waits for a screenshot whose centre shows `colour`; an empty shot on timeout.
  Shot CentreShows(Rgb colour, milliseconds limit) {
    Shot shot;
    WaitUntil([&] { return (shot = Screenshot()).Ok() && Near(shot.At(kW / 2, kH / 2), colour); }, limit);
    return shot.Ok() && Near(shot.At(kW / 2, kH / 2), colour) ? shot : Shot{};
  }

  bool CentreLeaves(Rgb colour, milliseconds limit) {
    return WaitUntil(
        [&] {
          const Shot s = Screenshot();
          return s.Ok() && !Near(s.At(kW / 2, kH / 2), colour);
        },
        limit);
  }

  // One keystroke through the compositor's virtual-keyboard protocol, held as long as a
  // finger holds a key. The seat gains its keyboard only with the keystroke, so the press
  // may reach the show before it has bound that keyboard, and only the release after.
  // A keyboard that appears with its keystroke may deliver only the release; the show takes
  // such a release as a press once it has run its first second (the key that started it must
  // not end it). Keys meant to end a show that just appeared wait for that second to pass.
  static void WaitPastStartGrace() { std::this_thread::sleep_for(milliseconds(1200)); }

  void Type(const std::string& key) {
    ASSERT_EQ(RunToEnd({"wtype", "-P", key, "-s", "200", "-p", key}), 0) << "wtype failed";
  }

  std::unique_ptr<Program> StartSaver(const std::vector<std::string>& args = {"/s"},
                                      const std::vector<std::string>& extraEnv = {}, const std::string& output = {}) {
    std::vector<std::string> argv{folder_->Program()};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<Program>(argv, Session(extraEnv), output.empty() ? Path("saver.out") : output);
  }

  // Two pictures in list order, one second apart, changed at once.
  void WriteRedGreenShow(const Sections& extra = {}) {
    Sections s{{"Set", {{"RandomImage", "0"}, {"ImageInterval", "1"}, {"PlayMusic", "0"}}}};
    for (const auto& [section, keys] : extra)
      for (const auto& [k, v] : keys) s[section][k] = v;
    const std::string red = folder_->AddPicture("red.bmp", kPicW, kPicH, kRed);
    const std::string green = folder_->AddPicture("green.bmp", kPicW, kPicH, kGreen);
    folder_->WriteSettings(s, {red, green});
  }

  std::unique_ptr<SaverFolder> folder_;
  std::unique_ptr<Program> sway_;
  std::string display_;
};

// Two outputs side by side, the second at scale 2 (its 800x600 pixels show 400x300 of the
// layout), with Xwayland for X11 clients.
class TwoOutputTest : public SwayTest {
 protected:
  int Outputs() const override { return 2; }
  std::string SwayConfig() const override {
    return "output HEADLESS-1 mode 800x600 position 0 0\n"
           "output HEADLESS-2 mode 800x600 position 800 0 scale 2\n"
           "xwayland enable\n"
           // Xwayland starts with its first client; the display it will take is known at once.
           "exec sh -c 'echo $DISPLAY > " + Path("x-display") + "'\n";
  }

  // The X display of the compositor's Xwayland.
  std::string XDisplay() {
    std::string display;
    WaitUntil([&] {
      std::ifstream(Path("x-display")) >> display;
      return !display.empty();
    }, milliseconds(5000));
    return display;
  }

  // A command to the compositor (swaymsg), such as turning an output off or on.
  int Sway(const std::vector<std::string>& command, const std::string& output = {}) {
    std::string socket;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_->RuntimeDir(), ec))
      if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) socket = entry.path().string();
    std::vector<std::string> argv{"swaymsg"};
    argv.insert(argv.end(), command.begin(), command.end());
    Program p(argv, Session({"SWAYSOCK=" + socket}), output);
    return p.WaitExit(milliseconds(5000)).value_or(-1);
  }

  // How many windows of Wayland clients the compositor shows.
  int WaylandWindows() {
    const std::string tree = Path("tree.json");
    if (Sway({"-t", "get_tree", "-r"}, tree) != 0) return -1;
    const std::string text = ReadFile(tree);
    int count = 0;
    for (size_t at = text.find("\"xdg_shell\""); at != std::string::npos; at = text.find("\"xdg_shell\"", at + 1)) ++count;
    return count;
  }

  // The centre colour of each output, once both show something near one of `colours`.
  std::vector<Rgb> OutputCentres(const std::vector<Rgb>& colours, milliseconds limit) {
    std::vector<Rgb> centres;
    const auto shows = [&](Rgb c) {
      return std::any_of(colours.begin(), colours.end(), [&](Rgb want) { return Near(c, want); });
    };
    WaitUntil([&] {
      centres.clear();
      for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
        const Shot shot = Screenshot(output);
        if (!shot.Ok()) return false;
        centres.push_back(shot.At(shot.w / 2, shot.h / 2));
      }
      return shows(centres[0]) && shows(centres[1]);
    }, limit);
    return centres;
  }
};

}  // namespace
}  // namespace plume::e2e
