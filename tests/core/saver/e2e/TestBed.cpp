/*
 * Starts and supervises the helper processes an end-to-end test needs and reads results back from
 * the display. Spawn forks each child into its own process group with a chosen environment, and
 * Terminate stops it. XServer starts Xvfb, learns its display number through a pipe and keeps a
 * client connection for reading pixels and making windows. SaverFolder builds a scratch folder
 * holding a link to the runtime, pictures and a settings file. SaverProcess runs that link with
 * DISPLAY and XDG variables taken from an XServer and a SaverFolder, so both must be built first.
 * StallingShare mounts a FUSE folder whose reads hang.
 */
#include "tests/core/saver/e2e/TestBed.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

// The parent's environment, copied into each child's environment below.
extern char** environ;

namespace plume::e2e {

namespace fs = std::filesystem;

namespace {

// Starts a program with the given environment additions; stdout and stderr go to /dev/null
// unless PLUME_E2E_VERBOSE is set. `keepFd` stays open in the child. The child is sent
// SIGTERM when the thread that started it ends, so a test that crashes or is killed leaves
// no X server or saver behind (start children from a thread that outlives them).
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            int keepFd = -1) {
  // Keeps every parent entry whose key is not overridden, then appends the overrides; with
  // DISPLAY=:0 inherited and {DISPLAY, :5} given, the child sees only DISPLAY=:5.
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    if (!env.count(key)) envText.push_back(entry);
  }
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  const bool verbose = std::getenv("PLUME_E2E_VERBOSE") != nullptr;

  // Both pointer arrays are built before fork, so the child only passes existing memory to execvpe
  // and allocates nothing.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Taken before fork so the child can tell whether it was reparented before PR_SET_PDEATHSIG took
  // effect.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  // A failed fork also returns here, as -1, which Terminate ignores.
  if (pid != 0) return pid;
  // Child: only async-signal-safe calls from here on.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);  // the parent died before the signal was armed
  if (!verbose) {
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
  }
  // Closes inherited descriptors such as the X connection or pipe ends, keeping only `keepFd`.
  // Descriptors 256 and above are left as they are.
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keepFd) close(fd);
  setpgid(0, 0);  // its own group, so that teardown reaches helpers it starts
  execvpe(args[0], args.data(), envp.data());  // searches PATH for the tools
  // Reached only when exec fails, so Tool reports a missing program as exit status 127.
  _exit(127);
}

// Sends SIGTERM, then polls up to 100 times at 20 ms (about 2 s) before SIGKILL. Either way the
// child is reaped, so no zombie is left. The signals go to `pid` alone.
void Terminate(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Keeps the low 24 bits as 0x00RRGGBB, which matches the 24-bit screens that XServer creates.
Rgb PixelToRgb(unsigned long p) { return static_cast<Rgb>(p & 0xFFFFFF); }

// Shift 0 is blue, 8 green and 16 red.
int Channel(Rgb c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Every channel must be within `tolerance`. For example, 0x102030 and 0x1A2030 differ by 10 in red
// and nothing else, so they are near at 40.
bool Near(Rgb a, Rgb b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  return true;
}

// Little-endian, low byte first: 54 written as 4 bytes is 0x36 0 0 0.
void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteBmp(const std::string& path, int w, int h, const std::function<Rgb(int, int)>& pixel, bool complement) {
  // Each row is rounded up to a multiple of 4 bytes: w=5 gives 15 bytes, and (15+3)&~3 is 16.
  const int stride = (w * 3 + 3) & ~3;
  const uint32_t pixelBytes = static_cast<uint32_t>(stride * h);
  std::string out = "BM";
  // The file size is the 14-byte file header plus the 40-byte info header (54 in all) plus the
  // pixel data.
  PutLe(out, 54 + pixelBytes, 4);
  PutLe(out, 0, 4);
  // The pixel data starts straight after the two headers.
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(w), 4);
  // A positive height marks the rows as stored bottom-up, which is why the loop below starts at y
  // = h-1.
  PutLe(out, static_cast<uint32_t>(h), 4);
  // One plane, 24 bits per pixel, no compression, then the image size.
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, pixelBytes, 4);
  // Horizontal and vertical resolution in pixels per metre, followed by zero palette counts.
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  // Rows bottom-up, each padded to 4 bytes.
  for (int y = h - 1; y >= 0; --y) {
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < w; ++x) {
      const Rgb colour = pixel(x, y);
      // BMP stores each pixel as blue, green, red, the reverse of Rgb's byte order from the top.
      row[static_cast<size_t>(x * 3 + 0)] = static_cast<char>(colour & 0xFF);          // blue
      row[static_cast<size_t>(x * 3 + 1)] = static_cast<char>((colour >> 8) & 0xFF);   // green
      row[static_cast<size_t>(x * 3 + 2)] = static_cast<char>((colour >> 16) & 0xFF);  // red
    }
    out += row;
  }
  // Inverts the "BM" signature and headers too, so the file reads as a BMP again only once it is
  // complemented back.
  if (complement)
    for (char& c : out) c = static_cast<char>(~static_cast<unsigned char>(c));
  // Writes the whole file at once; a path that cannot be opened leaves no file and reports
  // nothing.
  std::ofstream(path, std::ios::binary) << out;
}

