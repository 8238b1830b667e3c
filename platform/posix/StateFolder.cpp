#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/StateFile.h"
#include "platform/posix/Xdg.h"

namespace plume {

std::string SaverStateFolder() {
  const std::string state = XdgStateHome();
  return state.empty() ? std::string() : state + "/plumesaver";
}

StateFileLock::StateFileLock(const std::string& lockPath) {
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) return;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX);  // the other holder only reads and writes a few lines
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return;
  }
  handle_ = fd;
}

StateFileLock::~StateFileLock() {
  if (handle_ != kNone) ::close(static_cast<int>(handle_));  // closing drops the lock
}

}  // namespace plume
