#pragma once
// The Windows saver under 64-bit Wine on a private X server: one Wine prefix inside the
// Windows build folder, one wineserver kept running across the cases (Wine's start-up is
// the slow part), and Windows programs started, watched and ended from the test.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace plume::wine {

using std::chrono::milliseconds;

// The 64-bit Windows build folder (PLUME_WIN64_DIR, else build-win64 in the source tree).
std::string Win64BuildDir();
// Its saver program; empty when it has not been built.
std::string SaverScr();
// Whether wine64 and wineserver are present.
bool WinePresent();
// The 64-bit Wine loader and its server.
std::string WineProgram();
std::string WineServerProgram();
// A Unix path as Wine's drive Z: shows it.
std::string WindowsPath(const std::string& unixPath);

class WineSession {
 public:
  // A prefix at `prefix` (made on first use, the X11 driver told to manage no window so
  // that windows appear and close at once without a window manager), for X display `display`.
  WineSession(std::string prefix, std::string display);
  ~WineSession();  // stops the wineserver
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  bool Ok() const { return ok_; }
  // Runs a Windows program to its end; its exit status, or nullopt when it did not end
  // within `limit` (it is then killed).
  std::optional<int> Run(const std::vector<std::string>& argv, milliseconds limit,
                         std::string* output = nullptr);
  // Starts a Windows program and returns at once.
  pid_t Start(const std::vector<std::string>& argv);

 private:
  std::vector<std::string> Environment() const;
  std::string prefix_, display_;
  bool ok_ = false;
};

// A started Windows program, killed when it is dropped still running.
class WineProcess {
 public:
  WineProcess(WineSession& session, const std::vector<std::string>& argv) : pid_(session.Start(argv)) {}
  ~WineProcess();
  WineProcess(const WineProcess&) = delete;
  WineProcess& operator=(const WineProcess&) = delete;

  bool Running();
  // Its exit status, or nullopt when it has not ended within `limit`.
  std::optional<int> WaitExit(milliseconds limit);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace plume::wine