void WriteSolidBmp(const std::string& path, int w, int h, Rgb colour, bool complement) {
  WriteBmp(path, w, h, [colour](int, int) { return colour; }, complement);
}

void WriteChecksBmp(const std::string& path, int w, int h) {
  // (0,0) is white and (1,0) black, so neighbouring pixels always differ.
  WriteBmp(path, w, h, [](int x, int y) { return (x + y) % 2 == 0 ? Rgb{0xFFFFFF} : Rgb{0x000000}; });
}

// `done` is checked before the deadline, so a condition that already holds returns true even with
// a zero limit. The wait can overrun `limit` by one 20 ms sleep plus the time `done` takes.
bool WaitUntil(const std::function<bool()>& done, milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (true) {
    if (done()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
}

std::string SaverRuntime() {
  const std::string path = std::string(PLUME_BIN_DIR) + "/plumesaver";
  // PLUME_BIN_DIR comes from the build. An empty result means the runtime is missing or not
  // executable.
  return access(path.c_str(), X_OK) == 0 ? path : std::string();
}

bool ToolsPresent() {
  // The shell exits 0 only when both commands are found on PATH.
  return std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0;
}

// ---- XServer ----

XServer::XServer(int width, int height, int secondWidth, int secondHeight) : width_(width), height_(height) {
  int fds[2];
  // Any early return leaves display_ null, so Ok() is false.
  if (pipe(fds) != 0) return;
  const auto geometry = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h) + "x24"; };
  // -displayfd makes Xvfb pick a free display and write its number to fds[1].
  std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", geometry(width, height)};
  if (secondWidth > 0) argv.insert(argv.end(), {"-screen", "1", geometry(secondWidth, secondHeight)});
  // -br gives a black root window, so the background is known. -noreset keeps the server up when
  // the last client disconnects.
  argv.insert(argv.end(), {"-nolisten", "tcp", "-br", "-noreset"});
  // Passing fds[1] as keepFd keeps it open through Spawn's closing loop.
  pid_ = Spawn(argv, {}, fds[1]);
  // The parent's copy of the write end is closed, so read() returns 0 and the loop ends if Xvfb
  // exits without writing.
  close(fds[1]);
  // Xvfb writes the display number it chose once it accepts clients.
  std::string number;
  // Reads one byte per poll slice of 100 ms for at most 10 s, stopping at the newline. An answer
  // of "5\n" gives the name ":5".
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    if (read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  // Xvfb may still be running here; pid_ is set, so the destructor stops it.
  if (number.empty()) return;
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
}

XServer::~XServer() {
  // The connection is closed before the server it talks to is stopped.
  if (display_) XCloseDisplay(display_);
  Terminate(pid_);
}

Rgb XServer::Pixel(int x, int y, int screen) {
  XImage* image = XGetImage(display_, RootWindow(display_, screen), x, y, 1, 1, AllPlanes, ZPixmap);
  // A failed read returns 0, which cannot be told apart from a black pixel.
  if (!image) return 0;
  const Rgb c = PixelToRgb(XGetPixel(image, 0, 0));
  XDestroyImage(image);
  return c;
}

std::optional<XServer::Box> XServer::BoundsNotOf(Rgb background, int x0, int y0, int x1, int y1, int tolerance) {
  // Always reads from the default screen's root. It needs x1 > x0 and y1 > y0, because the sizes
  // are cast to unsigned.
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x0, y0, static_cast<unsigned>(x1 - x0),
                            static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  std::optional<Box> box;
  for (int y = 0; y < y1 - y0; ++y)
    for (int x = 0; x < x1 - x0; ++x) {
      if (Near(PixelToRgb(XGetPixel(image, x, y)), background, tolerance)) continue;
      // The first differing pixel starts a 1x1 box, and each later one widens it. With only
      // (10,20) and (12,25) differing, the result is {10,20,13,26}.
      if (!box) box = Box{x + x0, y + y0, x + x0 + 1, y + y0 + 1};
      box->x0 = std::min(box->x0, x + x0);
      box->y0 = std::min(box->y0, y + y0);
      box->x1 = std::max(box->x1, x + x0 + 1);
      box->y1 = std::max(box->y1, y + y0 + 1);
    }
  XDestroyImage(image);
  return box;
}

int XServer::Tool(const std::vector<std::string>& argv) {
  // Waits with no time limit. It returns -1 when the tool was ended by a signal or waitpid fails,
  // and 127 when it could not be executed.
  const pid_t pid = Spawn(argv, {{"DISPLAY", name_}});
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

unsigned long XServer::CreateWindow(int x, int y, int w, int h, Rgb colour) {
  // No border. The background pixel is `colour` taken as a pixel value, which is correct on the
  // 24-bit screens made here.
  const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(w),
                                            static_cast<unsigned>(h), 0, 0, colour);
  XMapWindow(display_, window);
  // XSync waits until the server has processed the create and map requests, so a following Pixel
  // call sees the window.
  XSync(display_, False);
  return window;
}

void XServer::DestroyWindow(unsigned long window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

// ---- SaverFolder ----

SaverFolder::SaverFolder() {
  // mkdtemp replaces the XXXXXX in place. On failure dir_ stays empty and nothing else is made.
  std::string pattern = (fs::temp_directory_path() / "plume-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return;
  dir_ = pattern;
  // CacheDir is not created here; it is only passed to the saver.
  for (const std::string& sub : {RuntimeDir(), TempDir(), ConfigDir(), dir_ + "/pics"}) fs::create_directories(sub);
  // The runtime directory is made owner-only, as the XDG base directory rules expect of
  // XDG_RUNTIME_DIR.
  fs::permissions(RuntimeDir(), fs::perms::owner_all, fs::perm_options::replace);
  // The saver runs as "TestShow" through this link, so its settings file is TestShow.002 beside
  // it.
  fs::create_symlink(SaverRuntime(), Program());
}

SaverFolder::~SaverFolder() {
  std::error_code ec;
  // Setting PLUME_E2E_KEEP leaves the folder for inspection. The error_code overload keeps the
  // destructor from throwing.
  if (!dir_.empty() && !std::getenv("PLUME_E2E_KEEP")) fs::remove_all(dir_, ec);
}

void SaverFolder::UseOwnRuntime() {
  const std::string runtime = dir_ + "/runtime";
  fs::create_directories(runtime);
  // overwrite_existing lets this run more than once.
  fs::copy_file(SaverRuntime(), runtime + "/plumesaver", fs::copy_options::overwrite_existing);
  // The runtime looks for the library beside itself.
  const std::string library = std::string(PLUME_BIN_DIR) + "/libmpegdll.so";
  if (fs::exists(library)) fs::copy_file(library, runtime + "/libmpegdll.so", fs::copy_options::overwrite_existing);
  // The old link is removed first, because create_symlink fails when the name already exists.
  fs::remove(Program());
  fs::create_symlink(runtime + "/plumesaver", Program());
}

std::string SaverFolder::AddPicture(const std::string& name, int w, int h, Rgb colour, bool complement) {
  const std::string path = dir_ + "/pics/" + name;
  WriteSolidBmp(path, w, h, colour, complement);
  // The returned full path is what WriteSettings expects in its `pictures` list.
  return path;
}

void SaverFolder::WriteSettings(const std::map<std::string, std::map<std::string, std::string>>& sections,
                                const std::vector<std::string>& pictures, bool onlyStyleZero) {
  std::ofstream out(SettingsFile());
  // std::map writes sections and keys in sorted order. A "Transitions" section passed in here is
  // followed by a second one when `onlyStyleZero` is set.
  for (const auto& [section, keys] : sections) {
    out << "[" << section << "]\n";
    for (const auto& [k, v] : keys) out << k << "=" << v << "\n";
  }
  if (onlyStyleZero) {
    // Each style s is switched off by its key 3s set to 0.
    out << "[Transitions]\n";
    // Writes keys 3, 6, … 381 for styles 1 to 127, leaving style 0 alone.
    for (int s = 1; s < 128; ++s) out << 3 * s << "=0\n";
  }
  out << "[Pictures]\n";
  for (const auto& p : pictures) out << p << "=1\n";
}

std::vector<std::string> SaverFolder::FilesNamed(const std::string& part) const {
  std::vector<std::string> found;
  std::error_code ec;
  // Each of the three directories is searched without descending, and one that is missing
  // contributes nothing.
  for (const std::string& d : {dir_, dir_ + "/pics", TempDir()})
    for (const auto& entry : fs::directory_iterator(d, ec))
      if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path().string());
  return found;
}

// ---- SaverProcess ----

SaverProcess::SaverProcess(const SaverFolder& folder, const XServer& x, const std::vector<std::string>& args) {
  // argv[0] is the link path, which is what ProcessesOf(folder.Program()) matches in /proc.
  std::vector<std::string> argv{folder.Program()};
  argv.insert(argv.end(), args.begin(), args.end());
  // XDG_CONFIG_DIRS names a folder that is never created, replacing the system default, so only
  // the folder's own config directory holds settings.
  pid_ = Spawn(argv, {{"DISPLAY", x.Name()},
                      {"QT_QPA_PLATFORM", "xcb"},
                      {"XDG_RUNTIME_DIR", folder.RuntimeDir()},
                      {"XDG_CONFIG_HOME", folder.ConfigDir()},
                      {"XDG_CONFIG_DIRS", folder.ConfigDir() + "/none"},
                      {"XDG_CACHE_HOME", folder.CacheDir()},
                      {"TMPDIR", folder.TempDir()}});
}

SaverProcess::~SaverProcess() {
  // A process already reaped is not signalled again, since its pid may have been reused.
  if (!status_) Terminate(pid_);
}

namespace {

// A read-only file system over SOURCE at MOUNT whose reads of files named with "stall" hang
// for a minute, as a share does while its server wakes up. Listing and status answer at once.
constexpr const char* kStallingShareProgram = R"(
import os
import sys
import time

import fusepy as fuse


class StallingShare(fuse.Operations):
    def __init__(self, root):
        self.root = root

    def _path(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._path(path))
        except OSError as e:
            raise fuse.FuseOSError(e.errno)
        keys = ("st_mode", "st_size", "st_mtime", "st_atime", "st_ctime", "st_nlink", "st_uid", "st_gid")
        return {k: getattr(st, k) for k in keys}

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self._path(path))

    def open(self, path, flags):
        return os.open(self._path(path), os.O_RDONLY)

    def read(self, path, size, offset, fh):
        if "stall" in os.path.basename(path):
            time.sleep(60)
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)


fuse.FUSE(StallingShare(sys.argv[1]), sys.argv[2], foreground=True, ro=True)
)";

}  // namespace

