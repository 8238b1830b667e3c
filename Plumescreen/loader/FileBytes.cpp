#include "Plumescreen/loader/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Plumescreen/loader/PictureError.h"

namespace plume {
namespace {

// Closes the descriptor on every path out.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::string& fileName, size_t maxBytes) {
  FileDescriptor file;
  // Non-blocking so that opening a FIFO does not wait for a writer.
  file.fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file.fd < 0) throw PictureLoadError("cannot open file");
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) throw PictureLoadError("not a regular file");
  if (info.st_size <= 0) throw PictureLoadError("empty file");
  if (static_cast<uint64_t>(info.st_size) > maxBytes) throw PictureLoadError("file too large");

  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw PictureLoadError("read error");
    if (n == 0) break;  // the file shrank while we read it
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  if (bytes.empty()) throw PictureLoadError("empty file");
  return bytes;
}

}  // namespace plume
