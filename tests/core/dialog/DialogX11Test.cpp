// The settings dialog under a real X server (Xvfb): it opens centred and borderless, a
// right-button drag on its background moves it, and OK writes the settings file and ends the
// program. The saver's own configuration mode is checked the same way when it is built.
//
// Set PLUME_DIALOG_SCREENSHOT=path to keep a screenshot of the dialog there.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/ProfileFile.h"
#include "tests/core/saver/e2e/TestBed.h"

extern char** environ;

namespace plume {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs a shell command and returns what it printed (trailing newline removed).
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool overridden = false;
    for (const std::string& mine : extraEnv) overridden |= mine.rfind(name + "=", 0) == 0;
    if (!overridden) env.push_back(entry);
  }
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// Waits for a child to end; false if it is still running after `limit`.
bool WaitForExit(pid_t pid, std::chrono::milliseconds limit, int* status) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(pid, status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

class DialogX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Capture("command -v Xvfb").empty() || Capture("command -v xdotool").empty()) GTEST_SKIP() << "needs Xvfb and xdotool";
    x_ = std::make_unique<e2e::XServer>(1280, 800);
    if (!x_->Ok()) GTEST_SKIP() << "Xvfb did not start";
    dir_ = fs::temp_directory_path() / ("plume-dialog-x11-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    for (const char* sub : {"saver", "install", "config/plumeworks", "run"}) fs::create_directories(dir_ / sub);
    fs::permissions(dir_ / "run", fs::perms::owner_all);
    std::ofstream(dir_ / "config/plumeworks/registry.ini")
        << "[Software\\Plumeworks\\Sunny Beach]\n@=" << (dir_ / "install").string() << "\n";
    std::ofstream(dir_ / "install/readme.txt")
        << "{\\rtf1\\ansi{\\colortbl;\\red0\\green96\\blue160;}{\\b\\fs28 Sunny Beach}\\par "
           "Pictures of the coast, changing every few seconds.\\par {\\cf1 Enjoy!}}";
    std::ofstream(dir_ / "saver/Sunny Beach.002")
        << "[Set]\nScrName=Sunny Beach\nAuthor=Ann Example\nWebsite=http://www.example.org/beach\n"
           "ScrEmail=ann@example.org\nImageInterval=0\nImageSize=5\nShowCursor=1\nMouseMove=1\n";
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::string Xdo(const std::string& args) { return Capture("DISPLAY=" + x_->Name() + " xdotool " + args + " 2>/dev/null"); }

  // Starts `program` as the saver "Sunny Beach" with `args`, drives the dialog and clicks OK.
  void RunDialog(const std::string& program, const std::vector<std::string>& args) {
    ASSERT_TRUE(fs::exists(program)) << program;
    const fs::path saver = dir_ / "saver" / "Sunny Beach";
    fs::create_symlink(program, saver);
    std::vector<std::string> argv = {saver.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = Spawn(argv, {"DISPLAY=" + x_->Name(), "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                                   "XDG_CONFIG_DIRS=" + (dir_ / "none").string(), "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                                   "QT_QPA_PLATFORM=xcb"});
    ASSERT_GT(pid, 0);

    const std::string found = Capture("timeout 20 sh -c \"DISPLAY=" + x_->Name() +
                                      " xdotool search --sync --onlyvisible --name '^Image Saver Setting\\$' | head -1\"");
    if (found.empty()) {
      ::kill(pid, SIGTERM);
      int status = 0;
      WaitForExit(pid, 5s, &status);
      FAIL() << "no dialog window appeared";
    }
    std::this_thread::sleep_for(500ms);  // let the first paint land before looking at it

    // Centred on the 1280 x 800 screen, 442 x 342, no frame.
    const std::string geometry = Xdo("getwindowgeometry --shell " + found);
    EXPECT_NE(geometry.find("WIDTH=442"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("HEIGHT=342"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("X=419"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Y=229"), std::string::npos) << geometry;

    if (const char* keep = std::getenv("PLUME_DIALOG_SCREENSHOT")) {
      EXPECT_EQ(std::system(("DISPLAY=" + x_->Name() + " import -window " + found + " '" + keep + "'").c_str()), 0);
    }

    // A drag with the right button on the background (left of the pages) moves the window.
    Xdo("mousemove --window " + found + " 10 200 mousedown 3 mousemove_relative --sync 40 30 mouseup 3");
    std::this_thread::sleep_for(300ms);
    const std::string moved = Xdo("getwindowgeometry --shell " + found);
    EXPECT_NE(moved.find("X=459"), std::string::npos) << moved;
    EXPECT_NE(moved.find("Y=259"), std::string::npos) << moved;

    // On a busy machine the first click can land while the drag is still being handled;
    // OK is clicked again until the program ends (a second click on OK changes nothing).
    int status = 0;
    bool ended = false;
    for (int attempt = 0; attempt < 4 && !ended; ++attempt) {
      Xdo("mousemove --window " + found + " 301 317 click 1");
      ended = WaitForExit(pid, 4s, &status);
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "OK did not end the program";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ProfileFile file((dir_ / "saver" / "Sunny Beach.002").string());
    EXPECT_EQ(file.ReadString("Set", "ImageInterval", "?"), "1");  // 0 shown and stored as 1
    EXPECT_EQ(file.ReadString("Set", "ImageSize", "?"), "5");      // no size button ticked
    EXPECT_EQ(file.ReadString("Set", "MouseMove", "?"), "1");      // greyed but ticked
    EXPECT_EQ(file.ReadString("Set", "PlayMusic", "?"), "0");      // no music: hidden box
    EXPECT_EQ(file.ReadString("Caption", "ForceHide", "?"), "1");  // no caption position
    EXPECT_EQ(file.ReadString("Set", "Website", "?"), "http://www.example.org/beach");
  }

  std::unique_ptr<e2e::XServer> x_;
  fs::path dir_;
};

TEST_F(DialogX11, DriverShowsDialogAndOkWritesTheFile) {
  RunDialog(PLUME_BIN_DIR "/../tests/plume_dialog_driver", {});
}

TEST_F(DialogX11, SaverConfigureModeShowsDialogAndOkWritesTheFile) {
  RunDialog(PLUME_BIN_DIR "/plumesaver", {"/c"});
}

}  // namespace
}  // namespace plume
