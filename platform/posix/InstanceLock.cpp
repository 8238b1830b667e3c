#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/Xdg.h"

namespace plume {

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::TryAcquire(const std::string& path) {
  if (handle_ != -1) return true;
  // O_NOFOLLOW: in a shared temp dir, a planted link must not make us create or lock
  // someone else's file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

void InstanceLock::Release() {
  if (handle_ == -1) return;
  ::close(static_cast<int>(handle_));  // closing the last descriptor drops the lock
  handle_ = -1;
}

std::string InstanceLockPath() {
  std::string dir = XdgRuntimeDir();
  if (!dir.empty()) return dir + (dir.back() == '/' ? "" : "/") + kInstanceLockName;
  // The temp dir is shared by every user: a lock file there is per user, so another
  // user's saver (or its left-over file, which we could not open) never blocks ours.
  dir = TempDir();
  if (dir.back() != '/') dir += '/';
  return dir + kInstanceLockName + "-" + std::to_string(::getuid());
}

bool AcquireSingleInstance() {
  // Never destroyed: the lock lives exactly as long as the process.
  static InstanceLock* lock = new InstanceLock;
  return lock->TryAcquire(InstanceLockPath());
}

}  // namespace plume
