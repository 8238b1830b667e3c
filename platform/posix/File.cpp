#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/ReadableFile.h"

namespace plume {
namespace detail {

ReadableFile::~ReadableFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

FileReadStatus ReadableFile::Open(const std::string& path) {
  // Non-blocking so that opening a FIFO does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FileReadStatus::kCannotOpen;
  handle_ = fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return FileReadStatus::kNotRegular;
  size_ = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
  return FileReadStatus::kRead;
}

int64_t ReadableFile::Read(void* buffer, size_t n) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer, n);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

FileReadStatus ReadableFile::OpenForParts(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FileReadStatus::kCannotOpen;
  handle_ = fd;
  return FileReadStatus::kRead;
}

int64_t ReadableFile::ReadAt(uint64_t offset, void* buffer, size_t n, FileReadStatus& failure) {
  if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return 0;
  for (;;) {
    const ssize_t got = ::pread(static_cast<int>(handle_), buffer, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure = errno == EISDIR || errno == ESPIPE ? FileReadStatus::kNotRegular : FileReadStatus::kReadError;
    return got;
  }
}

}  // namespace detail

namespace {

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a write should replace: the target of a symbolic link, so that the link stays.
std::string WriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target(real);
  std::free(real);
  return target;
}

// A temporary file beside `path`, created exclusively with `mode` itself: the process's
// umask is never changed, so no other thread's files are affected.
int CreateTemporaryBeside(const std::string& path, mode_t mode, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  uint64_t seed = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(&name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    name = path + ".";
    uint64_t bits = seed >> 16;
    for (int i = 0; i < 6; ++i, bits /= 62) name += kLetters[bits % 62];
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool ReplaceAtomically(const std::string& path, const std::string& data) {
  // Keep the permissions of the file being replaced; a new file gets the usual ones (0666
  // less the umask, which open applies by itself).
  struct stat st {};
  const bool replacing = ::stat(path.c_str(), &st) == 0;
  std::string temporary;
  const int fd = CreateTemporaryBeside(path, replacing ? (st.st_mode & 07777) : 0666, temporary);
  if (fd < 0) return false;
  // The umask may have taken bits away from the old file's mode: give them back exactly.
  bool ok = (!replacing || ::fchmod(fd, st.st_mode & 07777) == 0) && WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    const int error = errno;  // the reason, not the clean-up's
    ::unlink(temporary.c_str());
    errno = error;
  }
  return ok;
}

bool RewriteInPlace(const std::string& path, const std::string& data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& data, std::string* why) {
  if (path.empty()) {
    if (why) *why = "no file named";
    return false;
  }
  const std::string target = WriteTarget(path);
  // Where the directory refuses a new file, the file itself may still be writable.
  const bool dirWritable = ::access(DirectoryOf(target).c_str(), W_OK) == 0;
  const int dirError = errno;
  errno = 0;
  if (dirWritable ? ReplaceAtomically(target, data) : RewriteInPlace(target, data)) return true;
  if (why) {
    // A file that is not there could only have been made in the folder that refused.
    const int error = !dirWritable && errno == ENOENT ? dirError : errno;
    *why = error != 0 ? std::strerror(error) : "not a regular file";
  }
  return false;
}

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace plume