StallingShare::StallingShare(const std::string& source, const std::string& mount) : mount_(mount) {
  // Each failed check records a reason in why_ and returns, which makes Ok() false; pid_ then
  // stays -1.
  if (access("/dev/fuse", R_OK | W_OK) != 0) {
    why_ = "no /dev/fuse to mount a file system with";
    return;
  }
  if (std::system("/usr/bin/python3 -c 'import fusepy' 2>/dev/null") != 0) {
    why_ = "python3-fusepy is not installed";
    return;
  }
  fs::create_directories(mount);
  // The file system's program, written beside the folder it serves.
  const std::string program = fs::path(source).parent_path().string() + "/stalling_share.py";
  std::ofstream(program) << kStallingShareProgram;
  pid_ = Spawn({"/usr/bin/python3", program, source, mount}, {});
  // Mounted once the folder's device differs from its parent's.
  const auto mounted = [&] {
    struct stat inside {}, parent {};
    return stat(mount.c_str(), &inside) == 0 && stat((mount + "/..").c_str(), &parent) == 0 &&
           inside.st_dev != parent.st_dev;
  };
  // On a timeout pid_ is still set, so the destructor unmounts and stops the program.
  if (!WaitUntil(mounted, milliseconds(10000))) why_ = "the file system did not mount (FUSE not allowed here?)";
}

