/*
 * Helpers that run Wine programs for the saver's tests. They find wine64 and wineserver, turn Unix
 * paths into Z: paths, and spawn children in a process group of their own with a chosen
 * environment. A WineSession starts one persistent wineserver for its prefix, sets the X11 driver
 * to unmanaged once and marks that in the prefix, and kills and waits out the server when
 * destroyed. Run waits under a time limit and reads the output back from a file. WineProcess keeps
 * the first exit status it sees, so later waits return it at once.
 */
#include "tests/shells/win32/WineBed.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace plume::wine {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string WineProgram() {
  if (access("/usr/lib/wine/wine64", X_OK) == 0) return "/usr/lib/wine/wine64";
  return "wine64";
}

std::string WineServerProgram() {
  if (access("/usr/lib/wine/wineserver64", X_OK) == 0) return "/usr/lib/wine/wineserver64";
  return "wineserver";
}

// "/tmp/pics/" becomes "Z:\tmp\pics\"; only slashes change, so a relative path gives an unusable
// "Z:" path.
std::string WindowsPath(const std::string& unixPath) {
  std::string p = "Z:" + unixPath;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

namespace {

// Starts `argv` with `env` as its whole environment; standard output goes to `outFile`
// (or nowhere), standard error nowhere unless PLUME_E2E_VERBOSE is set.
pid_t SpawnWith(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& outFile = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const bool verbose = std::getenv("PLUME_E2E_VERBOSE") != nullptr;
  // O_TRUNC empties the file on each spawn, so Run reads only this program's output even though it
  // reuses one file name.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!verbose) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // With the default group 0, the child leads a new group whose id is its own pid.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  // The p variant searches PATH, which is how the bare "wine64" and "wineserver" fallbacks
  // resolve.
  if (posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return pid;
}

std::optional<int> WaitFor(pid_t pid, milliseconds limit) {
  if (pid <= 0) return std::nullopt;
  const auto end = Clock::now() + limit;
  for (;;) {
    int status = 0;
    // A signal death maps to 128 plus the signal, as a shell reports it; SIGKILL (9) gives 137.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // A zero limit still makes one non-blocking waitpid check first, which Running relies on.
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

void Kill(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  // Reaps the killed child so no zombie is left behind.
  waitpid(pid, nullptr, 0);
}

}  // namespace

std::string Win64BuildDir() {
  if (const char* dir = std::getenv("PLUME_WIN64_DIR")) return dir;
  return std::string(PLUME_SOURCE_DIR) + "/build-win64";
}

std::string SaverScr() {
  const std::string path = Win64BuildDir() + "/bin/plumesaver.scr";
  return fs::exists(path) ? path : std::string();
}

bool WinePresent() {
  return std::system("test -x /usr/lib/wine/wine64 || command -v wine64 >/dev/null 2>&1") == 0;
}

std::vector<std::string> WineSession::Environment() const {
  std::vector<std::string> env;
  // Inherited Wine and display variables are dropped and replaced by the session's own. Without
  // this, the caller's WINEPREFIX or WAYLAND_DISPLAY could send Wine to another prefix or display.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    if (key == "WINEPREFIX" || key == "WINEARCH" || key == "WINEDEBUG" || key == "WINEDLLOVERRIDES" ||
        key == "DISPLAY" || key == "WAYLAND_DISPLAY")
      continue;
    env.push_back(entry);
  }
  env.push_back("WINEPREFIX=" + prefix_);
  env.push_back("WINEARCH=win64");
  env.push_back("WINEDEBUG=-all");
  env.push_back("WINEDLLOVERRIDES=mscoree,mshtml=");
  env.push_back("DISPLAY=" + display_);
  return env;
}

WineSession::WineSession(std::string prefix, std::string display)
    : prefix_(std::move(prefix)), display_(std::move(display)) {
  std::error_code ec;
  fs::create_directories(prefix_, ec);
  // Made absolute, so every spawned program sees the same prefix whatever its working directory.
  prefix_ = fs::absolute(prefix_).string();
  // One server for every case: without -p it would end with each case's last program.
  if (!WaitFor(SpawnWith({WineServerProgram(), "-p"}, Environment()), milliseconds(30000))) return;
  // The marker exists only after the registry step has succeeded; deleting it makes the next
  // session repeat that step.
  const std::string marker = prefix_ + "/.plume-unmanaged";
  if (!fs::exists(marker)) {
    // The first start makes the prefix (half a minute or so); later runs reuse it.
    const auto made = Run({"reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"},
                          milliseconds(180000));
    if (!made || *made != 0) return;
    std::ofstream(marker) << "Managed=N\n";
  }
  ok_ = true;
}

WineSession::~WineSession() {
  WaitFor(SpawnWith({WineServerProgram(), "-k"}, Environment()), milliseconds(10000));
  // After -k, -w blocks until the server has really gone, so a later session does not meet a dying
  // server.
  WaitFor(SpawnWith({WineServerProgram(), "-w"}, Environment()), milliseconds(10000));
}

pid_t WineSession::Start(const std::vector<std::string>& argv) {
  std::vector<std::string> full{WineProgram()};
  full.insert(full.end(), argv.begin(), argv.end());
  return SpawnWith(full, Environment());
}

std::optional<int> WineSession::Run(const std::vector<std::string>& argv, milliseconds limit, std::string* output) {
  std::vector<std::string> full{WineProgram()};
  full.insert(full.end(), argv.begin(), argv.end());
  const std::string outFile = output ? prefix_ + "/.plume-output" : std::string();
  const pid_t pid = SpawnWith(full, Environment(), outFile);
  const std::optional<int> status = WaitFor(pid, limit);
  // On timeout, the status stays empty; the output file is still read with whatever the killed
  // program wrote.
  if (!status) Kill(pid);
  if (output) {
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    *output = text.str();
  }
  return status;
}

WineProcess::~WineProcess() {
  // A status that was already collected means the pid was already reaped, so it is not killed
  // again.
  if (!status_) Kill(pid_);
}

bool WineProcess::Running() { return !WaitExit(milliseconds(0)).has_value(); }

std::optional<int> WineProcess::WaitExit(milliseconds limit) {
  // Once a status is stored, the pid is never waited on again.
  if (!status_) status_ = WaitFor(pid_, limit);
  return status_;
}

}  // namespace plume::wine
