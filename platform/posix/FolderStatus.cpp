#include "platform/FolderStatus.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plume {
namespace {

std::optional<FileStatus> FromStat(const struct stat& st) {
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return std::nullopt;
  FileStatus status;
  status.Folder = S_ISDIR(st.st_mode);
  status.Size = static_cast<uint64_t>(st.st_size);
  status.Modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  status.Identity = FolderIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return status;
}

}  // namespace

std::optional<FileStatus> StatusOf(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FromStat(st);
}

std::optional<std::vector<StatusEntry>> ListFolderStatus(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  const int dirFd = ::dirfd(dir);
  std::vector<StatusEntry> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    // An entry that vanished since the listing, or a dangling link, is no entry.
    if (::fstatat(dirFd, name, &st, 0) != 0) continue;
    if (std::optional<FileStatus> status = FromStat(st)) entries.push_back(StatusEntry{name, name[0] == '.', *status});
    errno = 0;
  }
  // readdir ends with errno set when the listing broke off (an I/O error on a share).
  const bool failed = errno != 0;
  ::closedir(dir);
  if (failed) return std::nullopt;
  return entries;
}

bool IsNetworkFolder(const std::string& folder) {
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  // The file-system magic numbers of linux/magic.h (and CIFS's and SMB2's own).
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE (sshfs, rclone...)
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x5346414FUL:  // AFS
      return true;
    default:
      return false;
  }
}

namespace {

// Children left to a disk that did not answer: reaped when they end, at a later read.
std::mutex abandonedLock;
std::vector<pid_t> abandoned;

void ReapAbandoned() {
  const std::lock_guard<std::mutex> hold(abandonedLock);
  std::erase_if(abandoned, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

void Abandon(pid_t pid) {
  ::kill(pid, SIGKILL);  // ends it at once unless a read holds it; then when the read ends
  const std::lock_guard<std::mutex> hold(abandonedLock);
  abandoned.push_back(pid);
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadApart(const std::string& path, uint64_t offset, size_t count, int deadlineMs,
                                              std::string* why) {
  const auto fail = [why](const std::string& reason) -> std::optional<std::vector<uint8_t>> {
    if (why) *why = reason;
    return std::nullopt;
  };
  ReapAbandoned();
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  // dd reads the bytes asked for and writes them to the pipe; the path is one argument of its
  // own (no shell), and the child keeps none of this process's files (its windows' connection).
  const std::vector<std::string> args{"dd",
                                      "if=" + path,
                                      "iflag=skip_bytes,count_bytes,fullblock",
                                      "skip=" + std::to_string(offset),
                                      "count=" + std::to_string(count),
                                      "bs=65536",
                                      "status=none"};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, "dd", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return fail(std::string("cannot start dd: ") + std::strerror(spawned));
  }
  std::vector<uint8_t> bytes;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  uint8_t buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    pollfd wait{pipeFds[0], POLLIN, 0};
    const int ready = left > 0 ? ::poll(&wait, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      ::close(pipeFds[0]);
      Abandon(child);
      return fail(ready == 0 ? "no answer within " + std::to_string(deadlineMs / 1000) + " s" : std::strerror(errno));
    }
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("cannot be read");
  return bytes;
}

std::string SaverCacheFolder() {
  std::string base;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.cache";
  }
  return base.empty() ? base : base + "/plumesaver";
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    ::mkdir(folder.substr(0, slash).c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plume