StallingShare::~StallingShare() {
  // Lazily: reads still held by the file system end when its process goes.
  const std::string unmount = "fusermount -uz '" + mount_ + "' 2>/dev/null || umount -l '" + mount_ + "' 2>/dev/null";
  if (pid_ > 0) {
    const int unmounted = std::system(unmount.c_str());
    static_cast<void>(unmounted);  // a share already gone is as good
    // SIGKILL, because the program may be sleeping for a minute inside a read.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> EndedStatus(pid_t pid) {
  int status = 0;
  // Returns nullopt while the child runs and also once it has been reaped, which is why
  // SaverProcess keeps the first result.
  if (waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  // A child ended by SIGTERM (15) gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool SaverProcess::Running() {
  // After the first status is seen, no further waitpid is made on that pid.
  if (!status_) status_ = EndedStatus(pid_);
  return !status_;
}

std::optional<int> SaverProcess::WaitExit(milliseconds limit) {
  // WaitUntil's result is ignored; status_ alone tells whether the process ended within the limit.
  WaitUntil([this] { return !Running(); }, limit);
  return status_;
}

std::set<pid_t> ProcessesOf(const std::string& program) {
  std::set<pid_t> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    // Only numeric /proc entries are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline");
    std::string first;
    // cmdline is NUL-separated, so this reads argv[0]. A process that exits meanwhile yields an
    // empty string and matches nothing.
    std::getline(in, first, '\0');
    if (first == program) found.insert(std::stoi(name));
  }
  return found;
}

}  // namespace plume::e2e
