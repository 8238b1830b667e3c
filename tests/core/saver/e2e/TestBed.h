#pragma once
// A private X server, a saver folder and the saver process, for tests that watch the real
// program on a real display. Every wait is bounded.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct _XDisplay;

namespace plume::e2e {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// 0x00RRGGBB as the screen shows it.
using Rgb = uint32_t;

// Writes a 24-bit BMP of one colour, `w` x `h`; with `complement` every byte is inverted,
// as pictures stored byte-complemented are.
// A 24-bit BMP whose pixel (x, y) (top row first) is `pixel(x, y)`; with `complement`,
// every byte of the file is inverted.
void WriteBmp(const std::string& path, int w, int h, const std::function<Rgb(int, int)>& pixel,
              bool complement = false);
void WriteSolidBmp(const std::string& path, int w, int h, Rgb colour, bool complement = false);
// 1-pixel black and white checks (white where x + y is even), as a 24-bit BMP: any
// resampling turns them grey.
void WriteChecksBmp(const std::string& path, int w, int h);

// Polls `done` every 20 ms until it holds or `limit` passes.
bool WaitUntil(const std::function<bool()>& done, milliseconds limit);

class XServer {
 public:
  // With a second size, the server has a second screen (a desktop of its own) of that size.
  XServer(int width, int height, int secondWidth = 0, int secondHeight = 0);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Ok() const { return display_ != nullptr; }
  const std::string& Name() const { return name_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // The colour of one pixel of a screen, read from its root window.
  Rgb Pixel(int x, int y, int screen = 0);
  // The box of pixels (x0, y0, x1, y1, exclusive ends) of the screen area that differ from
  // `background` within the given rectangle; nullopt when none does.
  struct Box { int x0, y0, x1, y1; };
  std::optional<Box> BoundsNotOf(Rgb background, int x0, int y0, int x1, int y1, int tolerance = 40);

  // Runs an X client tool (xdotool) against this server; returns its exit status.
  int Tool(const std::vector<std::string>& argv);

  // A plain window of our own, mapped at (x, y), filled with `colour`.
  unsigned long CreateWindow(int x, int y, int w, int h, Rgb colour);
  void DestroyWindow(unsigned long window);
  _XDisplay* Display() { return display_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  int width_, height_;
  _XDisplay* display_ = nullptr;
};

// A saver folder: the runtime under the saver's name, its settings file, pictures.
class SaverFolder {
 public:
  SaverFolder();
  ~SaverFolder();
  SaverFolder(const SaverFolder&) = delete;
  SaverFolder& operator=(const SaverFolder&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string Program() const { return dir_ + "/TestShow"; }
  std::string SettingsFile() const { return dir_ + "/TestShow.002"; }
  // Scratch folders the saver sees as its runtime, config, cache and temporary directories.
  std::string RuntimeDir() const { return dir_ + "/.run"; }
  std::string TempDir() const { return dir_ + "/.tmp"; }
  std::string ConfigDir() const { return dir_ + "/.config"; }
  std::string CacheDir() const { return dir_ + "/.cache"; }

  // A picture in the folder's "pics/" directory; returns its full path.
  std::string AddPicture(const std::string& name, int w, int h, Rgb colour, bool complement = false);
  // Settings: key=value lines per section. Pictures listed in `pictures`, in order.
  // `onlyStyleZero` disables every transition style so each change is immediate.
  void WriteSettings(const std::map<std::string, std::map<std::string, std::string>>& sections,
                     const std::vector<std::string>& pictures, bool onlyStyleZero = true);

  // Points the saver's link at copies of the runtime and the decoding library inside the
  // folder, for a saver run by a user who cannot reach the build tree (a checkout under a
  // private home folder).
  void UseOwnRuntime();

  // Files in the folder and its temporary directory whose names contain `part`.
  std::vector<std::string> FilesNamed(const std::string& part) const;

 private:
  std::string dir_;
};

// The pids of running processes whose first argument is `program`.
std::set<pid_t> ProcessesOf(const std::string& program);

// The status of child `pid` once it has ended (reaped by this call): its exit code, or 128
// plus the signal that ended it; nullopt while it runs.
std::optional<int> EndedStatus(pid_t pid);

class SaverProcess {
 public:
  SaverProcess(const SaverFolder& folder, const XServer& x, const std::vector<std::string>& args);
  ~SaverProcess();
  SaverProcess(const SaverProcess&) = delete;
  SaverProcess& operator=(const SaverProcess&) = delete;

  bool Running();
  // Waits for the end of the process; its exit status, or nullopt on timeout.
  std::optional<int> WaitExit(milliseconds limit);
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A folder whose files named with "stall" hang on every read for a minute (a share whose
// server sleeps), mounted with FUSE over a folder of real files. Unmounted when it goes.
class StallingShare {
 public:
  // Mounts `source` at `mount`; Ok() tells whether it came up, Why() why not.
  StallingShare(const std::string& source, const std::string& mount);
  ~StallingShare();
  StallingShare(const StallingShare&) = delete;
  StallingShare& operator=(const StallingShare&) = delete;
  bool Ok() const { return why_.empty(); }
  const std::string& Why() const { return why_; }

 private:
  std::string mount_;
  pid_t pid_ = -1;
  std::string why_;
};

// The saver runtime that the build produced; empty when it is missing.
std::string SaverRuntime();
// Whether Xvfb and xdotool are present.
bool ToolsPresent();

}  // namespace plume::e2e
